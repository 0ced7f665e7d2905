#include "dialer/app/input_activity.h"

namespace dialer {

bool InputActivity::Within(const std::optional<Clock::time_point>& at, Clock::time_point now,
                           Clock::duration pause) {
  return at && now - *at < pause;
}

bool InputActivity::MayMoveWindows(Clock::time_point now) const {
  return !Within(lastKey_, now, kRestPause) && !Within(lastButton_, now, kRestPause) &&
         !Within(lastMove_, now, kRestPause);
}

}  // namespace dialer
