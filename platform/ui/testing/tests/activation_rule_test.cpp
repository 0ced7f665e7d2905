// When a window of the program that became active counts as activated at the person's word:
// the moment after a click or key on one of its windows (or after the program was done with
// them), and once at the program's start.
#include "person_actions.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using ui_test::ActivationRule;
using Clock = ActivationRule::Clock;
using std::chrono::milliseconds;

struct Case {
  const char* what;
  bool started;                   // the program starts first
  std::optional<int> actedAtMs;   // the person's click or key, ms before the activations
  std::vector<int> settledAtMs;   // Settle found the input handled, ms before them
  std::vector<bool> activations;  // the verdicts of activations one after another
};

TEST(ActivationRule, ThePersonsMomentAndTheProgramsStart) {
  constexpr int kMoment = std::chrono::duration_cast<milliseconds>(ActivationRule::kMoment).count();
  const Case cases[] = {
      {"no action at all", false, std::nullopt, {0}, {false}},
      {"the start counts once", true, std::nullopt, {}, {true, false}},
      {"just inside the moment", false, kMoment - 200, {}, {true, true}},
      {"just past the moment", false, kMoment + 200, {}, {false}},
      {"handled late on a loaded machine", false, kMoment + 3000, {500}, {true}},
      // A later Settle with no new action does not stretch the moment.
      {"handled, but long ago", false, kMoment + 3000, {kMoment + 1000, 0}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ActivationRule rule;
    const Clock::time_point now = Clock::now();
    if (c.started) rule.ProgramStarts();
    if (c.actedAtMs) rule.PersonActed(now - milliseconds(*c.actedAtMs));
    for (int ms : c.settledAtMs) rule.InputHandled(now - milliseconds(ms));
    for (bool expected : c.activations) EXPECT_EQ(rule.AtPersonsWord(now), expected);
  }
}

}  // namespace
