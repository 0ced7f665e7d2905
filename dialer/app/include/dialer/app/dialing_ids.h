// The ids of the main window's dialing buttons and timers, shared by the window and its
// display-free dialing model (the window messages are in dialer/foundation/window_messages.h).
#pragma once

#include "platform/messages.h"

namespace dialer {

// Dialing buttons of the main window.
inline constexpr int IDC_START_DIALING = 1037;
inline constexpr int IDC_PAUSE_DIALING = 1058;
inline constexpr int IDC_START_SEMI_AUTO = 1096;
inline constexpr int IDC_DIAL_NEXT = 1097;

// Timers of the main window.
inline constexpr platform::UINT_PTR kDetectionTimer = 101;
inline constexpr platform::UINT_PTR kAutoDialTimer = 102;
inline constexpr platform::UINT_PTR kRedialTimer = 103;
// The pass has ended and waits for its last calls.
inline constexpr platform::UINT_PTR kPassEndTimer = 104;

}  // namespace dialer
