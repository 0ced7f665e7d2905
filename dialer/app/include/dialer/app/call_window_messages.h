// What the main window's messages about calls carry: the verdicts, the kinds of message to play
// and the greetings a contact window selects (the message numbers are in
// dialer/foundation/window_messages.h).
#pragma once

#include "dialer/foundation/window_messages.h"
#include "platform/messages.h"

namespace dialer {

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

// What the single line's own WM_PLAY_MESSAGE posts carry in LPARAM (WPARAM is the hang-up
// flag). Everyone else sends a SIP call id or a CallKey there, and both count from 1: the human
// message's value is negative, so it is never taken for call 1 or key 1 while those are up. 0,
// the machine message, is neither a call nor a key.
inline constexpr platform::LPARAM kSingleLineMachineMessage = 0;
inline constexpr platform::LPARAM kSingleLineHumanMessage = -1;

// Greeting values a contact window selects to show which message plays.
enum GreetingChoice : int {
  GreetingMachine = 100,
  GreetingHuman = 101,
  GreetingImmediate = 102,
  GreetingScreeningReply = 103,
};

}  // namespace dialer
