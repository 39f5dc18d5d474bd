#include "options/settings_changes.h"

namespace hopp {

SettingsChanges ChangesBetween(const Settings& before, const Settings& after) {
  SettingsChanges changes;
  // ResetRecent feeds the rebuild too, but changes no entry of the index.
  changes.scanTargets =
      before.DirList != after.DirList || before.ScanMyDocument != after.ScanMyDocument ||
      before.ScanDeskTop != after.ScanDeskTop || before.IgnoreSystem != after.IgnoreSystem ||
      before.ScanOnlyFolder != after.ScanOnlyFolder;
  changes.watchChanges = before.WatchChanges != after.WatchChanges;
  return changes;
}

}  // namespace hopp
