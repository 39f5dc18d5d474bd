#pragma once
#include "options/settings_data.h"

namespace hopp {

// What an edit of the settings (the options dialog's OK) changed that a part of the window
// must follow beyond reading the settings again.
struct SettingsChanges {
  // What a rebuild walks: the folders, and which of their entries it keeps. The index in use
  // is of the old ones until the next rebuild.
  bool scanTargets = false;
  // The live index is to be started or stopped.
  bool watchChanges = false;

  bool operator==(const SettingsChanges&) const = default;
};

SettingsChanges ChangesBetween(const Settings& before, const Settings& after);

}  // namespace hopp
