// The window messages of the dialer's main window that are not the call-session controller's
// (controller/call_messages.h has those), with the ids of its dialing buttons and timers.
#pragma once

#include "foundation/window_messages.h"
#include "platform/messages.h"

namespace dialer {

using foundation::WM_AGENTS_APPLIED;
using foundation::WM_CALL_NOW;
using foundation::WM_CALLBACKS_CHANGED;
using foundation::WM_DIAL_NEXT_NOW;
using foundation::WM_PAUSE_RESUME_DIALING;
using foundation::WM_POPUP_DIAL_NEXT;
using foundation::WM_RELOAD_DNC_LIST;
using foundation::WM_SHOW_WAITING_BOX;

inline constexpr platform::UINT WM_EXT_CALL_ANSWERED = 1091;
inline constexpr platform::UINT WM_EXT_CALL_RINGING = 1105;
inline constexpr platform::UINT WM_EXT_VOICE_FRAME = 1107;
inline constexpr platform::UINT WM_TRAY_NOTIFY = 1281;
inline constexpr platform::UINT WM_CAMPAIGN_READY = 1329;
inline constexpr platform::UINT WM_GRID_CELL_EDITED = 3329;
inline constexpr platform::UINT WM_GRID_RCLICK = 3345;
inline constexpr platform::UINT WM_GRID_DELETE_ROWS = 3346;
inline constexpr platform::UINT WM_GRID_CLICK = 3347;
inline constexpr platform::UINT WM_BAR_PAUSE_DIALING = 3424;
inline constexpr platform::UINT WM_BAR_RESUME_DIALING = 3425;
inline constexpr platform::UINT WM_BAR_STOP_DIALING = 3426;

// Posted by the program itself when the session asks it to end (SIGTERM): ends it as Exit does.
inline constexpr platform::UINT WM_END_DIALER = platform::WM_APP + 0x0304;

// Dialing buttons of the main window.
inline constexpr int IDC_START_DIALING = 1037;
inline constexpr int IDC_PAUSE_DIALING = 1058;
inline constexpr int IDC_START_SEMI_AUTO = 1096;
inline constexpr int IDC_DIAL_NEXT = 1097;

// Timers of the main window.
inline constexpr platform::UINT_PTR kDetectionTimer = 101;
inline constexpr platform::UINT_PTR kAutoDialTimer = 102;
inline constexpr platform::UINT_PTR kRedialTimer = 103;

}  // namespace dialer
