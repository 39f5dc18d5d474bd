/*
 * Checks the two steps that decide which file actions are offered. ActionFocusOf reduces three
 * flags to one focus, and FileActionsEnabled combines that focus with the selection and the Send
 * To entries. Both are called with plain values, so no window is needed and the rows of each table
 * are independent.
 */
#include "actions/file_action_states.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

// Editing a name takes the focus away from the result list but has no effect on the location list,
// so the editing flag must be weighed together with the list that has the focus.
TEST(FileActionStatesTest, TheFocusIsTheListThatHoldsItUnlessANameIsEdited) {
  struct Case {
    const char* label;
    bool resultList, editing, locationList;
    ActionFocus expected;
  };
  const Case cases[] = {
      {"result list", true, false, false, ActionFocus::ResultList},
      {"a name edited in the result list", true, true, false, ActionFocus::None},
      {"location list", false, false, true, ActionFocus::LocationList},
      // The editor is the result list's; the location list keeps its entry meanwhile.
      {"location list while a name waits in the result list", false, true, true,
       ActionFocus::LocationList},
      {"search box or anything else", false, false, false, ActionFocus::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ActionFocusOf(c.resultList, c.editing, c.locationList), c.expected);
  }
}

// Copy and cut need a focused list and a selection, copying a file name needs just the focused
// list, and Send To needs both of those and at least one entry.
TEST(FileActionStatesTest, EachActionIsOfferedForWhatItNeeds) {
  struct Case {
    const char* label;
    ActionFocus focus;
    bool anySelected, anySendToEntry;
    bool copyCut, copyFileName, sendTo;
  };
  using F = ActionFocus;
  const Case cases[] = {
      {"rows selected, Send To has entries", F::ResultList, true, true, true, true, true},
      {"rows selected, Send To empty", F::ResultList, true, false, true, true, false},
      {"result list without a selection", F::ResultList, false, true, false, true, false},
      {"location list on a path", F::LocationList, true, true, true, true, true},
      {"location list empty", F::LocationList, false, true, false, true, false},
      {"no list has the focus", F::None, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const FileActionStates states = FileActionsEnabled(c.focus, c.anySelected, c.anySendToEntry);
    EXPECT_EQ(states.copyCut, c.copyCut);
    EXPECT_EQ(states.copyFileName, c.copyFileName);
    EXPECT_EQ(states.sendTo, c.sendTo);
  }
}

}  // namespace
}  // namespace hopp
