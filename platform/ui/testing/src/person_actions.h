// What the activation check asks of a person's input: when the person last clicked a window of
// this program or typed while one was active, and whether the program has just started. RealInput
// reports each click and key here, the check asks whether a window that became active did so at
// the person's word. Display-free, shared by every RealInput of the test program.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>

#include "ui_test/activation_check.h"

namespace ui_test {

// The decision itself. A window of the program may become the active one in the moment after a
// person's click on one of its windows or key typed into one (the dialog the click opened, the
// box the key caused, the window left active when the clicked one closed), and once at the
// program's start (its first main window).
class ActivationRule {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kMoment = ActivationCheck::kMoment;

  void PersonActed(Clock::time_point at) {
    lastAction_ = at;
    handledPending_ = true;
  }
  // The program has handled the input sent so far (Settle found it idle): on a loaded machine
  // that can be well after the action, and the windows it brings up come after that.
  void InputHandled(Clock::time_point at) {
    if (handledPending_) lastAction_ = at;
    handledPending_ = false;
  }
  void ProgramStarts() { startPending_ = true; }
  // Whether a window of the program that became active at `at` did so at the person's word; the
  // program's start counts for one activation.
  bool AtPersonsWord(Clock::time_point at);
  // How long before `at` the person last acted on a window of the program, for the message of a
  // failure; empty when the person never did.
  std::optional<Clock::duration> SinceLastAction(Clock::time_point at) const {
    if (!lastAction_) return std::nullopt;
    return at - *lastAction_;
  }

 private:
  std::optional<Clock::time_point> lastAction_;
  bool handledPending_ = false;
  bool startPending_ = false;
};

// The test program's one record of the person's input, guarded for the check's thread. It
// records only while a check watches: other tests pay nothing for it.
class PersonActions {
 public:
  void SetWatching(bool on);
  bool Watching() const;
  void PersonActed();
  void InputHandled();
  void ProgramStarts();
  bool AtPersonsWord(ActivationRule::Clock::time_point at);
  std::optional<ActivationRule::Clock::duration> SinceLastAction(
      ActivationRule::Clock::time_point at) const;

 private:
  mutable std::mutex mutex_;
  bool watching_ = false;
  ActivationRule rule_;
};
PersonActions& GetPersonActions();

}  // namespace ui_test
