// The rule for windows that show by themselves: how each shows, which waits for a modal box, and
// which click reaches it.
#include "dialer/windows/show_by_itself_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace dialer {
namespace {

using Clock = ShowByItselfRule::Clock;
using std::chrono::milliseconds;

const int kFirst = 0, kSecond = 0, kThird = 0;
const ShowByItselfRule::Window first = &kFirst, second = &kSecond, third = &kThird;
const Clock::time_point t0 = Clock::now();
const ShowByItselfRule::Desktop ours{true, false, false};

TEST(ShowByItselfRule, HowAWindowShowsDependsOnWhereThePersonWorks) {
  struct Case {
    const char* what;
    ShowByItselfRule::Desktop desktop;
    bool now, askForAttention, activate, waits, earlyClickReaches;
  };
  // Desktop: program active, box open, already shown, program starting.
  const Case cases[] = {
      {"another program active", {false, false, false}, true, true, false, false, false},
      {"ours active", {true, false, false}, true, false, false, false, false},
      {"a box open", {true, true, false}, false, false, false, true, true},
      {"a box open, another program active", {false, true, false}, false, false, false, true, true},
      {"on the screen, another active", {false, false, true}, true, false, false, false, true},
      {"on the screen, a box open", {true, true, true}, false, false, false, true, true},
      {"the person's start", {true, false, false, true}, true, false, true, false, true},
      {"the person's start, a box open",
       {true, true, false, true},
       false,
       false,
       false,
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowByItselfRule rule;
    const ShowByItselfRule::Show show = rule.Request(first, c.desktop, t0);
    EXPECT_EQ(show.now, c.now);
    EXPECT_EQ(show.askForAttention, c.askForAttention);
    EXPECT_EQ(show.activate, c.activate);
    EXPECT_EQ(rule.WaitsToShow(first), c.waits);
    EXPECT_EQ(rule.Click(first, t0 + milliseconds(100)), c.earlyClickReaches);
  }
}

TEST(ShowByItselfRule, ShowsThatWaitedComeOnceEachWhenTheBoxIsAnswered) {
  ShowByItselfRule rule;
  const ShowByItselfRule::Desktop boxOpen{true, true, false};
  rule.Request(second, boxOpen, t0);
  rule.Request(first, boxOpen, t0);
  rule.Request(second, boxOpen, t0);  // a refresh asks again while the box is open
  rule.Request(third, boxOpen, t0);
  rule.Gone(third);  // hidden or destroyed meanwhile: its show is off
  EXPECT_EQ(rule.ModalBoxesAnswered(), (std::vector<ShowByItselfRule::Window>{second, first}));
  EXPECT_TRUE(rule.ModalBoxesAnswered().empty());
  EXPECT_FALSE(rule.WaitsToShow(first));
  rule.Request(first, ours, t0 + milliseconds(5000));
  EXPECT_FALSE(rule.Click(first, t0 + milliseconds(5100))) << "its first moment starts at its show";
}

TEST(ShowByItselfRule, AClickInTheFirstMomentOfAWindowShownByItselfDoesNotReachIt) {
  ShowByItselfRule rule;
  EXPECT_TRUE(rule.Click(first, t0)) << "a window that never showed by itself";

  rule.Request(first, ours, t0);
  rule.Request(second, ours, t0);
  // A click in the first moment was aimed at what was there before: dropped. A later one
  // reaches the window, and so does every click after it.
  EXPECT_FALSE(rule.Click(first, t0 + milliseconds(300)));
  EXPECT_TRUE(rule.Click(first, t0 + ShowByItselfRule::kFirstMoment));
  EXPECT_TRUE(rule.Click(first, t0 + milliseconds(510)));
  rule.Request(first, {true, false, true}, t0 + milliseconds(900));  // asked again while shown
  EXPECT_TRUE(rule.Click(first, t0 + milliseconds(901))) << "it keeps what the person did";

  // Hidden and shown by itself again: a new first moment.
  rule.Gone(first);
  rule.Request(first, ours, t0 + milliseconds(2000));
  EXPECT_FALSE(rule.Click(first, t0 + milliseconds(2100)));
  // Brought to the front for the person: a click reaches it at once.
  rule.UsedByPerson(first);
  EXPECT_TRUE(rule.Click(first, t0 + milliseconds(2101)));
  EXPECT_FALSE(rule.Click(second, t0 + milliseconds(100))) << "the other keeps its own moment";
}

}  // namespace
}  // namespace dialer
