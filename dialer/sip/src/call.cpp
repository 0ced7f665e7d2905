// MyCall: construction and the library's call callbacks (state, media, DTMF, transfer status).
#include "dialer/sip/call.h"

#include <cstdio>

#include "capture_route.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/sip/SIPClient.h"
#include "dialer/sip/account.h"
#include "dialer/sip/media_player.h"

namespace dialer::sip {

using namespace foundation;

using namespace dialer::audio;

namespace {
// Incremented before use, so the first call gets id 1 and 0 stays free to mean "no call", which
// m_linkedCall and NewCall rely on. It is atomic because calls may be created on different
// threads.
std::atomic<CallId> g_lastCallId{0};

// The tone decoder carries its call as an opaque value in WM_DTMF_DIGIT: the call's id.
MyCall* DecoderToken(CallId id) {
  // The result is a number in pointer form: id 7 becomes address 7. It must never be dereferenced,
  // only cast back to the id.
  return reinterpret_cast<MyCall*>(static_cast<std::uintptr_t>(id));
}
}  // namespace

// The detector's initializer reads m_callbacks, so m_callbacks must stay declared before
// m_detector in the class. Without a vadResult callback, as in a consult call, the detector gets
// an empty function. The tone decoder looks up the controller window through the client at each
// use, so a window set later is still found.
MyCall::MyCall(MyAccount& account, Callbacks callbacks, CallId linkedCall, ConsultCallback consult,
               int callId)
    : pj::Call(account, callId),
      m_id(++g_lastCallId),
      m_account(account),
      m_callbacks(std::move(callbacks)),
      m_linkedCall(linkedCall),
      m_consult(std::move(consult)),
      m_detector(m_callbacks.vadResult ? std::function<void(VadResult)>([this](VadResult r) {
        // Tested again at call time because the destructor empties m_callbacks while the detector
        // still exists.
        if (m_callbacks.vadResult) m_callbacks.vadResult(m_id, r);
      })
                                       : std::function<void(VadResult)>()),
      m_toneDecoder(ToneDecoderServices{
          [client = &account.Client()] { return client->ControllerWindow(); }, {}}) {
  // The setting is read once per call, so changing it affects later calls only. After this the
  // flag is only ever switched off.
  m_useSpeechLibrary = GetSettings()->voxtrel.load();
}

MyCall::~MyCall() {
  // The progress thread and the capture use the callbacks: they go first.
  ReleaseMedia();
  m_useSpeechLibrary = false;
  m_speechSession.store(nullptr);
  m_callbacks = Callbacks();
  m_consult = nullptr;
}

// The callback is held through a shared pointer so that onCallTransferStatus can copy it under the
// lock and run it outside. An empty function is stored as null, which also tells onCallState that
// no transfer is in progress.
void MyCall::SetTransferStatusCallback(TransferStatusCallback callback) {
  std::lock_guard<std::mutex> hold(m_callbackLock);
  m_transferStatus =
      callback ? std::make_shared<const TransferStatusCallback>(std::move(callback)) : nullptr;
}

void MyCall::StoreReasonText(CallId key, const std::string& text) {
  GetCallReasonTexts()->Set(CallToken(key), text);
}

// Runs the call's own callback first, then the consult callback, and tears the call down last, so
// both receivers are told of the end while the object is still whole.
void MyCall::onCallState(pj::OnCallStateParam&) {
  pj::CallInfo info;
  try {
    info = getInfo();
  } catch (const pj::Error&) {
    return;
  }
  CSipClient& client = m_account.Client();
  bool transferring;
  {
    std::lock_guard<std::mutex> hold(m_callbackLock);
    transferring = m_transferStatus != nullptr;
  }
  if (m_callbacks.callState) {
    // During a transfer the stored text is the one onCallTransferStatus wrote, and an ordinary
    // state change must not overwrite it.
    if (!transferring) StoreReasonText(m_id, info.lastReason);
    // The speech session is set up before the state callback runs, so a receiver that starts voice
    // detection on "confirmed" already gets the right engine: StartVoiceDetection does nothing
    // once a session is stored.
    if (info.state == PJSIP_INV_STATE_CONFIRMED && m_useSpeechLibrary &&
        client.IsSpeechLibraryReady()) {
      std::unique_ptr<ICallSpeechSession> session;
      if (client.Hooks().startSpeechSession) session = client.Hooks().startSpeechSession(*this);
      if (session) {
        m_speechSession.store(std::shared_ptr<ICallSpeechSession>(std::move(session)));
      } else {
        m_useSpeechLibrary = false;
        // This changes the shared settings, so the fallback is visible to the whole program and
        // not just to this call.
        GetSettings()->vad = true;
        StartVoiceDetection();
        client.Log("Voxtrel session create failed; fallback to legacy VAD");
      }
    }
    m_callbacks.callState(m_id, info.state, info.lastStatusCode);
  }
  if (m_consult && m_linkedCall != 0) {
    // The reason is filed under the main call's id, although it describes the consult call's
    // state.
    StoreReasonText(m_linkedCall, info.lastReason);
    m_consult(m_linkedCall, m_id, info.state, info.lastStatusCode);
  }
  if (info.state == PJSIP_INV_STATE_DISCONNECTED) {
    m_ended = true;
    m_useSpeechLibrary = false;
    m_speechSession.store(nullptr);
    ReleaseMedia();
    m_account.RemoveCall(this);  // may delete this object: nothing may touch it afterwards
  }
}

void MyCall::onDtmfDigit(pj::OnDtmfDigitParam& prm) {
  const platform::HWND window = m_account.Client().ControllerWindow();
  if (window == 0 || prm.digit.empty()) return;
  // The digit travels as its character code, so "5" arrives as 53; the unsigned cast keeps codes
  // above 127 from turning negative. Posting does not wait for the window, so the library's thread
  // is not held up.
  platform::PostMessage(window, WM_DTMF_DIGIT, static_cast<unsigned char>(prm.digit[0]),
                        static_cast<platform::LPARAM>(m_id));
}

void MyCall::onCallTransferStatus(pj::OnCallTransferStatusParam& prm) {
  std::shared_ptr<const TransferStatusCallback> callback;
  {
    std::lock_guard<std::mutex> hold(m_callbackLock);
    // The copy keeps the callback alive if another thread replaces it meanwhile. Running it
    // outside the lock lets it call SetTransferStatusCallback without deadlock.
    callback = m_transferStatus;
  }
  if (callback) {
    // Stored before the callback runs, so the receiver can already look the text up.
    StoreReasonText(m_id, prm.reason);
    (*callback)(m_id, prm.statusCode);
  }
  pj::CallInfo info;
  try {
    info = getInfo();
  } catch (const pj::Error&) {
    return;
  }
  // Each transfer status, with or without a callback, links the call's active audio to the sound
  // device again.
  for (const auto& media : info.media) {
    if (media.type != PJMEDIA_TYPE_AUDIO || media.status != PJSUA_CALL_MEDIA_ACTIVE) continue;
    try {
      ConnectWithDevice(getAudioMedia(static_cast<int>(media.index)));
    } catch (const pj::Error&) {
    }
  }
}

void MyCall::onCallMediaState(pj::OnCallMediaStateParam&) {
  pj::CallInfo info;
  try {
    info = getInfo();
  } catch (const pj::Error&) {
    return;
  }
  for (const auto& media : info.media) {
    if (media.type != PJMEDIA_TYPE_AUDIO || media.status != PJSUA_CALL_MEDIA_ACTIVE) continue;
    try {
      pj::AudioMedia audio = getAudioMedia(static_cast<int>(media.index));
      // A consult call is joined to its main call and skips the rest, so it gets neither a tone
      // decoder nor a capture of its own.
      if (m_consult && m_linkedCall != 0) {
        JoinWithMainCall(audio);
        continue;
      }
      ConnectWithDevice(audio);
      // Media can change several times in one call. The capture call that follows returns at once
      // when a port exists, so captures do not pile up.
      StartToneDecoder(audio);
      (void)setCaptureAudioCallBack(m_captureFrame, sizeof m_captureFrame, this,
                                    &MyCall::OnCaptureFrame);
    } catch (const pj::Error&) {
    }
  }
}

// The same object serves as source and as sink: transmitting from it sends the microphone,
// transmitting to it feeds the speaker.
pj::AudioMedia& MyCall::Device() {
  return m_account.Client().Endpoint()->audDevManager().getCaptureDevMedia();
}

void MyCall::ConnectWithDevice(const pj::AudioMedia& media) {
  try {
    media.startTransmit(Device());
    Device().startTransmit(media);
  } catch (const pj::Error&) {
  }
}

void MyCall::JoinWithMainCall(const pj::AudioMedia& consult) {
  auto main = m_account.FindCall(m_linkedCall);
  // The id is compared as well, so the consult call is joined to its linked call or to none.
  if (!main || main->Id() != m_linkedCall) return;
  pj::AudioMedia mainAudio;
  if (!main->ActiveAudio(mainAudio)) return;
  try {
    if (GetSettings()->mutemstrans) {
      // The operator leaves the main call; the two far ends talk to each other.
      mainAudio.stopTransmit(Device());
      Device().stopTransmit(mainAudio);
    } else {
      ConnectWithDevice(consult);
    }
    // Both directions are linked in either mode. With mutemstrans off the operator stays connected
    // too, which makes a three-way conversation.
    consult.startTransmit(mainAudio);
    mainAudio.startTransmit(consult);
  } catch (const pj::Error&) {
  }
  main->AddToRecording(consult);
}

void MyCall::StartToneDecoder(const pj::AudioMedia& media) {
  pj::ConfPortInfo port;
  try {
    port = media.getPortInfo();
  } catch (const pj::Error&) {
    return;
  }
  const auto& format = port.format;
  if (format.bitsPerSample == 16 && (format.channelCount == 1 || format.channelCount == 2)) {
    const int stereo = format.channelCount == 2 ? 1 : 0;
    // Only 16-bit mono or stereo is decoded: 8000 Hz gives 6 or 7, 16000 Hz 18 or 19, 32000 Hz 30
    // or 31. Another rate leaves 0 and the decoder is not started.
    int code = 0;
    if (format.clockRate == 8000) code = 6 + stereo;
    if (format.clockRate == 16000) code = 18 + stereo;
    if (format.clockRate == 32000) code = 30 + stereo;
    if (code != 0) {
      m_narrowband = format.clockRate == 8000;
      m_detector.SetNarrowband(m_narrowband);
      m_toneDecoder.Start(DecoderToken(m_id), code);
    }
  }
  // Used for the log line only. 16000 Hz with 20000 µs frames gives 320, or 640 in stereo. The
  // product is formed in 64 bits because a high rate with long frames would overflow 32.
  const unsigned samplesPerFrame =
      static_cast<unsigned>(static_cast<unsigned long long>(format.clockRate) *
                            format.frameTimeUsec / 1000000) *
      format.channelCount;
  char line[160];
  std::snprintf(line, sizeof line, "app: media clockRate=%u channels=%u samplesPerFrame=%u bits=%u",
                format.clockRate, format.channelCount, samplesPerFrame, format.bitsPerSample);
  m_account.Client().Log(line);
}

// Takes the first active audio stream. On false, media is left as the caller passed it.
bool MyCall::ActiveAudio(pj::AudioMedia& media) const {
  try {
    if (!isActive()) return false;
    const pj::CallInfo info = getInfo();
    for (const auto& m : info.media) {
      if (m.type != PJMEDIA_TYPE_AUDIO || m.status != PJSUA_CALL_MEDIA_ACTIVE) continue;
      media = getAudioMedia(static_cast<int>(m.index));
      return true;
    }
  } catch (const pj::Error&) {
  }
  return false;
}

// --- speech session and legacy detection ---

bool MyCall::UsesSpeechSession() const {
  return m_useSpeechLibrary && m_speechSession.load() != nullptr;
}

void MyCall::AnalyzeCapturedFrame(const std::uint8_t* frame, std::size_t bytes) {
  const CaptureRoute route = RouteCapturedFrame(GetSettings()->transfercall, UsesSpeechSession());
  if (route.toneDecoder) m_toneDecoder.Feed(frame, bytes);
  if (route.speechSession) {
    // Loaded again because the session may end after the route was chosen; the local copy keeps it
    // alive until Feed returns.
    if (auto session = m_speechSession.load()) session->Feed(frame, bytes);
  }
  if (route.answerDetector) m_detector.ProcessFrame(frame, bytes);
}

void MyCall::StartVoiceDetection() {
  if (!UsesSpeechSession()) m_detector.StartVoiceDetection();
}

void MyCall::FinishVoiceDetection() {
  if (!UsesSpeechSession()) m_detector.FinishVoiceDetection();
}

void MyCall::StartGreetingEndDetection() {
  m_detector.StartGreetingEndDetection();
}

void MyCall::WatchForLateBeep() {
  m_detector.WatchForLateBeep();
}

void MyCall::EndSpeechSession() {
  // With the flag and the session gone, UsesSpeechSession is false, so later voice detection
  // requests reach the legacy detector.
  m_useSpeechLibrary = false;
  m_speechSession.store(nullptr);
}

void MyCall::NotifySpeechPlaybackFinished() {
  if (auto session = m_speechSession.load()) session->PlaybackFinished();
}

}  // namespace dialer::sip
