// The main window's messages about calls that its contact windows, the agents' parser and the
// call handling itself send (the controller's own call messages are in controller/call_messages.h).
#pragma once

#include "platform/messages.h"

namespace dialer {

inline constexpr platform::UINT WM_SKYPE_STATUS = 1529;
inline constexpr platform::UINT WM_SKYPE_CALL_FINISHED = 1534;
inline constexpr platform::UINT WM_POPUP_SAVE_CONTACT = 3331;
inline constexpr platform::UINT WM_POPUP_END_CALL = 3332;
inline constexpr platform::UINT WM_POPUP_MUTE = 3333;
inline constexpr platform::UINT WM_POPUP_UNMUTE = 3334;
inline constexpr platform::UINT WM_START_CALL_RECORDING = 3335;
inline constexpr platform::UINT WM_STOP_CALL_RECORDING = 3336;
inline constexpr platform::UINT WM_PLAY_MESSAGE = 3337;
inline constexpr platform::UINT WM_POPUP_STOP_MESSAGE = 3344;
inline constexpr platform::UINT WM_POPUP_CLOSED = 3349;
inline constexpr platform::UINT WM_POPUP_DO_NOT_CALL = 3351;
inline constexpr platform::UINT WM_AGENT_CONTACT_QUEUED = 3369;
inline constexpr platform::UINT WM_AGENT_STATUS_CHANGED = 3378;
inline constexpr platform::UINT WM_AGENT_DNC_QUEUED = 3379;
inline constexpr platform::UINT WM_DISTRIBUTE_CALL = 3380;  // never posted; handled as 3381

// Verdicts of WM_VAD_VERDICT (also made from the speech library's results).
enum CallVerdict : int {
  VerdictMachine = 0,
  VerdictHuman = 1,
  VerdictIvr = 2,
  VerdictScreening = 3,
  VerdictScreenedNoTransfer = 4,
  VerdictVoicemail = 5,
  VerdictNoHuman = 6,
  VerdictPlaybackTimeout = 7,
};

// Kinds of WM_PLAY_MESSAGE.
enum MessageKind : int {
  MessageContactWindow = 2,  // "Play Msg"
  MessageHuman = 3,
  MessageHumanThenHangUp = 4,
  MessageDrop = 5,  // "Msg Drop": played, then hung up
  MessageMachineThenHangUp = 6,
  MessageScreeningReply = 9,
};

// Greeting values a contact window selects to show which message plays.
enum GreetingChoice : int {
  GreetingMachine = 100,
  GreetingHuman = 101,
  GreetingImmediate = 102,
  GreetingScreeningReply = 103,
};

}  // namespace dialer
