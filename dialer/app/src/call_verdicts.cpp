// The verdicts of answer detection and the speech library, the messages they play and call
// recording (part of CallProgress).
#include <strings.h>

#include <cstring>
#include <ctime>
#include <filesystem>

#include "dialer/app/call_progress.h"
#include "dialer/app/call_window_messages.h"
#include "dialer/app/dialing_model.h"
#include "dialer/controller/call_messages.h"
#include "dialer/controller/line_table.h"
#include "dialer/controller/speech_session.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/foundation/window_messages.h"
#include "platform/window_thread.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
namespace {

// One row of kVerdicts, which is indexed by the verdict's number: the rows must stay in the order
// of the verdict constants, and OnVadVerdict turns away numbers outside the table.
struct VerdictShown {
  int state;
  int code;
};
// By verdict: the contact window's state and the status code the grid shows.
constexpr VerdictShown kVerdicts[] = {
    {ContactMachine, CallMachineAnswered},
    {ContactHuman, CallInProgress},
    {ContactIvr, CallIvrAnswered},
    {ContactScreening, CallScreeningReply},
    {ContactScreenedNoTransfer, CallScreenedNoTransfer},
    {ContactMachine, CallMachineAnswered},
    {ContactNoHuman, CallNoHuman},
    {ContactPlaybackTimeout, CallPlaybackTimeout},
};

// Ties a disposition named in a speech result to the verdict shown, the line status set and the
// result text saved with the contact.
struct HangUpDisposition {
  const char* disposition;
  int verdict;
  std::int32_t status;
  const char* result;
};
// Searched by name, so the order of rows is free. A disposition without a row still ends the call
// in OnSpeechResult, but writes no result.
constexpr HangUpDisposition kDispositions[] = {
    {"IVR", VerdictIvr, LineIvr, "IVR"},
    {"SCREENED_NO_TRANSFER", VerdictScreenedNoTransfer, LineScreenedNoTransfer,
     "Screened No Transfer"},
    {"NO_HUMAN", VerdictNoHuman, LineNoHuman, "No Human"},
    {"PLAYBACK_TIMEOUT", VerdictPlaybackTimeout, LinePlaybackTimeout, "Playback Timeout"},
};

}  // namespace

// Shows the verdict in the contact window and the grid, then starts what the settings ask for.
// Messages are not played from here: WM_VAD_GREETING_END is posted with the numbers OnGreetingEnd
// tells apart, 1 for a person, 2 for screening and 0 for a machine. OnSpeechResult calls this
// directly and sets the line's status afterwards.
void CallProgress::OnVadVerdict(int verdict, CallId call) {
  platform::AssertWindowThread(window_);
  if (call == 0) return OnSingleLineVerdict(verdict);
  if (verdict < 0 || verdict >= static_cast<int>(std::size(kVerdicts))) return;
  DialerSettings& s = *shared_.settings;
  const CallKey key = shared_.lines->GetCallKey(call);
  ContactRecord contact;
  if (IsHandedOver(call)) {
    // A callee who pressed a key to reach an agent is a person, and the hand-over decides how
    // the call goes on: a later verdict shows the answered call, but neither judges nor acts.
    if (shared_.contacts->FindByKey(key, contact)) {
      popups_.ShowContact(key, contact);
      popups_.SetCallState(key, ContactConnected);
    }
  } else if (shared_.contacts->FindByKey(key, contact)) {
    popups_.ShowContact(key, contact);
    popups_.SetCallState(key, kVerdicts[verdict].state);
    results_.ShowStatus(key, GetStatusText(kVerdicts[verdict].code, key));
    const auto l = static_cast<platform::LPARAM>(call);
    switch (verdict) {
      case VerdictMachine:
        dialing_.MarkMachineAnswered(key);
        // The machine may still be speaking its greeting, so the message waits for the detection
        // of its end. With no message to leave, hangupamline decides whether the line is given up.
        if (s.leavemsgtotam) {
          calls_.StartGreetingEndDetection(call);
          if (s.hangupnokey) calls_.StartKeyWaitTimer(call);
        } else if (s.hangupamline) {
          calls_.EndCall(call);
        }
        break;
      case VerdictHuman:
        if (s.msgtohuman) platform::PostMessage(window_, WM_VAD_GREETING_END, 1, l);
        if (s.hangupnokey) calls_.StartKeyWaitTimer(call);
        break;
      case VerdictScreening: platform::PostMessage(window_, WM_VAD_GREETING_END, 2, l); break;
      // Unlike VerdictMachine, this one posts the end of the greeting at once instead of starting
      // a detection for it.
      case VerdictVoicemail:
        dialing_.MarkMachineAnswered(key);
        if (s.leavemsgtotam) {
          platform::PostMessage(window_, WM_VAD_GREETING_END, 0, l);
        } else if (s.hangupamline) {
          calls_.EndCall(call);
        }
        break;
      default: break;
    }
  }
  // Reached as well for a call that was handed over or has no contact in the list, so automatic
  // recording does not hang on the branches above.
  if (s.autorec) {
    platform::PostMessage(window_, WM_START_CALL_RECORDING, 1, static_cast<platform::LPARAM>(call));
    popups_.SetRecording(key);
  }
}

// Goes by the line's status alone. While it holds, verdicts start no message and hang up nothing,
// and speech results are dropped.
bool CallProgress::IsHandedOver(CallId call) const {
  const std::int32_t status = shared_.lines->GetStatus(call);
  return IsTransferStatus(status) || IsDistributionStatus(status);
}

// Turns the end of a greeting into the kind of message to play. The settings are read again here,
// so a message switched off since the verdict is not played. A value other than 1, 2 or the late
// beep counts as a machine, whose message ends with a hang-up.
void CallProgress::OnGreetingEnd(int which, CallId call) {
  platform::AssertWindowThread(window_);
  if (call == 0) return OnSingleLineGreetingEnd(which);
  if (which == static_cast<int>(kGreetingEndLateBeep)) {
    OnLateBeepEnd(call);
    return;
  }
  DialerSettings& s = *shared_.settings;
  int kind = 0;
  if (which == 1) {
    if (!s.msgtohuman) return;
    kind = s.autohnafmsg ? MessageHumanThenHangUp : MessageHuman;
  } else if (which == 2) {
    kind = MessageScreeningReply;
  } else {
    if (!s.leavemsgtotam) return;
    kind = MessageMachineThenHangUp;
  }
  platform::PostMessage(window_, WM_PLAY_MESSAGE, kind, static_cast<platform::LPARAM>(call));
}

// Calls outside machineMessageCalls_ have had no machine message started that could be repeated.
// The repeat goes straight to PlayMessageFile, because the once-per-call guard in OnPlayMessage
// would swallow it.
void CallProgress::OnLateBeepEnd(CallId call) {
  platform::AssertWindowThread(window_);
  if (machineMessageCalls_.count(call) == 0) return;
  // Playing again replaces the playback in progress.
  PlayMessageFile(call, shared_.settings->GetMachineMessageFile(), true);
}

// The running timer is killed first, so a decision due under the earlier delay does not come while
// the callee speaks; the wait starts anew with kSpeechDecisionMs.
void CallProgress::OnSpeechBegin(CallId call) {
  platform::AssertWindowThread(window_);
  if (std::uint64_t timer = shared_.lines->GetVadTimer(call)) platform::KillTimer(window_, timer);
  ArmDecisionTimer(call, kSpeechDecisionMs);
}

// An unset file counts as a failed start, and calls_ is not asked to play it.
bool CallProgress::PlayMessageFile(CallId call, const std::string& path, bool hangUp) {
  return !path.empty() && calls_.PlayFile(call, path, hangUp);
}

// The machine and human presets take the file from the settings at the moment of the call; other
// entries bring their own path. An empty path makes PlayMessageFile do nothing.
std::string CallProgress::PresetGreeting() const {
  DialerSettings& s = *shared_.settings;
  GreetingFileList& greetings = *GetGreetingFileList();
  switch (greetings.GetCurrentIndex()) {
    case GreetingMachine: return s.GetMachineMessageFile();
    case GreetingHuman: return s.GetHumanMessageFile();
    default: {
      std::string path;
      greetings.GetCurrentPath(path);
      return path;
    }
  }
}

// The second argument may be a call id or a contact key. It is tried as a call first; if no line
// has that call, it is taken as a key and the call looked up, and a key without a call goes to the
// single line. For calls on a line, 0 comes back when the screening reply cannot be played; the
// other kinds return 1 even if playback did not start.
platform::LRESULT CallProgress::OnPlayMessage(int kind, platform::LPARAM callOrKey) {
  platform::AssertWindowThread(window_);
  if (callOrKey == kSingleLineHumanMessage) return PlaySingleLineMessage(kind, callOrKey);
  CLineTable& lines = *shared_.lines;
  DialerSettings& s = *shared_.settings;
  CallId call = static_cast<CallId>(callOrKey);
  CallKey key = lines.GetCallKey(call);
  bool byCall = key != 0;
  if (!byCall) {
    key = static_cast<CallKey>(callOrKey);
    call = lines.GetCall(key);
    if (call == 0) return PlaySingleLineMessage(kind, callOrKey);
  }
  switch (kind) {
    case MessageContactWindow:
    case MessageDrop: PlayMessageFile(call, PresetGreeting(), kind == MessageDrop); return 1;
    case MessageHuman:
    case MessageHumanThenHangUp:
      PlayMessageFile(call, s.GetHumanMessageFile(), kind == MessageHumanThenHangUp);
      popups_.SelectGreeting(key, GreetingHuman);
      return 1;
    case MessageScreeningReply: {
      std::string file = s.GetScreeningReplyFile();
      // Without a configured reply, a program folder "/opt/app" gives
      // "/opt/app/voices/screening_reply.wav".
      if (file.empty() && !programFolder_.empty()) {
        file = programFolder_ + (programFolder_.back() == '/' ? "" : "/") +
               "voices/screening_reply.wav";
      }
      std::error_code ignored;
      // With no reply to give, the call is ended rather than left waiting at the screening prompt.
      if (file.empty() || !std::filesystem::exists(file, ignored)) {
        calls_.EndCall(call);
        return 0;
      }
      // Entered before the file starts and taken back if the start fails, so that a failed reply
      // leaves no entry behind.
      calls_.AddSpeechPlayback(call);
      if (!calls_.PlayFile(call, file, false)) {
        calls_.RemoveSpeechPlayback(call);
        calls_.EndCall(call);
        return 0;
      }
      popups_.SelectGreeting(key, GreetingScreeningReply);
      return 1;
    }
    default:
      // A greeting can be reported to have ended more than once (a beep, then silence; a
      // machine verdict and the speech library's voicemail): the message starts only once.
      if (!machineMessageCalls_.insert(call).second) return 1;
      // A late beep is watched for once playback has started. If the start fails, the call still
      // stays in the set, so a repeated report does not try again.
      if (PlayMessageFile(call, s.GetMachineMessageFile(), true)) calls_.WatchForLateBeep(call);
      popups_.SelectGreeting(key, GreetingMachine);
      if (s.droptovm) {
        // A request that came with a call id is finished through the contact window; one that came
        // with a key posts WM_DIAL_NEXT_NOW for that contact.
        if (byCall) {
          popups_.DropMessage(key);
        } else {
          platform::PostMessage(window_, WM_DIAL_NEXT_NOW, 66, static_cast<platform::LPARAM>(key));
        }
      }
      return 1;
  }
}

// Empty when the contact is no longer in the list; the recording is then named by its time stamp
// alone.
std::string CallProgress::CallNumber(CallKey key) const {
  ContactRecord contact;
  if (!shared_.contacts->FindByKey(key, contact)) return {};
  return shared_.settings->GetCountryCode() + contact.phone;
}

// The first argument tells what the second holds: 2 a contact key, 1 a call id, as OnVadVerdict
// posts it. Other values, and a key without a call, leave call 0 and record the single line.
platform::LRESULT CallProgress::OnStartRecording(int how, platform::LPARAM callOrKey) {
  platform::AssertWindowThread(window_);
  CallId call = how == 2   ? shared_.lines->GetCall(static_cast<CallKey>(callOrKey))
                : how == 1 ? static_cast<CallId>(callOrKey)
                           : 0;
  if (call == 0) return StartSingleLineRecording();
  const CallKey key = shared_.lines->GetCallKey(call);
  if (key == 0) return 1;  // the call's line is gone
  // Asked for once and shared by the recorder and the contact window: a second PathFor would give
  // a different name, since this one is now handed out.
  const std::string path = recordings_.PathFor(shared_.settings->GetRecordingFolder(),
                                               CallNumber(key), std::time(nullptr));
  calls_.StartRecording(call, path);
  popups_.SetRecordingFile(key, path);
  return 1;
}

// Reads its arguments as OnStartRecording does, but call 0 has no branch of its own here and is
// passed on to StopRecording.
platform::LRESULT CallProgress::OnStopRecording(int how, platform::LPARAM callOrKey) {
  platform::AssertWindowThread(window_);
  CallId call = how == 2   ? shared_.lines->GetCall(static_cast<CallKey>(callOrKey))
                : how == 1 ? static_cast<CallId>(callOrKey)
                           : 0;
  calls_.StopRecording(call);
  return 1;
}

// A call without a key on a line is taken for the single line: the current row's contact stands in
// for it, and the progress is also kept in singleLine_.
void CallProgress::OnPlaybackProgress(int percent, CallId call) {
  platform::AssertWindowThread(window_);
  CallKey key = shared_.lines->GetCallKey(call);
  if (key == 0) {
    key = dialing_.CurrentRowKey();
    singleLine_->extLinePlayed = true;
    singleLine_->extLinePercent = percent;
  }
  popups_.SetProgress(key, percent);
  shared_.lines->SetPlaybackPercent(call, percent);
  shared_.lines->SetMessagePlayed(key, 1);
}

// Falls back to the same contact as OnPlaybackProgress, so both reports reach one contact window.
void CallProgress::OnPlaybackRunning(bool playing, CallId call) {
  platform::AssertWindowThread(window_);
  CallKey key = shared_.lines->GetCallKey(call);
  if (key == 0) key = dialing_.CurrentRowKey();
  popups_.SetPlaying(key, playing);
}

// Carries out the numbered action of a speech result: 1 screening, 2 a person, 3 voicemail, 4 stop
// the screening reply, 5 hang up with a disposition. Calls that have ended are ignored, as are
// other action numbers.
void CallProgress::OnSpeechResult(const SpeechResultMessage& result) {
  platform::AssertWindowThread(window_);
  const CallId call = result.call;
  const int action = result.event.action;
  // strnlen bounds the copy, because a name that fills the whole field has no terminating zero.
  const std::string disposition(result.event.disposition,
                                strnlen(result.event.disposition, sizeof result.event.disposition));
  if (!calls_.IsCallActive(call) || IsHandedOver(call)) return;  // the hand-over decides
  CLineTable& lines = *shared_.lines;
  switch (action) {
    case 1:
      OnVadVerdict(VerdictScreening, call);
      // Action 4 looks for this status. The reply was only posted by the verdict, so the status is
      // in place before it starts to play.
      lines.SetStatus(call, LineScreeningReply);
      return;
    case 2: OnVadVerdict(VerdictHuman, call); return;
    case 3:
      calls_.EndSpeechSession(call);
      OnVadVerdict(VerdictVoicemail, call);
      return;
    case 4:
      // A call without the status set by action 1 keeps its playback.
      if (lines.GetStatus(call) == LineScreeningReply) calls_.StopPlayback(call);
      return;
    case 5: break;
    default: return;
  }
  bool hangUp = true;
  for (const HangUpDisposition& entry : kDispositions) {
    if (strcasecmp(entry.disposition, disposition.c_str()) != 0) continue;
    OnVadVerdict(entry.verdict, call);
    lines.SetStatus(call, entry.status);
    // OnVadVerdict shows a verdict without saving a result, so the lasting one is written here to
    // the window, the list and the open campaign. A call whose line is gone has no key and skips
    // this.
    if (CallKey key = lines.GetCallKey(call)) {
      popups_.SetDispositionText(key, entry.result);
      shared_.contacts->SetCallResult(key, entry.result);
      if (shared_.store->HasCampaign()) shared_.store->SetCallResult(key, entry.result);
    }
    // Just one case keeps the line open: an IVR while sautohangupivr is off. "NO_HUMAN" hangs up
    // whatever that setting says.
    hangUp = entry.status != LineIvr || shared_.settings->sautohangupivr;
    break;
  }
  if (hangUp) calls_.EndCall(call);
}

// A playback can finish after its call has ended; such a late report is dropped.
void CallProgress::OnSpeechPlaybackDone(CallId call) {
  platform::AssertWindowThread(window_);
  if (calls_.IsCallActive(call)) calls_.NotifySpeechPlaybackFinished(call);
}

}  // namespace dialer
