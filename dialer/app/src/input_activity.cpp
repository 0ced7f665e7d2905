/*
 * Judges from recent key, button and pointer use whether a window may be placed now. PointerSeen
 * records where the pointer is and when it was used; MayPlace refuses while a button is held,
 * while a visible window would move during activity, or when the place lies under a pointer in
 * use.
 */
#include "dialer/app/input_activity.h"

namespace dialer {

bool InputActivity::Within(const std::optional<Clock::time_point>& at, Clock::time_point now,
                           Clock::duration pause) {
  // No recorded time counts as no activity, and neither does one exactly `pause` ago.
  return at && now - *at < pause;
}

void InputActivity::PointerSeen(Clock::time_point at, int x, int y, bool buttonHeld) {
  // The first look tells where the pointer is, not that it moved.
  const bool moved = pointer_ && (pointer_->x != x || pointer_->y != y);
  if (moved || buttonHeld) pointerUsed_ = at;
  pointer_ = Point{x, y};
  buttonHeld_ = buttonHeld;
}

bool InputActivity::MayMoveWindows(Clock::time_point now) const {
  return !Within(lastKey_, now, kRestPause) && !Within(lastButton_, now, kRestPause) &&
         !Within(lastMove_, now, kRestPause);
}

bool InputActivity::PointerInUse(Clock::time_point now) const {
  return buttonHeld_ || Within(pointerUsed_, now, kPointerRest) ||
         Within(lastButton_, now, kPointerRest) || Within(lastMove_, now, kPointerRest);
}

bool InputActivity::UnderPointer(const Place& place) const {
  if (!pointer_) return false;
  // With left 100, width 50 and a margin of m, x counts from 100 - m through 149 + m.
  return pointer_->x >= place.left - kPointerMargin &&
         pointer_->x < place.left + place.width + kPointerMargin &&
         pointer_->y >= place.top - kPointerMargin &&
         pointer_->y < place.top + place.height + kPointerMargin;
}

bool InputActivity::MayPlace(const Place& place, bool onScreen, Clock::time_point now) const {
  if (buttonHeld_) return false;
  if (onScreen && !MayMoveWindows(now)) return false;
  return !(UnderPointer(place) && PointerInUse(now));
}

}  // namespace dialer
