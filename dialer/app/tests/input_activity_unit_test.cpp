// When a window that opens by itself may take the keyboard focus, and when windows on the screen
// may move, from what a person did in the program's windows and how long ago.
#include <gtest/gtest.h>

#include <optional>

#include "dialer/app/input_activity.h"

namespace dialer {
namespace {

using Clock = InputActivity::Clock;
using std::chrono::milliseconds;

TEST(InputActivityTest, TypingAndRestingHandsByWhatHappenedHowLongAgo) {
  struct Case {
    const char* what;
    std::optional<int> keyMsAgo, buttonMsAgo, moveMsAgo;
    bool focusInAnotherWindowsText;
    bool typing;
    bool mayMove;
  };
  const Case cases[] = {
      {"nothing yet", {}, {}, {}, false, false, true},
      {"a key a second ago", 1000, {}, {}, false, true, false},
      {"a key just under the typing pause", 2999, {}, {}, false, true, true},
      {"a key the typing pause ago", 3000, {}, {}, false, false, true},
      {"a click into a field two seconds ago", {}, 2000, {}, false, true, true},
      {"a click a moment ago", {}, 200, {}, false, true, false},
      {"the pointer moving", {}, {}, 300, false, false, false},
      {"the pointer resting", {}, {}, 1500, false, false, true},
      {"the focus left in another window's notes long after the last key", 600000, 600000, 600000,
       true, true, true},
      {"the focus in another window's notes while typing", 100, {}, 100, true, true, false},
  };
  const Clock::time_point now = Clock::now();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputActivity activity;
    if (c.keyMsAgo) activity.KeyPressed(now - milliseconds(*c.keyMsAgo));
    if (c.buttonMsAgo) activity.ButtonPressed(now - milliseconds(*c.buttonMsAgo));
    if (c.moveMsAgo) activity.PointerMoved(now - milliseconds(*c.moveMsAgo));
    EXPECT_EQ(activity.IsTyping(now, c.focusInAnotherWindowsText), c.typing);
    EXPECT_EQ(activity.MayMoveWindows(now), c.mayMove);
  }
}

}  // namespace
}  // namespace dialer
