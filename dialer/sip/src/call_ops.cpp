// CSipClient's operations on calls: create, place, transfer, consult, hang up, DTMF, media.
#include <cstdio>

#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/sip/SIPClient.h"
#include "dialer/sip/account.h"
#include "dialer/sip/call.h"
#include "sip_text.h"

namespace dialer::sip {

using namespace foundation;

using namespace dialer::audio;

namespace {

// Starts from the library's default call settings and then limits the offer to one audio stream
// and no video.
pj::CallOpParam AudioOnlyParam() {
  pj::CallOpParam prm(true);
  prm.opt.audioCount = 1;
  prm.opt.videoCount = 0;
  return prm;
}

}  // namespace

// Null when there is no account, no such call, or a call that is not active. The shared pointer
// keeps the call alive for the whole operation, even if it ends and is removed meanwhile. The id
// is not compared with the result, unlike in MakeCall and HangUp.
std::shared_ptr<MyCall> CSipClient::ActiveCall(CallId id) {
  if (!m_account) return nullptr;
  auto call = m_account->FindCall(id);
  return call && call->isActive() ? call : nullptr;
}

// Only creates the call and hands it to the account; nothing is dialed until MakeCall gets the
// returned id. 0 means there is no valid account.
CallId CSipClient::NewCall() {
  if (!m_account || !m_account->isValid()) return 0;
  MyCall::Callbacks callbacks{m_callbacks.callState, m_callbacks.progress, m_callbacks.playbackEnd,
                              m_callbacks.vadResult};
  auto call = std::make_shared<MyCall>(*m_account, std::move(callbacks));
  // Read before the pointer is moved into the account, which leaves the local one empty.
  const CallId id = call->Id();
  m_account->AddCall(std::move(call));
  return id;
}

bool CSipClient::MakeCall(CallId id, const std::string& number) {
  if (!m_account || id == 0 || !m_settings) return false;
  auto call = m_account->FindCall(id);
  if (!call || call->Id() != id) return false;
  std::string dst = sip_text::Lower(number);
  const size_t scheme = dst.find("sip:");
  if (scheme != std::string::npos) {
    // Text in front of the scheme is dropped: "Desk SIP:100" becomes "sip:100", and having no "@"
    // it then gets the account's domain. A number without a scheme is passed on in its original
    // case.
    dst.erase(0, scheme);
    if (!sip_text::Contains(dst, "@")) dst = BuildSipUri(m_settings->sipdomain.Get(), dst);
  } else {
    dst = BuildSipUri(m_settings->sipdomain.Get(), number);
  }
  std::string fitted;
  if (!sip_text::Fit(dst, kSipTextLimit, fitted)) {
    ReportError(sip_text::TooLong("destination", kSipTextLimit), id);
    return false;
  }
  try {
    // Returning normally means only that the call was started; ringing, answer or refusal arrive
    // later through onCallState.
    call->makeCall(fitted, AudioOnlyParam());
    return true;
  } catch (const pj::Error& e) {
    Log("makeCall failed reason=" + e.info() + " dst=" + fitted);
    ReportError(e.info(), id);
    return false;
  }
}

namespace {

// The destination of a transfer or consult call: a bare user or number (or, for an explicit
// call, a "sip:" text without '@') gets the account's domain.
std::string TransferDestination(const std::string& target, const std::string& domain,
                                bool explicitCall) {
  // The lowercase copy is used for the tests and returned for a complete address, so
  // "SIP:Bob@Host" gives "sip:bob@host". "1001" goes to BuildSipUri as typed. "sip:bob" gets the
  // domain only for an explicit call and is otherwise returned unchanged.
  std::string dst = sip_text::Lower(target);
  if (!sip_text::Contains(dst, "sip:")) return BuildSipUri(domain, target);
  if (explicitCall && !sip_text::Contains(dst, "@")) return BuildSipUri(domain, target);
  return dst;
}

}  // namespace

bool CSipClient::BlindTransfer(CallId id, const std::string& target,
                               TransferStatusCallback callback) {
  if (!m_account || !m_account->HasCalls() || !m_settings) return false;
  auto call = ActiveCall(id);
  if (!call) return false;
  std::string dst;
  // Id 0 counts as "no explicit call", which decides how a "sip:" text without "@" is treated.
  if (!sip_text::Fit(TransferDestination(target, m_settings->sipdomain.Get(), id != 0),
                     kSipTextLimit, dst)) {
    ReportError(sip_text::TooLong("transfer destination", kSipTextLimit), 0);
    return false;
  }
  // Set before the transfer is requested, so that an early status report finds it. From here on
  // onCallState no longer replaces the call's reason text.
  call->SetTransferStatusCallback(std::move(callback));
  try {
    call->xfer(dst, AudioOnlyParam());
    return true;
  } catch (const pj::Error& e) {
    ReportError(e.info(), call->Id());
    return false;
  }
}

// The new call has no ordinary callbacks. Its states reach the caller through the consult callback
// together with the main call's id, and its audio is joined to the main call once it becomes
// active.
CallId CSipClient::ConsultCall(CallId mainCall, const std::string& target,
                               ConsultCallback callback) {
  if (!m_account || !m_settings) return 0;
  auto call =
      std::make_shared<MyCall>(*m_account, MyCall::Callbacks{}, mainCall, std::move(callback));
  const CallId id = call->Id();
  // Registered before dialing, because state callbacks may arrive while makeCall is still running
  // and the call must already belong to the account.
  m_account->AddCall(call);
  std::string dst;
  if (!sip_text::Fit(TransferDestination(target, m_settings->sipdomain.Get(), true), kSipTextLimit,
                     dst)) {
    ReportError(sip_text::TooLong("consult call's destination", kSipTextLimit), 0);
    // No call was placed, so no disconnect will come to remove it.
    m_account->RemoveCall(call.get());
    return 0;
  }
  try {
    call->makeCall(dst, AudioOnlyParam());
  } catch (const pj::Error& e) {
    ReportError(e.info(), 0);
  }
  // Returned even if makeCall threw; that failure is told only through ReportError. A nonzero id
  // therefore means created, not connected.
  return id;
}

void CSipClient::HangUp(CallId id) {
  if (!m_account) return;
  // Id 0 hangs up every call of the account. Any other id must match exactly, so an outdated id
  // cannot end a different call.
  if (id == 0) {
    m_account->HangupAllCalls();
    return;
  }
  auto call = m_account->FindCall(id);
  if (!call || call->Id() != id) return;
  try {
    // Only requests the end; the media is released and the call removed when onCallState sees the
    // disconnected state.
    call->hangup(pj::CallOpParam());
  } catch (const pj::Error&) {
  }
}

bool CSipClient::SendDtmf(const std::string& digits, CallId id) {
  std::string fitted;
  if (!sip_text::Fit(digits, kSipDtmfLimit, fitted)) {
    ReportError(sip_text::TooLong("DTMF text", kSipDtmfLimit), 0);
    return false;
  }
  return m_account && m_account->SendDtmf(fitted, id);
}

bool MyAccount::SendDtmf(const std::string& digits, CallId id) {
  auto call = FindCall(id);
  // With id 0 the call that FindCall picks is accepted; a nonzero id must match the call found.
  if (!call || (id != 0 && call->Id() != id) || !call->isActive() || digits.empty()) return false;
  try {
    call->dialDtmf(digits);
  } catch (const pj::Error&) {
    return false;
  }
  // With mutemstrans off, the sent digit is shown to the controller window with the same message
  // as a received one. Only the first character is posted, so "12#" posts '1', and the id is the
  // one passed in, which may be 0.
  if (!GetSettings()->mutemstrans) {
    const platform::HWND window = m_client.ControllerWindow();
    if (window != 0)
      platform::PostMessage(window, WM_DTMF_DIGIT, static_cast<unsigned char>(digits[0]),
                            static_cast<platform::LPARAM>(id));
  }
  return true;
}

// Asks whether the account holds the call, not whether the call is in an active state;
// GetActiveCallCount and ActiveCall test the latter.
bool CSipClient::IsCallActive(CallId id) {
  return m_account && m_account->HasCall(id);
}

bool CSipClient::HasActiveCall() {
  return GetActiveCallCount() > 0;
}

int CSipClient::GetActiveCallCount() {
  if (!m_account) return 0;
  int count = 0;
  for (const auto& call : m_account->Calls())
    if (call->isActive()) ++count;
  return count;
}

// --- per-call media ---

bool CSipClient::PlayFile(CallId id, const std::string& path, bool trackProgress,
                          bool muteMicrophone, bool muteSpeaker) {
  auto call = ActiveCall(id);
  if (!call) return false;
  // The operator is cut off before the message starts, so the two do not overlap. The links stay
  // cut, also when playback does not start, until they are reconnected, for instance by
  // StopPlayback.
  if (muteMicrophone) call->DisconnectMicrophone();
  if (muteSpeaker) call->DisconnectSpeaker();
  std::string fitted;
  if (!sip_text::Fit(path, kSipTextLimit, fitted)) {
    ReportError(sip_text::TooLong("audio file's path", kSipTextLimit), 0);
    return false;
  }
  return call->playGreeting(fitted, trackProgress, GetSettings()->localgreeting);
}

bool CSipClient::StopPlayback(CallId id, bool reconnectMicrophone, bool reconnectSpeaker) {
  auto call = ActiveCall(id);
  if (!call) return false;
  if (reconnectMicrophone) call->ConnectMicrophone();
  if (reconnectSpeaker) call->ConnectSpeaker();
  // The result tells whether a message was playing. The reconnections above are made either way,
  // so false does not mean that they failed.
  return call->StopMessagePlayer();
}

bool CSipClient::StartRecording(CallId id, const std::string& wavPath) {
  auto call = ActiveCall(id);
  if (!call) return false;
  std::string fitted;
  if (!sip_text::Fit(wavPath, kSipTextLimit, fitted)) {
    ReportError(sip_text::TooLong("recording's path", kSipTextLimit), 0);
    return false;
  }
  return call->StartRecording(fitted);
}

bool CSipClient::StopRecording(CallId id) {
  auto call = ActiveCall(id);
  // Works only while the call is active; at the end of a call ReleaseMedia completes the file.
  return call && call->StopRecording();
}

bool CSipClient::ConnectMicrophone(CallId id) {
  auto call = ActiveCall(id);
  return call && call->ConnectMicrophone();
}

bool CSipClient::DisconnectMicrophone(CallId id) {
  auto call = ActiveCall(id);
  return call && call->DisconnectMicrophone();
}

bool CSipClient::MuteCall(CallId id) {
  return m_account && m_account->MuteCall(id);
}

bool CSipClient::UnmuteCall(CallId id) {
  return m_account && m_account->UnmuteCall(id);
}

// --- answer detection ---

bool CSipClient::StartVoiceDetection(CallId id, bool muteMicrophone) {
  auto call = ActiveCall(id);
  if (!call) return false;
  if (muteMicrophone) call->DisconnectMicrophone();
  // The call ignores this while a speech session is in use, and true is still returned: it means
  // only that an active call was found.
  call->StartVoiceDetection();
  return true;
}

bool CSipClient::FinishVoiceDetection(CallId id, bool reconnectMicrophone) {
  auto call = ActiveCall(id);
  if (!call) return false;
  // The microphone comes back before detection is finished, so the operator can speak by the time
  // a result is handled.
  if (reconnectMicrophone) call->ConnectMicrophone();
  call->FinishVoiceDetection();
  return true;
}

bool CSipClient::StartGreetingEndDetection(CallId id, bool muteMicrophone) {
  auto call = ActiveCall(id);
  if (!call) return false;
  if (muteMicrophone) call->DisconnectMicrophone();
  // Reaches the detector even when a speech session is in use, unlike the start and finish of
  // voice detection.
  call->StartGreetingEndDetection();
  return true;
}

bool CSipClient::WatchForLateBeep(CallId id) {
  auto call = ActiveCall(id);
  if (!call) return false;
  call->WatchForLateBeep();
  return true;
}

bool CSipClient::EndSpeechSession(CallId id) {
  // Checks that the account knows this very id, because ActiveCall does not compare it with the
  // call it returns.
  if (!IsCallActive(id)) return false;
  auto call = ActiveCall(id);
  if (!call) return false;
  call->EndSpeechSession();
  return true;
}

bool CSipClient::NotifySpeechPlaybackFinished(CallId id) {
  if (!IsCallActive(id)) return false;
  auto call = ActiveCall(id);
  if (!call) return false;
  // Does nothing if the session has already ended; true is returned all the same.
  call->NotifySpeechPlaybackFinished();
  return true;
}

}  // namespace dialer::sip
