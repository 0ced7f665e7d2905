/*
 * Turns reports from an outside call partner and the desktop softphone into the dialer's own call
 * messages and state. HandleMessage routes them on the window thread; answered and ringing reports
 * are weighed against the single line's status, kept behind the channel, before a connected,
 * progress or ended message is posted. The softphone's status decides whether dialing may use the
 * engine, and its finished call gets a result before pacing goes on.
 */
#include "dialer/app/outside_events.h"

#include "dialer/app/call_progress.h"
#include "dialer/app/call_window_messages.h"
#include "dialer/app/dialing_model.h"
#include "dialer/app/engine_events.h"
#include "dialer/controller/call_messages.h"
#include "dialer/controller/session_controller.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/softphone/audio_bridge.h"
#include "platform/window_thread.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
namespace {

// Statuses of the desktop softphone's connection at or below this are the ones it reports.
constexpr platform::WPARAM kLastSoftphoneStatus = 8;
constexpr platform::WPARAM kFirstConnectedStatus = 3;

}  // namespace

void SessionOutsideChannel::MarkExternalCallAnswered() {
  controller_.MarkExternalCallAnswered();
}
bool SessionOutsideChannel::IsExternalCallAnswered() {
  return controller_.IsExternalCallAnswered();
}
std::int32_t SessionOutsideChannel::SingleLineStatus() {
  return controller_.SingleLineStatus();
}
void SessionOutsideChannel::SetSingleLineStatus(std::int32_t status) {
  controller_.SetSingleLineStatus(status);
}
void SessionOutsideChannel::VoiceFrame(int frame) {
  // The bridge is looked up anew for each frame, and without one the frame is dropped.
  if (softphone::CSkypeAudioBridge* bridge = softphone::FindSkypeAudioBridge()) {
    bridge->OnVoiceFrame(frame);
  }
}

OutsideEvents::OutsideEvents(platform::HWND window, CallProgress& progress, DialingModel& dialing,
                             OutsideChannel& channel, EngineEventsView& view)
    : window_(window), progress_(progress), dialing_(dialing), channel_(channel), view_(view) {}

bool OutsideEvents::HandleMessage(platform::UINT message, platform::WPARAM w, platform::LPARAM l,
                                  platform::LRESULT& result) {
  platform::AssertWindowThread(window_);
  result = 0;
  switch (message) {
    case WM_EXT_CALL_ANSWERED: OnExternalAnswered(l); return true;
    case WM_EXT_CALL_RINGING: OnExternalRinging(l); return true;
    case WM_EXT_VOICE_FRAME: channel_.VoiceFrame(static_cast<int>(l)); return true;
    case WM_SKYPE_STATUS: OnSoftphoneStatus(w); return true;
    case WM_SKYPE_CALL_FINISHED: OnSoftphoneCallFinished(l); return true;
    case foundation::WM_SKYPE_ATTACHED: view_.HideStatusCheck(); return true;
    case foundation::WM_SKYPE_AUTH_PENDING: view_.ShowStatusCheck(); return true;
    default: return false;
  }
}

void OutsideEvents::OnExternalAnswered(platform::LPARAM answered) {
  platform::AssertWindowThread(window_);
  if (answered != 0) {
    // This mark keeps a later report that ringing has stopped from ending the answered call;
    // OnExternalRinging checks it.
    channel_.MarkExternalCallAnswered();
    channel_.SetSingleLineStatus(LineConnected);
    // CallProgress::OnSingleLineConnected plays the immediate message only while this is false.
    progress_.SingleLine().extLinePlayed = false;
    platform::PostMessage(window_, WM_CALL_CONNECTED, 0, 0);
  } else if (channel_.SingleLineStatus() == LineConnected) {
    platform::PostMessage(window_, WM_CALL_ENDED, kCallResultFinished, 0);
    channel_.SetSingleLineStatus(LineEnded);
  }
}

void OutsideEvents::OnExternalRinging(platform::LPARAM ringing) {
  platform::AssertWindowThread(window_);
  if (ringing != 0) {
    const std::int32_t status = channel_.SingleLineStatus();
    // A ringing report that comes when the line is already connected is ignored.
    if (status == LineIdle || status == LineDialing || status == LineEnded) {
      platform::PostMessage(window_, WM_CALL_PROGRESS, 0, 0);
    }
  } else if (!channel_.IsExternalCallAnswered()) {
    // Ringing that stops without an answer ends the call with 4, which
    // CallProgress::OnSingleLineEnded records as a failed call.
    platform::PostMessage(window_, WM_CALL_ENDED, 4, 0);
  }
}

void OutsideEvents::OnSoftphoneStatus(platform::WPARAM status) {
  platform::AssertWindowThread(window_);
  // Statuses 0 to 2 count as unavailable and 3 to 8 as connected; a higher one leaves readiness
  // and display as they were.
  if (status > kLastSoftphoneStatus) return;
  const bool connected = status >= kFirstConnectedStatus;
  dialing_.SetEngineReady(connected);
  view_.ShowConnectStatus(connected ? kSoftphoneConnected : kSoftphoneUnavailable, connected);
}

void OutsideEvents::OnSoftphoneCallFinished(platform::LPARAM l) {
  platform::AssertWindowThread(window_);
  const auto given = static_cast<CallKey>(l);
  // The key is fixed before the steps below, because RestoreAfterOneOff can move the current row.
  const CallKey key = given != 0 ? given : dialing_.CurrentRowKey();
  if (key != 0) {
    progress_.Results().WriteResult(key, progress_.GetStatusText(CallInvalidNumber, key));
    dialing_.AfterFinishedCall(key);
    dialing_.RestoreAfterOneOff();
  }
  // A report that names its call does not resume pacing once dialing has stopped; one without a
  // key goes on to ContinuePacing in any state.
  if (given != 0 && dialing_.GetState() == DialingStopped) return;
  dialing_.ContinuePacing();
}

}  // namespace dialer
