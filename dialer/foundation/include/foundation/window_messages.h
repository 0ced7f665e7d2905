// Window messages that pass between the dialer's windows: the main window receives them from its
// option pages and secondary windows, so every sender and the receiver use these names.
#pragma once

#include "platform/messages.h"

namespace foundation {

// The Do-Not-Call file changed: load the list again.
inline constexpr platform::UINT WM_RELOAD_DNC_LIST = 3328;
// wParam 1: show the waiting box (one more request); 0: one request ended.
inline constexpr platform::UINT WM_SHOW_WAITING_BOX = 3330;
// The scheduled call-backs changed: refresh and tell the reminder.
inline constexpr platform::UINT WM_CALLBACKS_CHANGED = 3353;
// The agent accounts were written and the service tool started.
inline constexpr platform::UINT WM_AGENTS_APPLIED = 3368;
// Dial a scheduled call-back now (lParam: the call-back's record).
inline constexpr platform::UINT WM_CALL_NOW = 3376;

}  // namespace foundation
