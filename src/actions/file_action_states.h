#pragma once
#include "actions/current_paths.h"

namespace hopp {

// Where the file actions look, from what holds the window's focus. A name being edited in the
// result list is text in an editor, not a selection of entries: the actions leave it alone.
ActionFocus ActionFocusOf(bool resultListFocused, bool editingName, bool locationListFocused);

// Which file actions the menus offer.
struct FileActionStates {
  bool copyCut = false;       // "Copy" and "Cut"
  bool copyFileName = false;  // "Copy FileName"
  bool sendTo = false;        // the "Send To" submenu
};

// Copy and Cut want entries; Copy FileName wants only a list with the focus (nothing selected
// copies an empty text); Send To wants entries and an entry of the Send To folder to take them.
FileActionStates FileActionsEnabled(ActionFocus focus, bool anySelected, bool anySendToEntry);

}  // namespace hopp
