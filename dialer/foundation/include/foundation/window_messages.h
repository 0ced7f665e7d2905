// Window messages that pass between the dialer's windows: the main window receives them from its
// option pages and secondary windows, so every sender and the receiver use these names.
#pragma once

#include "platform/messages.h"

namespace foundation {

// The Do-Not-Call file changed: load the list again.
inline constexpr platform::UINT WM_RELOAD_DNC_LIST = 3328;
// wParam 1: show the waiting box (one more request); 0: one request ended.
inline constexpr platform::UINT WM_SHOW_WAITING_BOX = 3330;
// Posted by a contact window to the main window, lParam the contact's CallKey (wParam as noted).
inline constexpr platform::UINT WM_POPUP_SAVE_CONTACT = 3331;
inline constexpr platform::UINT WM_POPUP_END_CALL = 3332;
inline constexpr platform::UINT WM_POPUP_MUTE = 3333;
inline constexpr platform::UINT WM_POPUP_UNMUTE = 3334;
inline constexpr platform::UINT WM_START_CALL_RECORDING = 3335;  // wParam 2: from a contact window
inline constexpr platform::UINT WM_STOP_CALL_RECORDING = 3336;   // wParam 2: from a contact window
inline constexpr platform::UINT WM_PLAY_MESSAGE = 3337;          // wParam: the kind of message
inline constexpr platform::UINT WM_POPUP_STOP_MESSAGE = 3344;
inline constexpr platform::UINT WM_POPUP_CLOSED = 3349;
inline constexpr platform::UINT WM_POPUP_DIAL_NEXT = 3350;
inline constexpr platform::UINT WM_POPUP_DO_NOT_CALL = 3351;
// wParam 1: hang up when the playing message ends, then dial the next number; 0: dial it now.
inline constexpr platform::UINT WM_DIAL_NEXT_NOW = 3352;
// wParam 1 pauses dialing, 0 resumes it (lParam 0).
inline constexpr platform::UINT WM_PAUSE_RESUME_DIALING = 3408;
// The scheduled call-backs changed: refresh and tell the reminder.
inline constexpr platform::UINT WM_CALLBACKS_CHANGED = 3353;
// The agent accounts were written and the service tool started.
inline constexpr platform::UINT WM_AGENTS_APPLIED = 3368;
// Dial a scheduled call-back now (lParam: the call-back's record).
inline constexpr platform::UINT WM_CALL_NOW = 3376;

}  // namespace foundation
