// When windows on the screen may move, from what a person did in the program's windows and how
// long ago.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "dialer/app/input_activity.h"

namespace dialer {
namespace {

using Clock = InputActivity::Clock;
using std::chrono::milliseconds;

// Each row reports at most one key press, one button press and one pointer move, then asks once.
// The pairs bracket the pause: a key 1000 ms old still blocks and one 1500 ms old no longer does.
// The last row shows that the most recent input decides: a key and a click 600000 ms old don't
// outweigh a move 100 ms old.
TEST(InputActivityTest, RestingHandsByWhatHappenedHowLongAgo) {
  struct Case {
    const char* what;
    // An empty value means that kind of input is never reported, which differs from reporting it
    // long ago.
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
  // One clock reading serves every row, so the ages are exact however slowly the test runs: the
  // 1500 row is asked at exactly 1500 ms.
  const Clock::time_point now = Clock::now();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each row keeps one row's input from counting in the next.
    InputActivity activity;
    if (c.keyMsAgo) activity.KeyPressed(now - milliseconds(*c.keyMsAgo));
    if (c.buttonMsAgo) activity.ButtonPressed(now - milliseconds(*c.buttonMsAgo));
    if (c.moveMsAgo) activity.PointerMoved(now - milliseconds(*c.moveMsAgo));
    EXPECT_EQ(activity.MayMoveWindows(now), c.mayMove);
  }
}

// Where a window may come up or move to, from where the pointer is, what it did and how long ago.
// The place is 400 x 500 at (100, 100); the pointer is looked at as the program looks at it, in
// order, each look some milliseconds ago.
TEST(InputActivityTest, AWindowComesNowhereUnderAPointerInUse) {
  struct Look {
    int msAgo, x, y;
    bool held = false;
  };
  struct Case {
    const char* what;
    // Oldest first, since movement shows only as a difference between successive looks. With looks
    // at 1500, 1000 and 500 ms ago at x 250, 300 and 300, the last change is the one seen 1000 ms
    // ago, and that row expects the place to be free.
    std::vector<Look> looks;
    // The two typing rows differ only in this flag: a key 300 ms ago lets a new window come up but
    // keeps one already shown where it is.
    bool onScreen;  // the window moves from where it is; else it comes up
    std::optional<int> keyMsAgo, clickMsAgo;
    bool mayPlace;
  };
  // Covers x from 100 to 500 and y from 100 to 600. The rows beside it bound the margin: movement
  // ending at x 90 still blocks, movement ending at x 50 doesn't.
  const InputActivity::Place place{100, 100, 400, 500};
  const Case cases[] = {
      {"the pointer never seen", {}, false, {}, {}, true},
      {"first seen on the place: nothing tells it moved", {{100, 300, 300}}, false, {}, {}, true},
      {"moving over the place", {{400, 250, 300}, {100, 300, 300}}, false, {}, {}, false},
      {"moving over it, the window already on the screen and the hands resting long",
       {{2000, 250, 300}, {100, 300, 300}},
       true,
       {},
       {},
       false},
      {"moved onto the place, then rested a second",
       {{1500, 250, 300}, {1000, 300, 300}, {500, 300, 300}},
       false,
       {},
       {},
       true},
      {"moving, but elsewhere", {{400, 700, 800}, {100, 720, 820}}, false, {}, {}, true},
      {"moved onto the place and left it",
       {{600, 250, 300}, {300, 300, 300}, {100, 640, 300}},
       false,
       {},
       {},
       true},
      {"moving just beside the place, where its frame goes",
       {{400, 80, 300}, {100, 90, 300}},
       false,
       {},
       {},
       false},
      {"moving well beside it", {{400, 40, 300}, {100, 50, 300}}, false, {}, {}, true},
      {"resting on the place a moment after a click",
       {{2000, 300, 300}, {100, 300, 300}},
       false,
       {},
       500,
       false},
      {"resting on the place a second after a click",
       {{2000, 300, 300}, {100, 300, 300}},
       false,
       {},
       1200,
       true},
      {"a button held down elsewhere: a drag goes on",
       {{3000, 700, 800, true}, {100, 700, 800, true}},
       false,
       {},
       {},
       false},
      {"a button held down elsewhere, the window on the screen",
       {{3000, 700, 800, true}},
       true,
       {},
       {},
       false},
      {"released elsewhere a moment ago",
       {{400, 700, 800, true}, {100, 700, 800}},
       false,
       {},
       {},
       true},
      {"released on the place a moment ago",
       {{400, 300, 300, true}, {100, 300, 300}},
       false,
       {},
       {},
       false},
      {"typing, the pointer resting elsewhere: a window comes up",
       {{3000, 700, 800}},
       false,
       300,
       {},
       true},
      {"typing, the pointer resting elsewhere: windows on the screen stay",
       {{3000, 700, 800}},
       true,
       300,
       {},
       false},
      {"the hands rested: windows on the screen move", {{3000, 700, 800}}, true, 2000, {}, true},
  };
  const Clock::time_point now = Clock::now();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputActivity activity;
    for (const Look& look : c.looks)
      activity.PointerSeen(now - milliseconds(look.msAgo), look.x, look.y, look.held);
    if (c.keyMsAgo) activity.KeyPressed(now - milliseconds(*c.keyMsAgo));
    // Reported after all the looks although it may be older than the last one: the click 500 ms
    // ago follows a look 100 ms ago. The answer has to rest on the times passed in, not on the
    // order of the calls.
    if (c.clickMsAgo) activity.ButtonPressed(now - milliseconds(*c.clickMsAgo));
    EXPECT_EQ(activity.MayPlace(place, c.onScreen, now), c.mayPlace);
  }
}

}  // namespace
}  // namespace dialer
