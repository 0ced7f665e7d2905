// The single line's answer, verdicts, messages, recording and end (part of CallProgress). The
// single line is the desktop softphone's one call, or a call an outside partner reports: its
// messages carry a call and key of 0, it belongs to the current row, it is reached as call 0, and
// what the line table keeps for other calls is kept in SingleLineState.
#include <ctime>

#include "dialer/app/call_progress.h"
#include "dialer/app/call_window_messages.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/app/dialing_model.h"
#include "dialer/controller/call_messages.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/foundation/window_messages.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
namespace {

constexpr CallId kSingleLine = 0;

}  // namespace

void CallProgress::OnSingleLineConnected() {
  DialerSettings& s = *shared_.settings;
  SingleLineState& line = *singleLine_;
  const CallKey key = dialing_.CurrentRowKey();
  if (!line.extLinePlayed && s.msgimm) {
    const std::string file = s.GetImmediateMessageFile();
    if (!file.empty()) calls_.PlaySingleLineImmediate(file, s.msgimmend);
    popups_.SelectGreeting(0, GreetingImmediate);
    if (s.hangupnokey) calls_.StartKeyWaitTimer(kSingleLine);
  }
  if (!s.vad && !line.answerShown) {
    line.answerShown = true;
    if (key != 0) {
      results_.ShowStatus(key, GetStatusText(CallInProgress, key));
      ContactRecord contact;
      if (shared_.contacts->FindByKey(key, contact)) popups_.ShowContact(key, contact);
      popups_.SetCallState(key, ContactConnected);
    }
    if (s.autorec) {
      platform::PostMessage(window_, WM_START_CALL_RECORDING, 0, 0);
      popups_.SetRecording(key);
    }
  }
  if (s.vad && !line.vadTimerArmed) {
    platform::SetTimer(window_, kDetectionTimer, s.threshold > 2 ? kSlowDecisionMs : kDecisionMs);
    line.vadTimerArmed = true;
    calls_.StartVoiceDetection(kSingleLine);
    if (key != 0) results_.ShowStatus(key, GetStatusText(CallDetecting, key));
  }
  line.extLineStart = std::chrono::system_clock::now();
}

void CallProgress::OnSingleLineEnded(int result) {
  SingleLineState& line = *singleLine_;
  const CallKey key = dialing_.CurrentRowKey();
  if (key != 0) {
    const bool transferring = calls_.IsTransferring(kSingleLine);
    switch (result) {
      case 4:
      case 10:
      case 11:
      case 13:
      case kCallResultBusy: {
        const bool busy = result == kCallResultBusy;
        const int code = busy ? CallBusy : transferring ? CallTransferFailed : CallFailed;
        results_.WriteResult(key, GetStatusText(code, key) + ReasonSuffix(kSingleLine));
        popups_.SetCallState(key, busy ? ContactBusy : ContactFailed);
        dialing_.AfterFailedCall(key);
        dialing_.RestoreAfterOneOff();
        break;
      }
      case kCallResultFinished: {
        const bool machine = dialing_.TakeMachineAnswered(key);
        const int code = transferring ? CallTransferSucceeded
                         : machine    ? CallMachineSucceeded
                                      : CallSucceeded;
        results_.WriteResult(key, GetStatusText(code, key));
        popups_.SetCallState(key, ContactFinished);
        // A line never answered has no start: no made-up duration from the epoch.
        std::string duration;
        if (line.extLineStart.time_since_epoch().count() != 0) {
          duration = FormatCallDuration(std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now() - line.extLineStart)
                                            .count());
        }
        results_.WriteDuration(key, duration);
        dialing_.AfterFinishedCall(key);
        dialing_.RestoreAfterOneOff();
        break;
      }
      default: break;
    }
    // However it ended: the row's next call starts unmarked.
    dialing_.TakeMachineAnswered(key);
  }
  // A transfer that is still under way ends the line later, with its own result.
  if (calls_.IsTransferring(kSingleLine) && !calls_.IsIdle()) return;
  platform::PostMessage(window_, WM_STOP_CALL_RECORDING, 0, 0);
  // The ended call's contact, also when a one-off call moved the current row back meanwhile.
  platform::PostMessage(window_, WM_POPUP_SAVE_CONTACT, 0, static_cast<platform::LPARAM>(key));
  line.ClearDetection();
  // The next call on the line starts afresh: its immediate message plays, its percent is its own.
  line.extLinePlayed = false;
  line.extLinePercent = 0;
  line.extLineStart = {};
  machineMessageCalls_.erase(kSingleLine);
  dialing_.ContinuePacing();
}

void CallProgress::OnSingleLineVerdict(int verdict) {
  DialerSettings& s = *shared_.settings;
  const CallKey key = dialing_.CurrentRowKey();
  const bool human = verdict == VerdictHuman;
  if (human && s.vadmutemic) calls_.MuteSoftphoneMicrophone(false);
  ContactRecord contact;
  if (key != 0 && shared_.contacts->FindByKey(key, contact)) {
    popups_.ShowContact(key, contact);
    popups_.SetCallState(key, human ? ContactHuman : ContactMachine);
    results_.ShowStatus(key, GetStatusText(human ? CallInProgress : CallMachineAnswered, key));
    if (human) {
      if (s.msgtohuman) platform::PostMessage(window_, WM_VAD_GREETING_END, 1, 0);
      if (s.hangupnokey) calls_.StartKeyWaitTimer(kSingleLine);
    } else {
      dialing_.MarkMachineAnswered(key);
      if (s.leavemsgtotam) {
        calls_.StartGreetingEndDetection(kSingleLine);
        if (s.hangupnokey) calls_.StartKeyWaitTimer(kSingleLine);
      } else if (s.hangupamline) {
        calls_.EndCall(kSingleLine);
      }
    }
  }
  if (s.autorec) {
    platform::PostMessage(window_, WM_START_CALL_RECORDING, 0, 0);
    popups_.SetRecording(key);
  }
}

// Messages of the single line carry the hang-up flag in WPARAM and what to play in LPARAM
// (kSingleLineHumanMessage or kSingleLineMachineMessage).
void CallProgress::OnSingleLineGreetingEnd(int which) {
  DialerSettings& s = *shared_.settings;
  if (which == 1) {
    if (s.msgtohuman) {
      platform::PostMessage(window_, WM_PLAY_MESSAGE, s.autohnafmsg ? 1 : 0,
                            kSingleLineHumanMessage);
    }
  } else if (which == 2) {
    platform::PostMessage(window_, WM_PLAY_MESSAGE, MessageScreeningReply,
                          kSingleLineMachineMessage);
  } else if (s.leavemsgtotam) {
    platform::PostMessage(window_, WM_PLAY_MESSAGE, 1, kSingleLineMachineMessage);
  }
}

platform::LRESULT CallProgress::PlaySingleLineMessage(int hangUpOrKind, platform::LPARAM which) {
  DialerSettings& s = *shared_.settings;
  const bool hangUp = hangUpOrKind != 0;
  if (which == kSingleLineHumanMessage) {
    PlayMessageFile(kSingleLine, s.GetHumanMessageFile(), hangUp);
    popups_.SelectGreeting(0, GreetingHuman);
  } else if (hangUpOrKind == MessageContactWindow && which != kSingleLineMachineMessage) {
    // A contact window's "Play Msg" (its key has no SIP call): the message its greeting list
    // shows.
    std::string file;
    switch (GetGreetingFileList()->GetCurrentIndex()) {
      case GreetingMachine: file = s.GetMachineMessageFile(); break;
      case GreetingHuman: file = s.GetHumanMessageFile(); break;
      case GreetingImmediate: file = s.GetImmediateMessageFile(); break;
      default: GetGreetingFileList()->GetCurrentPath(file); break;
    }
    PlayMessageFile(kSingleLine, file, false);
  } else if (which == kSingleLineMachineMessage) {
    // The machine's greeting can be reported to have ended more than once.
    if (!machineMessageCalls_.insert(kSingleLine).second) return 1;
    PlayMessageFile(kSingleLine, s.GetMachineMessageFile(), hangUp);
    popups_.SelectGreeting(0, GreetingMachine);
  }
  return 1;
}

platform::LRESULT CallProgress::StartSingleLineRecording() {
  const std::string path =
      recordings_.PathFor(shared_.settings->GetRecordingFolder(),
                          CallNumber(dialing_.CurrentRowKey()), std::time(nullptr));
  calls_.StartRecording(kSingleLine, path);
  popups_.SetRecordingFile(0, path);
  return 1;
}

}  // namespace dialer
