// Every window-message number of the dialer, TarvixDialer, in one place: the main window's, the
// call-session controller's, the softphone channel's and those of the dialer's other windows, and
// the messages that cross between the dialer and its companion programs (Lumtrex, Norbrel), which
// take them from here too. A new message gets its number here, next to its neighbours, so two
// messages never share a number by accident.
//
// Messages marked "between processes" are posted from another process: the receiving program
// must allow each with platform::AllowMessageFromOtherProcesses, and only the numbers travel.
#pragma once

#include "platform/messages.h"

namespace foundation {

// --- Between processes --------------------------------------------------------------------------
// Posted to the dialer's main window by an outside partner of the single line: it answered
// (lParam 1 human), rang or went away (wParam), and one of its voice-activity frames.
inline constexpr platform::UINT WM_EXT_CALL_ANSWERED = 1091;  // between processes
inline constexpr platform::UINT WM_EXT_CALL_RINGING = 1105;   // between processes
inline constexpr platform::UINT WM_EXT_VOICE_FRAME = 1107;    // between processes
// Posted to the dialer's main window by Lumtrex when an imported campaign is ready to open
// (wParam 0, lParam 0).
inline constexpr platform::UINT WM_CAMPAIGN_READY = 1329;  // between processes
// Posted by a second start of the dialer: show the main window, restored and in front.
inline constexpr platform::UINT WM_SHOW_MAIN_WINDOW =
    platform::WM_APP + 0x0301;  // between processes
// Posted by the dialer to Norbrel's window (published in "KESTRUNE"): read the call-backs again.
inline constexpr platform::UINT WM_RELOAD_CALLBACKS = 3377;  // between processes

// The messages the dialer's main window accepts from other processes.
inline constexpr platform::UINT kDialerMessagesFromOtherProcesses[] = {
    WM_EXT_CALL_ANSWERED, WM_EXT_CALL_RINGING, WM_EXT_VOICE_FRAME, WM_CAMPAIGN_READY,
    WM_SHOW_MAIN_WINDOW};

// --- The main window's own ----------------------------------------------------------------------
inline constexpr platform::UINT WM_TRAY_NOTIFY = 1281;  // the tray icon's mouse events
// Posted by the contact grid with model rows (see dialer/app/MyExcelGrid.h) and by the call-backs
// grid with the grid row in wParam (1 the first call-back, 0 the header row).
inline constexpr platform::UINT WM_GRID_CELL_EDITED = 3329;
inline constexpr platform::UINT WM_GRID_RCLICK = 3345;
inline constexpr platform::UINT WM_GRID_DELETE_ROWS = 3346;
inline constexpr platform::UINT WM_GRID_CLICK = 3347;
// The dialing-control bar's buttons.
inline constexpr platform::UINT WM_BAR_PAUSE_DIALING = 3424;
inline constexpr platform::UINT WM_BAR_RESUME_DIALING = 3425;
inline constexpr platform::UINT WM_BAR_STOP_DIALING = 3426;
// Posted by the program itself when the session asks it to end (SIGTERM): ends it as Exit does.
inline constexpr platform::UINT WM_END_DIALER = platform::WM_APP + 0x0304;
// The SIP account's reports, queued from the SIP thread for the user-interface thread.
inline constexpr platform::UINT WM_SIP_REGISTRATION_REPORT = platform::WM_APP + 0x0310;
inline constexpr platform::UINT WM_SIP_ERROR_REPORT = platform::WM_APP + 0x0311;

// --- From the option pages and the secondary windows to the main window -------------------------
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
// The scheduled call-backs changed: refresh and tell the reminder.
inline constexpr platform::UINT WM_CALLBACKS_CHANGED = 3353;
// The agent accounts were written and the service tool started.
inline constexpr platform::UINT WM_AGENTS_APPLIED = 3368;
// Dial a scheduled call-back now (lParam: the call-back's record).
inline constexpr platform::UINT WM_CALL_NOW = 3376;
// wParam 1 pauses dialing, 0 resumes it (lParam 0).
inline constexpr platform::UINT WM_PAUSE_RESUME_DIALING = 3408;

// --- The agents' messages (posted by the agent-message handler) ---------------------------------
inline constexpr platform::UINT WM_AGENT_CONTACT_QUEUED = 3369;
inline constexpr platform::UINT WM_AGENT_STATUS_CHANGED = 3378;
inline constexpr platform::UINT WM_AGENT_DNC_QUEUED = 3379;

// --- The call-session controller's, to the main window ------------------------------------------
inline constexpr platform::UINT WM_VAD_VERDICT = 1300;       // wParam the CallVerdict; lParam call
inline constexpr platform::UINT WM_VAD_GREETING_END = 1301;  // lParam call
inline constexpr platform::UINT WM_VAD_SPEECH_BEGIN = 1302;  // lParam call
inline constexpr platform::UINT WM_SPEECH_RESULT = 1303;     // lParam lends a SpeechResultMessage
inline constexpr platform::UINT WM_SPEECH_PLAYBACK_DONE = 1304;  // lParam call
inline constexpr platform::UINT WM_PLAYBACK_STARTED = 1543;      // lParam call (0 single line)
inline constexpr platform::UINT WM_PLAYBACK_FINISHED = 1544;     // lParam call (0 single line)
inline constexpr platform::UINT WM_CALL_PROGRESS = 2305;         // lParam CallKey
inline constexpr platform::UINT WM_CALL_CONNECTED = 2306;        // lParam CallKey
inline constexpr platform::UINT WM_CALL_ENDED = 2307;            // wParam result; lParam CallKey
inline constexpr platform::UINT WM_PLAYBACK_PROGRESS = 3366;     // wParam percent; lParam call
// Hand-over requests; WM_DISTRIBUTE_CALL is never posted, and handled as WM_DISTRIBUTE_QUEUED_CALL.
inline constexpr platform::UINT WM_DISTRIBUTE_CALL = 3380;
inline constexpr platform::UINT WM_DISTRIBUTE_QUEUED_CALL = 3381;  // lParam call
inline constexpr platform::UINT WM_TRANSFER_QUEUED_CALL = 3382;    // lParam call
inline constexpr platform::UINT WM_TRANSFER_CALL_TO_AGENT = 3383;  // lParam call

// --- At the controller's hidden window ----------------------------------------------------------
// A key pressed by the callee: wParam = the key's character code, lParam = the call.
inline constexpr platform::UINT WM_DTMF_DIGIT = 3367;
// Wakes the hidden window for queued SIP events.
inline constexpr platform::UINT WM_CONTROLLER_SIP_EVENTS = platform::WM_APP + 0x0120;
// Posted after an ended call's WM_CALL_ENDED, so its reason text is forgotten only after the
// main window has read it.
inline constexpr platform::UINT WM_CONTROLLER_FORGET_CALL = platform::WM_APP + 0x0121;

// --- The softphone channel ----------------------------------------------------------------------
// The softphone client posts these to its notify window (the controller's hidden window, which
// passes the status and the finished calls on to the main window).
inline constexpr platform::UINT WM_SKYPE_CONNECTED = 1524;
inline constexpr platform::UINT WM_SKYPE_ERROR = 1528;
inline constexpr platform::UINT WM_SKYPE_STATUS = 1529;
inline constexpr platform::UINT WM_SKYPE_USER_HANDLE = 1530;
inline constexpr platform::UINT WM_SKYPE_CALL_CHANGED = 1532;
inline constexpr platform::UINT WM_SKYPE_DTMF = 1533;
inline constexpr platform::UINT WM_SKYPE_CALL_FINISHED = 1534;
inline constexpr platform::UINT WM_SKYPE_VERSION = 1535;
inline constexpr platform::UINT WM_SKYPE_ATTACH_REFUSED = 1536;
inline constexpr platform::UINT WM_SKYPE_INCOMING_P2P = 1537;
inline constexpr platform::UINT WM_SKYPE_INCOMING_PSTN = 1538;
inline constexpr platform::UINT WM_SKYPE_ATTACHED = 1540;
inline constexpr platform::UINT WM_SKYPE_AUTH_PENDING = 1541;
inline constexpr platform::UINT WM_SKYPE_SILENT_MODE_ON = 1545;
inline constexpr platform::UINT WM_SKYPE_SILENT_MODE_OFF = 1546;
// The API's data message: wParam = the sending API window, lParam = a CopyData record.
inline constexpr platform::UINT WM_COPYDATA = 0x004A;
// The API connection's reader announces a received text kept in its inbox.
inline constexpr platform::UINT WM_SOFTPHONE_INBOX = platform::WM_APP + 0x0140;

// --- The dialer's secondary windows, to themselves ----------------------------------------------
// The call-backs window's refresh thread marks a row: wParam the uid, lParam the CallbackState.
inline constexpr platform::UINT WM_MARK_ROW = platform::WM_APP + 0x0D30;
// The voice recorder: a recording attempt ended with an error; the text is LastError().
inline constexpr platform::UINT WM_RECORDING_FAILED = platform::WM_APP + 0x0D31;

}  // namespace foundation
