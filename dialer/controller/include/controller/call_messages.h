// The window messages the call-session controller sends to the main window and receives at its
// hidden window.
#pragma once

#include "platform/messages.h"

namespace dialer::controller {

inline constexpr platform::UINT WM_VAD_VERDICT = 1300;  // wParam 0 machine, 1 human; lParam call
inline constexpr platform::UINT WM_VAD_GREETING_END = 1301;  // lParam call
// WM_VAD_GREETING_END's wParam when a beep stopped after the machine message had started.
inline constexpr platform::WPARAM kGreetingEndLateBeep = 3;
inline constexpr platform::UINT WM_VAD_SPEECH_BEGIN = 1302;        // lParam call
inline constexpr platform::UINT WM_SPEECH_RESULT = 1303;           // lParam SpeechResultMessage*
inline constexpr platform::UINT WM_SPEECH_PLAYBACK_DONE = 1304;    // lParam call
inline constexpr platform::UINT WM_PLAYBACK_STARTED = 1543;        // lParam call (0 single line)
inline constexpr platform::UINT WM_PLAYBACK_FINISHED = 1544;       // lParam call (0 single line)
inline constexpr platform::UINT WM_CALL_PROGRESS = 2305;           // lParam CallKey
inline constexpr platform::UINT WM_CALL_CONNECTED = 2306;          // lParam CallKey
inline constexpr platform::UINT WM_CALL_ENDED = 2307;              // wParam result; lParam CallKey
inline constexpr platform::UINT WM_PLAYBACK_PROGRESS = 3366;       // wParam percent; lParam call
inline constexpr platform::UINT WM_DISTRIBUTE_QUEUED_CALL = 3381;  // lParam call
inline constexpr platform::UINT WM_TRANSFER_QUEUED_CALL = 3382;    // lParam call
inline constexpr platform::UINT WM_TRANSFER_CALL_TO_AGENT = 3383;  // lParam call

// Results carried by WM_CALL_ENDED.
inline constexpr int kCallResultFailed = 4;
inline constexpr int kCallResultFinished = 9;
inline constexpr int kCallResultBusy = 12;

}  // namespace dialer::controller
