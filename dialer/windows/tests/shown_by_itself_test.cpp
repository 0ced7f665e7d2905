// The rule for windows that show by themselves: how each shows, which waits for a modal box, and
// which takes the person's keys and clicks.
#include "dialer/windows/shown_by_itself.h"

#include <gtest/gtest.h>

#include <vector>

namespace dialer {
namespace {

using Clock = ShownByItself::Clock;
using std::chrono::milliseconds;

const int kFirst = 0, kSecond = 0, kThird = 0;
const ShownByItself::Window first = &kFirst, second = &kSecond, third = &kThird;
const Clock::time_point t0 = Clock::now();
const ShownByItself::Desktop ours{true, false, false};

TEST(ShownByItself, HowAWindowShowsDependsOnWhereThePersonWorks) {
  struct Case {
    const char* what;
    ShownByItself::Desktop desktop;
    bool now, askForAttention, activate, waits, takesKeys;
  };
  // Desktop: program active, box open, already shown, program starting.
  const Case cases[] = {
      {"another program active", {false, false, false}, true, true, false, false, false},
      {"ours active", {true, false, false}, true, false, false, false, false},
      {"a box open", {true, true, false}, false, false, false, true, true},
      {"a box open, another program active", {false, true, false}, false, false, false, true, true},
      {"on the screen, another active", {false, false, true}, true, false, false, false, true},
      {"on the screen, a box open", {true, true, true}, false, false, false, true, true},
      {"the program starting", {true, false, false, true}, true, false, true, false, true},
      {"starting, a box open", {true, true, false, true}, false, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShownByItself rule;
    const ShownByItself::Show show = rule.Request(first, c.desktop, t0);
    EXPECT_EQ(show.now, c.now);
    EXPECT_EQ(show.askForAttention, c.askForAttention);
    EXPECT_EQ(show.activate, c.activate);
    EXPECT_EQ(rule.WaitsToShow(first), c.waits);
    EXPECT_EQ(rule.TakesKeys(first), c.takesKeys);
  }
}

TEST(ShownByItself, ShowsThatWaitedComeOnceEachWhenTheBoxIsAnswered) {
  ShownByItself rule;
  const ShownByItself::Desktop boxOpen{true, true, false};
  rule.Request(second, boxOpen, t0);
  rule.Request(first, boxOpen, t0);
  rule.Request(second, boxOpen, t0);  // a refresh asks again while the box is open
  rule.Request(third, boxOpen, t0);
  rule.Gone(third);  // hidden or destroyed meanwhile: its show is off
  EXPECT_EQ(rule.ModalBoxesAnswered(), (std::vector<ShownByItself::Window>{second, first}));
  EXPECT_TRUE(rule.ModalBoxesAnswered().empty());
  EXPECT_FALSE(rule.WaitsToShow(first));
  // A window that waited takes keys only once it has shown and been clicked.
  EXPECT_TRUE(rule.TakesKeys(first)) << "not on the screen yet";
  rule.Request(first, ours, t0 + milliseconds(5000));
  EXPECT_FALSE(rule.TakesKeys(first));
  EXPECT_FALSE(rule.Click(first, t0 + milliseconds(5100))) << "its first moment starts at its show";
}

TEST(ShownByItself, AWindowTakesKeysOnlyOnceThePersonHasClickedIntoIt) {
  ShownByItself rule;
  EXPECT_TRUE(rule.TakesKeys(first)) << "a window that never showed by itself";
  EXPECT_TRUE(rule.Click(first, t0));

  rule.Request(first, ours, t0);
  rule.Request(second, ours, t0);
  EXPECT_FALSE(rule.TakesKeys(first));
  EXPECT_FALSE(rule.TakesKeys(second));

  // A click in the first moment was aimed at what was there before: dropped, and the window
  // still takes no keys. A later one makes it the person's.
  EXPECT_FALSE(rule.Click(first, t0 + milliseconds(300)));
  EXPECT_FALSE(rule.TakesKeys(first));
  EXPECT_TRUE(rule.Click(first, t0 + ShownByItself::kFirstMoment));
  EXPECT_TRUE(rule.TakesKeys(first));
  rule.Request(first, {true, false, true}, t0 + milliseconds(900));  // asked again while shown
  EXPECT_TRUE(rule.TakesKeys(first)) << "it keeps what the person did with it";

  // The first goes; the window manager hands the keyboard to the second, which takes none.
  rule.Gone(first);
  EXPECT_FALSE(rule.TakesKeys(second));

  // Shown by itself again after it was hidden: held again until the person clicks into it.
  rule.Request(first, ours, t0 + milliseconds(2000));
  EXPECT_FALSE(rule.TakesKeys(first));
  // Brought to the front for the person: it takes keys at once.
  rule.UsedByPerson(first);
  EXPECT_TRUE(rule.TakesKeys(first));
  EXPECT_TRUE(rule.Click(first, t0 + milliseconds(2001)));
}

}  // namespace
}  // namespace dialer
