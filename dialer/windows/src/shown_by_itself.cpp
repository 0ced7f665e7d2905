/*
 * Holds back windows that want to show while a modal box is open, and turns away clicks in the
 * first moment after one has shown. Request queues or admits a window, Click tests the time noted
 * then, and UsedByPerson ends that guard early.
 */
#include "dialer/windows/shown_by_itself.h"

#include <algorithm>

namespace dialer {

ShownByItself::Show ShownByItself::Request(Window window, const Desktop& desktop,
                                           Clock::time_point now) {
  if (desktop.modalOpen) {
    if (!WaitsToShow(window)) waiting_.push_back(window);
    return {};
  }
  // A window on the screen keeps what the person did with it; it is not raised or flashed again.
  if (desktop.alreadyShown) return {true, false, false};
  if (desktop.programStarting) return {true, false, true};
  shownAt_[window] = now;
  return {true, !desktop.programActive, false};
}

std::vector<ShownByItself::Window> ShownByItself::ModalBoxesAnswered() {
  std::vector<Window> due;
  // The swap leaves the list empty, so a window can be queued again if another modal box is open
  // by then.
  due.swap(waiting_);
  return due;
}

bool ShownByItself::WaitsToShow(Window window) const {
  return std::find(waiting_.begin(), waiting_.end(), window) != waiting_.end();
}

bool ShownByItself::Click(Window window, Clock::time_point now) {
  const auto shown = shownAt_.find(window);
  if (shown == shownAt_.end()) return true;
  if (now - shown->second < kFirstMoment) return false;
  shownAt_.erase(shown);
  return true;
}

void ShownByItself::UsedByPerson(Window window) {
  shownAt_.erase(window);
}

void ShownByItself::Gone(Window window) {
  // Both traces go, so a later window with the same value starts fresh.
  shownAt_.erase(window);
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), window), waiting_.end());
}

}  // namespace dialer
