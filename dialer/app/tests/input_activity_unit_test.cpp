// When windows on the screen may move, from what a person did in the program's windows and how
// long ago.
#include <gtest/gtest.h>

#include <optional>

#include "dialer/app/input_activity.h"

namespace dialer {
namespace {

using Clock = InputActivity::Clock;
using std::chrono::milliseconds;

TEST(InputActivityTest, RestingHandsByWhatHappenedHowLongAgo) {
  struct Case {
    const char* what;
    std::optional<int> keyMsAgo, buttonMsAgo, moveMsAgo;
    bool mayMove;
  };
  const Case cases[] = {
      {"nothing yet", {}, {}, {}, true},
      {"a key a second ago", 1000, {}, {}, false},
      {"a key the rest pause ago", 1500, {}, {}, true},
      {"a click two seconds ago", {}, 2000, {}, true},
      {"a click a moment ago", {}, 200, {}, false},
      {"the pointer moving", {}, {}, 300, false},
      {"the pointer resting", {}, {}, 1500, true},
      {"long ago, but the pointer moving now", 600000, 600000, 100, false},
  };
  const Clock::time_point now = Clock::now();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputActivity activity;
    if (c.keyMsAgo) activity.KeyPressed(now - milliseconds(*c.keyMsAgo));
    if (c.buttonMsAgo) activity.ButtonPressed(now - milliseconds(*c.buttonMsAgo));
    if (c.moveMsAgo) activity.PointerMoved(now - milliseconds(*c.moveMsAgo));
    EXPECT_EQ(activity.MayMoveWindows(now), c.mayMove);
  }
}

}  // namespace
}  // namespace dialer
