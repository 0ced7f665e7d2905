// The waiting box stays up while any long operation still runs and an extra hide request does not
// hide the next operation's box.
#include <gtest/gtest.h>

#include <vector>

#include "dialer/app/waiting_box_count.h"

namespace dialer {
namespace {

TEST(WaitingBoxCount, ShownWhileAnyRequestIsOpen) {
  struct Step {
    bool show;
    bool shownAfter;
  };
  const std::vector<Step> steps = {
      {true, true},   {true, true},   {false, true},  // two nested operations, one ends
      {false, false},                                 // the other ends
      {false, false}, {false, false},                 // extra hides: stays at 0
      {true, true},   {false, false},                 // the next operation shows it again
  };
  WaitingBoxCount count;
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(count.Request(steps[i].show), steps[i].shownAfter) << "step " << i;
    EXPECT_GE(count.Count(), 0);
  }
}

}  // namespace
}  // namespace dialer
