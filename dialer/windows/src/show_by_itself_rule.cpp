/*
 * Decides whether a window that comes up by itself may show now, and refuses clicks that reach it
 * too soon. Requests made while a modal box is open wait in a list, which ModalBoxesAnswered hands
 * back for the caller to ask again.
 */
#include "dialer/windows/show_by_itself_rule.h"

#include <algorithm>

namespace dialer {

ShowByItselfRule::Show ShowByItselfRule::Request(Window window, const Desktop& desktop,
                                                 Clock::time_point now) {
  if (desktop.modalOpen) {
    if (!WaitsToShow(window)) waiting_.push_back(window);
    return {};
  }
  // A window on the screen keeps what the person did with it; it is not raised or flashed again.
  if (desktop.alreadyShown) return {true, false, false};
  if (desktop.programStarting) return {true, false, true};
  // Only this path notes the time, so a window shown while the program starts takes clicks at
  // once.
  shownAt_[window] = now;
  return {true, !desktop.programActive, false};
}

std::vector<ShowByItselfRule::Window> ShowByItselfRule::ModalBoxesAnswered() {
  std::vector<Window> due;
  due.swap(waiting_);
  return due;
}

bool ShowByItselfRule::WaitsToShow(Window window) const {
  return std::find(waiting_.begin(), waiting_.end(), window) != waiting_.end();
}

bool ShowByItselfRule::Click(Window window, Clock::time_point now) {
  const auto shown = shownAt_.find(window);
  if (shown == shownAt_.end()) return true;
  // An early click leaves the entry in place. The first click after the moment removes it, and
  // later ones pass unchecked.
  if (now - shown->second < kFirstMoment) return false;
  shownAt_.erase(shown);
  return true;
}

void ShowByItselfRule::UsedByPerson(Window window) {
  shownAt_.erase(window);
}

void ShowByItselfRule::Gone(Window window) {
  shownAt_.erase(window);
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), window), waiting_.end());
}

}  // namespace dialer
