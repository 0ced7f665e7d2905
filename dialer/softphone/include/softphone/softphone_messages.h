// Window messages of the softphone channel. The client posts the WM_SKYPE_* messages to its
// notify window (the controller's hidden window); the audio sender posts the playback messages;
// the audio bridge posts the verdicts to the main window, which receives the outside partner's
// voice-activity frames as WM_EXT_VOICE_FRAME.
#pragma once

#include "platform/messages.h"

namespace dialer::softphone {

inline constexpr platform::UINT WM_SKYPE_CONNECTED = 1524;
inline constexpr platform::UINT WM_SKYPE_ERROR = 1528;
inline constexpr platform::UINT WM_SKYPE_STATUS = 1529;
inline constexpr platform::UINT WM_SKYPE_USER_HANDLE = 1530;
inline constexpr platform::UINT WM_SKYPE_CALL_CHANGED = 1532;
inline constexpr platform::UINT WM_SKYPE_DTMF = 1533;
inline constexpr platform::UINT WM_SKYPE_VERSION = 1535;
inline constexpr platform::UINT WM_SKYPE_ATTACH_REFUSED = 1536;
inline constexpr platform::UINT WM_SKYPE_INCOMING_P2P = 1537;
inline constexpr platform::UINT WM_SKYPE_INCOMING_PSTN = 1538;
inline constexpr platform::UINT WM_SKYPE_ATTACHED = 1540;
inline constexpr platform::UINT WM_SKYPE_AUTH_PENDING = 1541;
inline constexpr platform::UINT WM_PLAYBACK_FINISHED = 1544;
inline constexpr platform::UINT WM_SKYPE_SILENT_MODE_ON = 1545;
inline constexpr platform::UINT WM_SKYPE_SILENT_MODE_OFF = 1546;
inline constexpr platform::UINT WM_PLAYBACK_PROGRESS = 3366;

inline constexpr platform::UINT WM_VAD_VERDICT = 1300;
inline constexpr platform::UINT WM_VAD_GREETING_END = 1301;
inline constexpr platform::UINT WM_EXT_VOICE_FRAME = 1107;

// The API's data message: wParam = the sending API window, lParam = a CopyData record.
inline constexpr platform::UINT WM_COPYDATA = 0x004A;
struct CopyData {
  platform::UINT_PTR dwData = 0;
  platform::UINT cbData = 0;
  const void* lpData = nullptr;
};

}  // namespace dialer::softphone
