#include "actions/file_action_states.h"

namespace hopp {

ActionFocus ActionFocusOf(bool resultListFocused, bool editingName, bool locationListFocused) {
  if (resultListFocused && !editingName) return ActionFocus::ResultList;
  if (locationListFocused) return ActionFocus::LocationList;
  return ActionFocus::None;
}

FileActionStates FileActionsEnabled(ActionFocus focus, bool anySelected, bool anySendToEntry) {
  FileActionStates states;
  states.copyCut = anySelected;
  states.copyFileName = focus != ActionFocus::None;
  states.sendTo = anySelected && anySendToEntry;
  return states;
}

}  // namespace hopp
