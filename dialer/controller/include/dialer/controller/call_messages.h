// What the call-session controller's messages to the main window carry besides the call (the
// message numbers are in dialer/foundation/window_messages.h).
#pragma once

#include "dialer/foundation/window_messages.h"
#include "platform/messages.h"

namespace dialer::controller {

// WM_VAD_GREETING_END's wParam when a beep stopped after the machine message had started.
inline constexpr platform::WPARAM kGreetingEndLateBeep = 3;

// Results carried by WM_CALL_ENDED.
inline constexpr int kCallResultFailed = 4;
inline constexpr int kCallResultFinished = 9;
inline constexpr int kCallResultBusy = 12;

}  // namespace dialer::controller
