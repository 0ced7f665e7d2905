#include "person_actions.h"

namespace ui_test {

bool ActivationRule::AtPersonsWord(Clock::time_point at) {
  if (startPending_) {
    startPending_ = false;
    return true;
  }
  return lastAction_ && at - *lastAction_ <= kMoment;
}

void PersonActions::SetWatching(bool on) {
  std::lock_guard lock(mutex_);
  watching_ = on;
  rule_ = ActivationRule();
}

bool PersonActions::Watching() const {
  std::lock_guard lock(mutex_);
  return watching_;
}

void PersonActions::PersonActed() {
  std::lock_guard lock(mutex_);
  rule_.PersonActed(ActivationRule::Clock::now());
}

void PersonActions::InputHandled() {
  std::lock_guard lock(mutex_);
  rule_.InputHandled(ActivationRule::Clock::now());
}

void PersonActions::ProgramStarts() {
  std::lock_guard lock(mutex_);
  rule_.ProgramStarts();
}

bool PersonActions::AtPersonsWord(ActivationRule::Clock::time_point at) {
  std::lock_guard lock(mutex_);
  return rule_.AtPersonsWord(at);
}

std::optional<ActivationRule::Clock::duration> PersonActions::SinceLastAction(
    ActivationRule::Clock::time_point at) const {
  std::lock_guard lock(mutex_);
  return rule_.SinceLastAction(at);
}

PersonActions& GetPersonActions() {
  static PersonActions actions;
  return actions;
}

}  // namespace ui_test
