/*
 * Checks the decisions to show, hide, minimise, collapse or expand the window by feeding hand-made
 * facts to WindowVisibility and comparing the step it returns. No real window is opened, so a case
 * is just a row of data. Focus cases send several events in order through one object, because the
 * answer to a focus change depends on the events before it. Toggle and hide requests are asked of
 * an object that has seen no events. The last tests follow the frame position from a show until
 * the window is exposed.
 */
#include "app/window_visibility.h"

#include <gtest/gtest.h>

#include <vector>

namespace hopp {

// GoogleTest finds this by argument-dependent lookup, so it stays in hopp itself; inside the
// unnamed namespace below it would not be found, and failures would not show the step's name.
void PrintTo(WindowStep step, std::ostream* out) {
  // Indexed by the enumerator's value: the order must match WindowStep, and a new step needs its
  // name here, or the lookup reads past the end.
  static const char* const kNames[] = {"Nothing", "Show", "Hide", "Minimise", "Collapse", "Expand"};
  *out << kNames[static_cast<int>(step)];
}

namespace {

// The window on screen as the focus changes: in front with a tray unless a case says otherwise.
constexpr WindowFacts kShown{.visible = true, .active = true, .trayPresent = true};
constexpr WindowFacts kHidden{.trayPresent = true};
constexpr WindowFacts kShownDontHide{
    .visible = true, .active = true, .trayPresent = true, .dontHide = true};
constexpr WindowFacts kShownNoTray{.visible = true, .active = true};
constexpr WindowFacts kShownNoTrayDontHide{.visible = true, .active = true, .dontHide = true};
// Differs from kShown in modalUp alone, so a case that moves from this to kShown tests just the
// dialog's closing.
constexpr WindowFacts kShownUnderModal{
    .visible = true, .active = true, .trayPresent = true, .modalUp = true};

enum class Event { ShownFromHidden, Activated, ProgramActive, ProgramInactive };

// The window facts are read only for ProgramActive and ProgramInactive; for the other two events
// Feed ignores them.
struct Moment {
  Event event;
  WindowFacts window;
  WindowStep expected;  // Nothing for the events that have no answer
};

struct FocusCase {
  const char* what;
  std::vector<Moment> moments;
};

WindowStep Feed(WindowVisibility& visibility, const Moment& moment) {
  switch (moment.event) {
    case Event::ShownFromHidden:
      // The focus cases never ask for the frame position, so any point will do.
      visibility.ShowingFromHidden(FramePoint{});
      return WindowStep::Nothing;
    case Event::Activated:
      visibility.Activated();
      return WindowStep::Nothing;
    case Event::ProgramActive:
      return visibility.ProgramActive(moment.window);
    case Event::ProgramInactive:
      return visibility.ProgramInactive(moment.window);
  }
  // Reached only by a value outside the enumerators, as each case returns. With no default label,
  // compilers can still warn about an event left out.
  return WindowStep::Nothing;
}

// A focus loss hides the window only if an activation was seen since the last show, while it was
// visible. An activation under a modal dialog counts too: the loss under the dialog gives Nothing
// and does not use it up, so the next loss gives Hide.
TEST(WindowVisibilityTest, FocusChangesHideCollapseOrKeepTheWindow) {
  using enum Event;
  using enum WindowStep;
  const FocusCase cases[] = {
      {"active, then the focus goes elsewhere: hidden",
       {{ShownFromHidden, kHidden, Nothing},
        {ProgramActive, kShown, Nothing},
        {ProgramInactive, kShown, Hide}}},
      {"a focus loss from before the show, reported late, keeps it; the next one hides",
       {{ShownFromHidden, kHidden, Nothing},
        {ProgramInactive, kShown, Nothing},
        {ProgramActive, kShown, Nothing},
        {ProgramInactive, kShown, Hide}}},
      {"active before it was hidden and shown again: that activity does not count",
       {{ShownFromHidden, kHidden, Nothing},
        {ProgramActive, kShown, Nothing},
        {ShownFromHidden, kHidden, Nothing},
        {ProgramInactive, kShown, Nothing}}},
      {"shown while a dialog of ours was active: the window's own activation counts",
       {{ShownFromHidden, kHidden, Nothing},
        {Activated, kShown, Nothing},
        {ProgramInactive, kShown, Hide}}},
      {"the program turning active while the window is hidden does not count",
       {{ShownFromHidden, kHidden, Nothing},
        {ProgramActive, kHidden, Nothing},
        {ProgramInactive, kShown, Nothing}}},
      {"a hidden window is left alone",
       {{ShownFromHidden, kHidden, Nothing},
        {Activated, kShown, Nothing},
        {ProgramInactive, kHidden, Nothing}}},
      {"Don't Hide: collapsed on focus loss, whole again on return",
       {{ShownFromHidden, kHidden, Nothing},
        {ProgramActive, kShownDontHide, Expand},
        {ProgramInactive, kShownDontHide, Collapse},
        {ProgramActive, kShownDontHide, Expand}}},
      {"without a tray nothing could call it back: it stays",
       {{ShownFromHidden, kHidden, Nothing},
        {ProgramActive, kShownNoTray, Nothing},
        {ProgramInactive, kShownNoTray, Nothing}}},
      {"without a tray Don't Hide still collapses",
       {{ShownFromHidden, kHidden, Nothing},
        {ProgramActive, kShownNoTrayDontHide, Expand},
        {ProgramInactive, kShownNoTrayDontHide, Collapse}}},
      {"a modal dialog of ours is up: the window stays, and goes once the dialog has",
       {{ShownFromHidden, kHidden, Nothing},
        {ProgramActive, kShownUnderModal, Nothing},
        {ProgramInactive, kShownUnderModal, Nothing},
        {ProgramInactive, kShown, Hide}}},
  };
  for (const FocusCase& c : cases) {
    // One object per case, kept across its moments; sharing it between cases would carry an
    // earlier activation over.
    WindowVisibility visibility;
    for (size_t i = 0; i < c.moments.size(); ++i)
      EXPECT_EQ(Feed(visibility, c.moments[i]), c.moments[i].expected) << c.what << ", event " << i;
  }
}

// The facts say visible and active, yet the answer is Nothing: what counts is the events the
// object was told.
TEST(WindowVisibilityTest, NeverShownTheWindowIgnoresAFocusLoss) {
  WindowVisibility visibility;
  EXPECT_EQ(visibility.ProgramInactive(kShown), WindowStep::Nothing);
}

struct CommandCase {
  const char* what;
  WindowFacts window;
  WindowStep toggle;
  WindowStep hideAsked;
};

// Toggle gives Show unless the window is visible, active and not minimised. HideAsked looks at the
// tray instead: Hide with one, Minimise without, even for a window already minimised. Don't Hide
// changes neither answer.
TEST(WindowVisibilityTest, ToggleAndEscapeHideOrMinimiseOrShow) {
  using enum WindowStep;
  const CommandCase cases[] = {
      {"hidden", kHidden, Show, Hide},
      {"minimised", {.visible = true, .minimised = true, .trayPresent = true}, Show, Hide},
      {"on screen behind another window", {.visible = true, .trayPresent = true}, Show, Hide},
      {"in front", kShown, Hide, Hide},
      {"in front without a tray: minimised, the taskbar brings it back", kShownNoTray, Minimise,
       Minimise},
      {"minimised without a tray", {.visible = true, .minimised = true}, Show, Minimise},
      {"in front with Don't Hide", kShownDontHide, Hide, Hide},
  };
  for (const CommandCase& c : cases) {
    const WindowVisibility visibility;
    EXPECT_EQ(visibility.Toggle(c.window), c.toggle) << c.what;
    EXPECT_EQ(visibility.HideAsked(c.window), c.hideAsked) << c.what;
  }
}

TEST(WindowVisibilityTest, AResizeKeepsTheFramePositionUntilTheWindowIsFramed) {
  WindowVisibility visibility;
  EXPECT_EQ(visibility.FramePositionToKeep(true), std::nullopt) << "never shown";
  visibility.ShowingFromHidden(FramePoint{30, 40});
  EXPECT_EQ(visibility.FramePositionToKeep(false), std::nullopt) << "not on screen yet";
  // Asking does not use the position up: 30, 40 comes back until Exposed, and a new show then
  // starts over with its own point.
  EXPECT_EQ(visibility.FramePositionToKeep(true), (FramePoint{30, 40}));
  EXPECT_EQ(visibility.FramePositionToKeep(true), (FramePoint{30, 40})) << "asked every time";
  visibility.Exposed();
  EXPECT_EQ(visibility.FramePositionToKeep(true), std::nullopt) << "framed";
  visibility.ShowingFromHidden(FramePoint{-5, 700});
  EXPECT_EQ(visibility.FramePositionToKeep(true), (FramePoint{-5, 700})) << "shown again";
}

TEST(WindowVisibilityTest, APlatformWithoutWindowPositionsIsNeverAskedForOne) {
  WindowVisibility visibility;
  visibility.ShowingFromHidden(std::nullopt);
  EXPECT_EQ(visibility.FramePositionToKeep(true), std::nullopt);
}

}  // namespace
}  // namespace hopp
