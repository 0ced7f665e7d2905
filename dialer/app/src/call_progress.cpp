/*
 * Turns window messages about calls into status texts, line state, popup changes and pacing.
 * HandleMessage sorts them; a connected call is either reported as answered or sent through voice
 * detection with a decision timer, and an ended call gets its result written, loses its line and
 * lets pacing go on. The line table leads from a contact's key to its call; in the connect and end
 * handlers key 0 means the single line. Handlers assert the window's thread, since they change
 * shared state without a lock.
 */
#include "dialer/app/call_progress.h"

#include <strings.h>

#include <cstdio>
#include <ctime>

#include "dialer/app/call_window_messages.h"
#include "dialer/app/contact_grid_model.h"
#include "dialer/app/dialing_ids.h"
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

bool SameText(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// The callback captures this object, so it must stay at its address for as long as results_ can
// call back. Grid, contacts and store are dereferenced here and must be set.
CallProgress::CallProgress(platform::HWND window, CallProgressShared shared, CallControl& calls,
                           DialingModel& dialing, ContactWindows& popups, CallProgressView& view)
    : window_(window),
      shared_(shared),
      calls_(calls),
      dialing_(dialing),
      popups_(popups),
      view_(view),
      results_(*shared.grid, *shared.contacts, *shared.store,
               [this](int row, int column) { view_.CellChanged(row, column); }) {
  if (shared.singleLine) singleLine_ = shared.singleLine;
}

// Answers true when the message was handled, with its answer in result, which stays 0 unless a
// case sets it. The same l is read both as a contact key and as a call id; which reading counts
// depends on the message.
bool CallProgress::HandleMessage(platform::UINT message, platform::WPARAM w, platform::LPARAM l,
                                 platform::LRESULT& result) {
  platform::AssertWindowThread(window_);
  const int wi = static_cast<int>(w);
  const auto key = static_cast<CallKey>(l);
  const auto call = static_cast<CallId>(l);
  result = 0;
  switch (message) {
    case WM_CALL_PROGRESS: OnCallProgress(key); return true;
    case WM_CALL_CONNECTED: OnCallConnected(key); return true;
    case WM_CALL_ENDED: OnCallEnded(wi, key); return true;
    case WM_VAD_VERDICT: OnVadVerdict(wi, call); return true;
    case WM_VAD_GREETING_END: OnGreetingEnd(wi, call); return true;
    case WM_VAD_SPEECH_BEGIN: OnSpeechBegin(call); return true;
    case WM_SPEECH_RESULT:
      // A message that yields no result is dropped but still counts as handled.
      if (const SpeechResultMessage* speech = SpeechResultOf(l)) OnSpeechResult(*speech);
      return true;
    case WM_SPEECH_PLAYBACK_DONE: OnSpeechPlaybackDone(call); return true;
    case WM_PLAYBACK_STARTED: OnPlaybackRunning(true, call); return true;
    case WM_PLAYBACK_FINISHED: OnPlaybackRunning(false, call); return true;
    case WM_PLAYBACK_PROGRESS: OnPlaybackProgress(wi, call); return true;
    case WM_PLAY_MESSAGE: result = OnPlayMessage(wi, l); return true;
    case WM_START_CALL_RECORDING: result = OnStartRecording(wi, l); return true;
    case WM_STOP_CALL_RECORDING: result = OnStopRecording(wi, l); return true;
    case WM_POPUP_END_CALL:
      // Popup messages carry the contact's key, so the call comes from the line table; without a
      // call there is nothing to end, and the answer is 1 all the same.
      if (CallId c = shared_.lines->GetCall(key)) calls_.EndCall(c);
      result = 1;
      return true;
    case WM_POPUP_MUTE:
    case WM_POPUP_UNMUTE:
      calls_.MuteCall(message == WM_POPUP_MUTE, shared_.lines->GetCall(key));
      result = 1;
      return true;
    case WM_POPUP_STOP_MESSAGE:
      calls_.StopPlayback(shared_.lines->GetCall(key));
      result = 1;
      return true;
    case WM_POPUP_CLOSED:
      // While the contact still has a line its popup entry is kept.
      if (!shared_.lines->HasLine(key)) popups_.Remove(key);
      result = 1;
      return true;
    case WM_POPUP_DO_NOT_CALL: {
      ContactRecord contact;
      if (popups_.GetContact(key, contact) && !contact.phone.empty()) {
        view_.DoNotCallRequested(contact.phone);
      }
      result = 1;
      return true;
    }
    default: return false;
  }
}

// The disposition list is asked first, so its title wins over the built-in one. The range check
// guards the built-in lookup, and an unknown code gives an empty text.
std::string CallProgress::Title(int code) const {
  std::string title;
  if (GetDispositionList()->FindTitle(code, title)) return title;
  if (code >= 0 && code < kBuiltInCallStatusCount) return BuiltInDisposition(code).title;
  return {};
}

// More than a lookup: it also shows the disposition in the contact's popup, even for a code that
// falls through to the empty text at the end.
std::string CallProgress::GetStatusText(int code, CallKey key) {
  const CallId call = shared_.lines->GetCall(key);
  std::string suffix;
  if (code == CallTransferSucceeded || code == CallTransferFailed) {
    // If key 5 was pressed the suffix is " (Pressed 5)"; the popup gets it apart from the title,
    // the caller gets both joined.
    suffix = " (Pressed " + calls_.GetPressedKeys(call) + ")";
  }
  popups_.ShowDisposition(key, code, suffix);
  switch (code) {
    case CallConnecting:
    case CallDoNotCall:
    case CallFailed:
    case CallBusy:
    case CallInvalidNumber:
    case CallInProgress:
    case CallMachineAnswered:
    case CallDetecting:
    case CallPlayingGreeting:
    case CallDistributing:
    case CallDistributeSucceeded:
    case CallIvrAnswered:
    case CallScreeningReply:
    case CallScreenedNoTransfer:
    case CallPlaybackTimeout:
    case CallNoHuman:
    case CallDistributeFailed: return Title(code);
    case CallTransferSucceeded:
    case CallTransferFailed: {
      std::string title = Title(code);
      return title.empty() ? title : title + suffix;
    }
    case CallSucceeded:
    case CallMachineSucceeded: {
      std::string title = Title(code);
      // An empty title stays empty, so that no result consists of a bare percentage.
      if (title.empty()) return title;
      // A key without a line is the single line's.
      const bool onLine = shared_.lines->HasLine(key);
      const bool played =
          onLine ? shared_.lines->HasPlayedMessage(key) : singleLine_->extLinePlayed;
      // With the setting on and 40 percent of the message played, a title Done becomes "Done
      // (40%)".
      if (played && shared_.settings->msgpercent) {
        const int percent =
            onLine ? shared_.lines->GetPlaybackPercent(call) : singleLine_->extLinePercent;
        title += " (" + std::to_string(percent) + "%)";
        // The popup was given the plain title above. ChosenText prefers a popup text that differs
        // from the result, so without this the percentage could be lost again.
        popups_.SetDispositionText(key, title);
      }
      return title;
    }
    default: return {};
  }
}

// --- progress and answer -------------------------------------------------------------------------

void CallProgress::OnCallProgress(CallKey key) {
  platform::AssertWindowThread(window_);
  // Without a key the row now being dialed is meant; if there is none either, there is no status
  // to show.
  if (key == 0) key = dialing_.CurrentRowKey();
  if (key == 0) return;
  results_.ShowStatus(key, GetStatusText(CallConnecting, key));
}

// Each arming takes a new id, so a late tick of an earlier timer is not mistaken for this one.
// OnTimer finds the call by the id stored with the line, and accepts only ids above
// kDecisionTimerBase.
void CallProgress::ArmDecisionTimer(CallId call, unsigned ms) {
  const platform::UINT_PTR id = ++nextDecisionTimer_;
  platform::SetTimer(window_, id, ms);
  shared_.lines->SetVadTimer(call, id);
}

// Answers whether the timer belongs here. A timer repeats until it is killed, so each is killed
// first and acts once.
bool CallProgress::OnTimer(platform::UINT_PTR id) {
  platform::AssertWindowThread(window_);
  if (id == kDetectionTimer) {
    platform::KillTimer(window_, id);
    calls_.FinishVoiceDetection(0);
    return true;
  }
  if (id <= kDecisionTimerBase) return false;
  platform::KillTimer(window_, id);
  // The line may be gone by the time the tick is handled; then no call is found and the tick is
  // merely consumed.
  if (CallId call = shared_.lines->FindCallByVadTimer(id)) calls_.FinishVoiceDetection(call);
  return true;
}

// With vad off the answer is reported at once; with vad on the call goes through detection first.
// The line's two flags keep a repeated connect message from reporting the answer or starting
// detection twice.
void CallProgress::OnCallConnected(CallKey key) {
  platform::AssertWindowThread(window_);
  if (key == 0) return OnSingleLineConnected();
  CLineTable& lines = *shared_.lines;
  DialerSettings& s = *shared_.settings;
  const CallId call = lines.GetCall(key);
  if (!lines.HasPlayedMessage(key) && s.msgimm) {
    std::string file = s.GetImmediateMessageFile();
    if (!file.empty()) calls_.PlayFile(call, file, s.msgimmend);
    popups_.SelectGreeting(key, GreetingImmediate);
    if (s.hangupnokey) calls_.StartKeyWaitTimer(call);
  }
  if (!s.vad && !lines.IsAnswerReported(key)) {
    lines.SetAnswerReported(key, 1);
    results_.ShowStatus(key, GetStatusText(CallInProgress, key));
    ContactRecord contact;
    if (shared_.contacts->FindByKey(key, contact)) popups_.ShowContact(key, contact);
    popups_.SetCallState(key, ContactConnected);
    if (s.autorec) {
      // Posted, so the recording request is handled only after this method has returned.
      platform::PostMessage(window_, WM_START_CALL_RECORDING, 1,
                            static_cast<platform::LPARAM>(call));
      popups_.SetRecording(key);
    }
  }
  if (s.vad && !lines.IsVadStarted(key)) {
    // A threshold above 2 gets the slow decision time. When the time is up, OnTimer calls
    // FinishVoiceDetection for this call.
    ArmDecisionTimer(call, s.threshold > 2 ? kSlowDecisionMs : kDecisionMs);
    calls_.StartVoiceDetection(call);
    lines.SetVadStarted(key, 1);
    results_.ShowStatus(key, GetStatusText(CallDetecting, key));
  }
  // EndFinished takes a start time above 0 as the sign of an answer; without it the call would get
  // the no-answer title and no duration.
  lines.MarkStartTime(key);
}

// --- the end -------------------------------------------------------------------------------------

std::string CallProgress::ReasonSuffix(CallId call) {
  // Brings its own leading space or is empty, so callers append it without a test.
  const std::string reason = calls_.ReasonText(call);
  return reason.empty() ? std::string() : " (" + reason + ")";
}

// A differing text in the popup wins over the computed one; a difference in letter case alone does
// not count.
std::string CallProgress::ChosenText(CallKey key, const std::string& text) {
  std::string shown;
  if (popups_.GetDisposition(key, shown) && !SameText(shown, text)) return shown;
  return text;
}

// Also runs for a failed hand-over whose call is still up, so it must leave the line in place.
void CallProgress::EndFailed(CallKey key, CallId call, bool busy) {
  const std::string reason = ReasonSuffix(call);
  std::string text;
  if (busy) {
    text = GetStatusText(CallBusy, key) + reason;
  } else {
    int code = calls_.IsTransferring(call)   ? CallTransferFailed
               : calls_.IsDistributing(call) ? CallDistributeFailed
                                             : CallFailed;
    text = GetStatusText(code, key);
    std::string chosen = ChosenText(key, text);
    // Only the computed text gets the reason: Failed with the reason timeout becomes "Failed
    // (timeout)", while a differing popup text stands alone.
    text = chosen != text ? chosen : text + reason;
  }
  results_.WriteResult(key, text);
  popups_.SetCallState(key, busy ? ContactBusy : ContactFailed);
  dialing_.AfterFailedCall(key);
  dialing_.RestoreAfterOneOff();
}

// Needs the line to exist still, as status, start time and playback percentage are read from it.
void CallProgress::EndFinished(CallKey key, CallId call) {
  CLineTable& lines = *shared_.lines;
  const bool machine = dialing_.TakeMachineAnswered(key);
  const std::int32_t status = lines.GetStatus(call);
  // Success is the fallback. A hand-over outranks the machine mark, which outranks the line
  // status: a machine-answered call being transferred is titled as transferred.
  int code = CallSucceeded;
  if (calls_.IsDistributing(call)) {
    code = CallDistributeSucceeded;
  } else if (calls_.IsTransferring(call)) {
    code = CallTransferSucceeded;
  } else if (machine) {
    code = CallMachineSucceeded;
  } else if (status == LineIvr) {
    code = CallIvrAnswered;
  } else if (status == LineScreenedNoTransfer) {
    code = CallScreenedNoTransfer;
  } else if (status == LinePlaybackTimeout) {
    code = CallPlaybackTimeout;
  } else if (status == LineNoHuman) {
    code = CallNoHuman;
  }
  // A line that was never answered has start time 0; a key without a line reads the clock.
  const std::int64_t start = lines.GetStartTime(key);
  const bool answered = start > 0 && lines.HasLine(key);
  // A call that ended before anybody answered (the answer wait ran out, the callee's phone
  // stopped ringing) did not succeed, whoever hung up.
  std::string text =
      code == CallSucceeded && !answered ? Title(CallNoAnswer) : GetStatusText(code, key);
  text = ChosenText(key, text);
  std::string duration;
  if (answered) {
    // A call marked as started 75 seconds ago formats 75. A distribution status leaves the
    // duration empty, and the empty text is still written below.
    if (!IsDistributionStatus(status)) duration = FormatCallDuration(std::time(nullptr) - start);
  } else {
    text += ReasonSuffix(call);
  }
  results_.WriteResult(key, text);
  popups_.SetCallState(key, ContactFinished);
  results_.WriteDuration(key, duration);
  dialing_.AfterFinishedCall(key);
  dialing_.RestoreAfterOneOff();
  view_.ClearDialPadNumber();
}

// A result that matches no case writes nothing but still passes through the clean-up and pacing at
// the bottom.
void CallProgress::OnCallEnded(int result, CallKey key) {
  platform::AssertWindowThread(window_);
  if (key == 0) return OnSingleLineEnded(result);
  const CallId call = shared_.lines->GetCall(key);
  const bool failure = result == 4 || result == 10 || result == 11 || result == 13;
  const std::int32_t status = shared_.lines->GetStatus(call);
  const bool failedHandOver =
      failure && (status == LineTransferFailed || status == LineDistributeFailed);
  // A failed hand-over is reported while the call stays up to hear the failure prompt: its
  // result is written now, but its line is kept until the call itself ends, so that pacing does
  // not take the line for free and the end of a pass does not hang up under the prompt.
  if (failedHandOver && calls_.IsCallActive(call)) {
    EndFailed(key, call, false);
    handOverFailedKeys_.insert(key);
    return;
  }
  // The end of such a call repeats the failure, whose result stands (0: nothing to write).
  const bool resultWritten = handOverFailedKeys_.erase(key) != 0 && failedHandOver;
  // The erase above runs before failedHandOver is tested, so the mark is cleared either way.
  // Example: result 4 for a failed transfer arrives while the call is up and is written; the 4 at
  // its real end becomes 0 here and only cleans up.
  switch (resultWritten ? 0 : result) {
    case 4:
    case 10:
    case 11:
    case 13: EndFailed(key, call, false); break;
    case kCallResultFinished: EndFinished(key, call); break;
    case kCallResultBusy: EndFailed(key, call, true); break;
    default: break;
  }
  // The answer is ignored: EndFinished asks for itself, but the other ends do not pass through
  // there.
  dialing_.TakeMachineAnswered(key);
  machineMessageCalls_.erase(call);
  // Posted, so it is handled after the line is removed, and it carries the call id instead of the
  // key. The save below is sent, so it finishes while the line still exists.
  platform::PostMessage(window_, WM_STOP_CALL_RECORDING, 1, static_cast<platform::LPARAM>(call));
  platform::SendMessage(window_, WM_POPUP_SAVE_CONTACT, 0, static_cast<platform::LPARAM>(key));
  // The timer's id is stored with the line, so this has to come before RemoveLine.
  if (std::uint64_t timer = shared_.lines->GetVadTimer(call)) {
    platform::KillTimer(window_, timer);
  }
  shared_.lines->RemoveLine(key);
  // Comes last, so that pacing finds the line already freed.
  dialing_.ContinuePacing();
}

}  // namespace dialer
