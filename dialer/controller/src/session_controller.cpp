// CSessionController: life cycle, the hidden window, calls, call states, timers and playback.
// Transfer, distribution and keys are in transfer_distribution.cpp.
#include "dialer/controller/session_controller.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "dialer/audio/tone_decoder.h"  // WM_DTMF_DIGIT
#include "dialer/controller/call_messages.h"
#include "dialer/controller/dial_number.h"
#include "dialer/controller/speech_session.h"
#include "dialer/controller/window_registry.h"
#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/sip/SIPClient.h"
#include "platform/dialogs.h"
#include "platform/folders.h"

using namespace dialer::softphone;

namespace dialer::controller {

using namespace dialer::sip;

using namespace foundation;

using namespace dialer::audio;

namespace {

// The value of the conntype setting that selects SIP calls; other values go to the softphone
// branch.
constexpr std::int32_t kSipConnection = 2;

// Builds a random version 4 UUID, which keeps the hidden window's class name distinct between
// controllers.
std::string NewUuidText() {
  std::random_device random;
  unsigned char bytes[16];
  for (auto& b : bytes) b = static_cast<unsigned char>(random());
  // The high four bits hold the version and the top two bits of byte 8 the variant: 0xAB becomes
  // 0x4B here, and 0xFF becomes 0xBF on the next line.
  bytes[6] = (bytes[6] & 0x0F) | 0x40;
  bytes[8] = (bytes[8] & 0x3F) | 0x80;
  // 32 hex digits, 4 hyphens and the closing zero make 37.
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

std::unique_ptr<CSessionController> g_controller;
std::mutex g_controllerLock;

}  // namespace

CSessionController::CSessionController() = default;

// Shutdown returns at once when it has already run, so an explicit call before destruction does no
// harm.
CSessionController::~CSessionController() {
  Shutdown();
}

// Before Init there are no settings yet, and the connection counts as SIP.
bool CSessionController::IsSip() const {
  return !m_settings || m_settings->conntype == kSipConnection;
}

// ---------------------------------------------------------------- life cycle

bool CSessionController::Init(platform::HWND mainWindow) {
  // A second call changes nothing, so the main window given first stays in use until Shutdown.
  if (m_bound) return true;
  m_className = "TVCCtrlWnd" + NewUuidText();
  m_hiddenWindow = platform::CreateMessageWindow(
      [this](platform::HWND, platform::UINT message, platform::WPARAM wParam,
             platform::LPARAM lParam) { return WindowProc(message, wParam, lParam); });
  // m_bound is still false here, so a later Init can try again.
  if (m_hiddenWindow == 0) return false;
  m_bound = true;
  m_mainWindow = mainWindow;
  m_settings = GetSettings();
  m_softphone = std::make_unique<SoftphoneSessionBranch>(
      static_cast<ISoftphoneControllerHost&>(*this),
      SoftphoneSingleLine{m_singleLineStatus, m_singleLinePurpose, m_singleLineHangUp,
                          m_singleLinePromptHandled, m_singleLineKeys, m_dialedNumber});
  m_softphone->Init();
  // The SIP client is given the hidden window, which therefore has to exist by now.
  m_sip = GetSipClient(m_hiddenWindow);
  m_sip->SetServiceHooks(MakeSpeechServiceHooks());
  m_transferRules = GetTransferRuleList();
  m_lineTable = GetLineTable();
  m_windowRegistry = GetWindowRegistry();
  m_windowRegistry->Register(kControllerWindowName, m_hiddenWindow);
  m_distributionQueue = GetDistributionQueue();
  m_transferQueue = GetTransferQueue();
  return true;
}

void CSessionController::Shutdown() {
  if (!m_bound) return;
  // Cleared before anything is torn down: methods that test m_bound then turn back instead of
  // using the pointers set to null below.
  m_bound = false;
  if (m_softphone) {
    m_softphone->Shutdown();
    m_softphone.reset();
  }
  DestroySipClient();
  m_sip = nullptr;
  DestroyTransferRuleList();
  m_transferRules = nullptr;
  DestroyLineTable();
  m_lineTable = nullptr;
  DestroyDistributionQueue();
  DestroyTransferQueue();
  m_distributionQueue = m_transferQueue = nullptr;
  platform::HWND window;
  {
    // Enqueue checks the handle under the same lock, so once this block ends no further event
    // enters the queue.
    std::lock_guard hold(m_eventLock);
    window = m_hiddenWindow;
    m_hiddenWindow = 0;
    m_events.clear();
  }
  if (window) {
    // The next controller of this process registers its own window under the same name: the SIP
    // stack's threads must find that one, not this one's.
    if (m_windowRegistry) m_windowRegistry->Unregister(kControllerWindowName, window);
    platform::DestroyMessageWindow(window);
  }
  m_windowRegistry = nullptr;
}

// The call callbacks just queue an event, and the work is done later in the hidden window's
// procedure. That keeps line handling off the thread that reports the event. Needs a successful
// Init; without a SIP client nothing is installed.
void CSessionController::InstallSipCallbacks(SipRegistrationCallback registration) {
  if (!m_sip) return;
  SipCallbacks callbacks;
  callbacks.registration = std::move(registration);
  callbacks.callState = [this](CallId call, int state, int code) {
    Enqueue({SipEvent::CallState, call, 0, state, code, 0});
  };
  callbacks.progress = [this](CallId call, int percent) {
    Enqueue({SipEvent::Progress, call, 0, percent, 0, 0});
  };
  // The end is stamped with the generation current at the moment it is reported. If the end of
  // playback 4 waits in the queue while PlayFile starts playback 5, HandlePlaybackEnd sees 5
  // against 4 and drops it. Reading the number when the event is handled would hide that
  // difference.
  callbacks.playbackEnd = [this](CallId call) {
    std::uint64_t generation;
    {
      std::lock_guard hold(m_eventLock);
      generation = m_playGeneration[call];
    }
    Enqueue({SipEvent::PlaybackEnd, call, 0, 0, 0, generation});
  };
  callbacks.vadResult = [this](CallId call, VadResult result) {
    Enqueue({SipEvent::Vad, call, 0, static_cast<int>(result), 0, 0});
  };
  m_sip->InstallCallbacks(std::move(callbacks));
}

void CSessionController::RegisterSipAccount(SipErrorCallback errorCallback) {
  RegisterAccount(std::move(errorCallback));
}

void CSessionController::ReRegisterSipAccount(SipErrorCallback errorCallback) {
  ReRegisterAccount(std::move(errorCallback));
}

// ---------------------------------------------------------------- the hidden window

platform::LRESULT CSessionController::WindowProc(platform::UINT message, platform::WPARAM wParam,
                                                 platform::LPARAM lParam) {
  switch (message) {
    case platform::WM_TIMER:
      // The fixed ids are tested before the open-ended range. OnWaitTimer serves both the answer
      // and the key-wait timers, so ids of both kinds have to lie at or above kAnswerTimerBase to
      // get there.
      if (wParam == kTransferQueueTimer || wParam == kDistributionQueueTimer ||
          wParam == kSingleLineAnswerTimer)
        OnTimer(wParam);
      else if (wParam >= kAnswerTimerBase)
        OnWaitTimer(wParam);
      return 0;
    case WM_CONTROLLER_SIP_EVENTS: DrainEvents(); return 0;
    // OnSipCallState posts this at a call's end, so the reason text is dropped in a later message
    // and not while the end is still being handled.
    case WM_CONTROLLER_FORGET_CALL:
      GetCallReasonTexts()->Remove(CallToken(static_cast<CallId>(lParam)));
      return 0;
    case WM_SPEECH_RESULT:
      // On to the main window, which gets its own copy.
      if (const SpeechResultMessage* result = SpeechResultOf(lParam); result && m_mainWindow != 0)
        PostSpeechResult(m_mainWindow, *result);
      return 0;
    case WM_PLAYBACK_PROGRESS: Post(message, wParam, lParam); return 0;
    case WM_DTMF_DIGIT:
      OnKeyPressed(static_cast<CallId>(lParam), static_cast<char>(wParam));
      return 0;
    default:
      // Unknown messages are offered to the softphone branch, which is absent before Init and
      // after Shutdown.
      if (m_softphone) m_softphone->HandleWindowMessage(message, wParam, lParam);
      return 0;
  }
}

// May be called from any thread. The event is stored before the message is posted, so the window
// procedure finds it when it wakes; after Shutdown the zero handle makes it drop the event.
void CSessionController::Enqueue(const SipEvent& event) {
  platform::HWND window;
  {
    std::lock_guard hold(m_eventLock);
    if (m_hiddenWindow == 0) return;
    m_events.push_back(event);
    window = m_hiddenWindow;
  }
  platform::PostMessage(window, WM_CONTROLLER_SIP_EVENTS, 0, 0);
}

// One message is posted per event, but a single drain takes all that are waiting: with three
// events queued, the first message handles three and the other two find the queue empty.
void CSessionController::DrainEvents() {
  for (;;) {
    SipEvent event;
    {
      // The lock is released before the event is handled, because handlers such as
      // HandlePlaybackEnd take it themselves and other threads need to keep adding events.
      std::lock_guard hold(m_eventLock);
      if (m_events.empty()) return;
      event = m_events.front();
      m_events.pop_front();
    }
    HandleEvent(event);
  }
}

void CSessionController::HandleEvent(const SipEvent& e) {
  // The two numbers in an event depend on its kind: state and SIP code for a call state, the
  // percentage for progress, the verdict for voice detection.
  switch (e.kind) {
    case SipEvent::CallState: OnSipCallState(e.call, e.a, e.b); break;
    case SipEvent::Progress: OnPlaybackProgress(e.call, e.a); break;
    case SipEvent::PlaybackEnd: HandlePlaybackEnd(e.call, e.generation); break;
    case SipEvent::Vad: OnVadResult(e.call, e.a); break;
    case SipEvent::BlindTransfer: OnBlindTransferStatus(e.call, e.a); break;
    case SipEvent::Consult: OnConsultCallStatus(e.call, e.other, e.a, e.b); break;
  }
}

void CSessionController::Post(platform::UINT message, platform::WPARAM wParam,
                              platform::LPARAM lParam) {
  if (m_mainWindow) platform::PostMessage(m_mainWindow, message, wParam, lParam);
}

// Send waits until the main window has handled the end; Post returns at once. Because of that
// wait, don't call this with a lock held that the main window's handler may need. The line must
// still be in the table, or the key goes out as 0.
void CSessionController::Notify(const EndDecision& decision, CallId call) {
  if (decision.notice == EndNotice::None || m_mainWindow == 0) return;
  const platform::LPARAM key = m_lineTable ? m_lineTable->GetCallKey(call) : 0;
  if (decision.notice == EndNotice::Send)
    platform::SendMessage(m_mainWindow, WM_CALL_ENDED, decision.result, key);
  else
    platform::PostMessage(m_mainWindow, WM_CALL_ENDED, decision.result, key);
}

// ---------------------------------------------------------------- calls

bool CSessionController::MakeCall(CallKey key, const std::string& number) {
  // Stored before the branches because the softphone's MakeCall takes no number as an argument.
  // Keys of the previous call are cleared so they can't steer this one.
  m_dialedNumber = CleanDialNumber(number);
  m_singleLineKeys.clear();
  if (!m_bound) return false;
  if (!IsSip()) return m_softphone->MakeCall();
  const CallId call = m_sip->NewCall();
  if (call == 0) return false;  // no usable account: no line, no timer
  // The counter gives each call a new id, so a late message from an earlier call's timer can't hit
  // this line.
  const platform::UINT_PTR timer = kAnswerTimerBase + ++m_answerTimerCounter;
  // A setting of 0 or less still waits one second: 0 gives 1000 ms, 30 gives 30000 ms.
  const unsigned waitMs =
      static_cast<unsigned>(std::max(1, m_settings->waitforanswer.load())) * 1000u;
  // The line has to exist before the timer and status are set, since those setters ignore unknown
  // calls, and before the SIP client dials, so that the first state report finds it.
  m_lineTable->AddLine(key, call);
  m_lineTable->SetAnswerTimer(call, platform::SetTimer(m_hiddenWindow, timer, waitMs));
  m_lineTable->SetStatus(call, LineDialing);
  m_sip->MakeCall(call, m_dialedNumber);
  return true;
}

// Call 0 stands for the single line and ends whatever runs there, over SIP or the softphone. The
// speech marks go first, even when the controller isn't bound, so that an end reported by the stop
// below isn't taken for finished speech.
void CSessionController::EndCall(CallId call) {
  {
    std::lock_guard hold(m_speechPlaybackLock);
    if (call)
      m_speechPlaybackCalls.erase(call);
    else
      m_speechPlaybackCalls.clear();
  }
  if (!m_bound) return;
  // Ending a particular call leaves the single line's flags as they are.
  if (call) {
    m_sip->StopPlayback(call, false, false);
    m_sip->HangUp(call);
    return;
  }
  if (IsSip()) {
    m_sip->StopPlayback(0, false, false);
    m_sip->HangUp(0);
  } else {
    m_softphone->EndCall();
  }
  m_singleLineHangUp = false;
  m_singleLinePromptHandled = false;
}

bool CSessionController::MuteCall(bool mute, CallId call) {
  if (!m_bound) return false;
  if (!IsSip()) return m_softphone->MuteCall(mute);
  if (mute)
    m_sip->MuteCall(call);
  else
    m_sip->UnmuteCall(call);
  return true;
}

void CSessionController::SendDtmf(const std::string& digits, CallKey key) {
  if (!m_bound) return;
  // Key 0 addresses the single line; a key the table doesn't know also yields call 0.
  m_sip->SendDtmf(digits, key ? m_lineTable->GetCall(key) : 0);
}

bool CSessionController::SendInstantMessage(const std::string& destination,
                                            const std::string& body) {
  return m_bound && m_sip->SendInstantMessage(destination, body);
}

std::string CSessionController::GetPressedKeys(CallId call) const {
  // For call 0 the keys come from the single line, not from the table.
  if (!call) return m_singleLineKeys;
  return m_lineTable ? m_lineTable->GetPressedKeys(call) : std::string();
}

bool CSessionController::IsIdle() {
  // An unbound controller can have no call, so it counts as idle.
  if (!m_bound) return true;
  return IsSip() ? !m_sip->HasActiveCall() : m_softphone->IsIdle();
}

void CSessionController::MarkExternalCallAnswered() {
  if (m_softphone) {
    m_softphone->MarkExternalCallAnswered();
  } else {
    // Without a softphone branch the status is set directly.
    m_singleLineStatus = LineConnected;
  }
}

bool CSessionController::IsExternalCallAnswered() const {
  return m_softphone && m_softphone->ExternalAnswered();
}

void CSessionController::MuteSkypeMicrophone(bool mute) {
  if (m_softphone) m_softphone->MuteMicrophone(mute);
}

bool CSessionController::FindTransferDestination(const std::string& key, std::string& destination) {
  return m_transferRules && m_transferRules->FindAgents(key, destination);
}

bool CSessionController::PlaySingleLinePrompt(const std::string& path, std::int32_t purpose) {
  PlayRequest request;
  request.path = path;
  request.purpose = purpose;
  request.handledByController = true;
  return PlayFile(request);
}
int CSessionController::GetActiveCallCount() {
  return m_bound ? m_sip->GetActiveCallCount() : 0;
}

bool CSessionController::HasSoundDevices() {
  std::string capture, playback;
  ListSoundDevices(capture, playback);
  // Both a capture and a playback device are needed; either list empty means no usable sound.
  return !capture.empty() && !playback.empty();
}

bool CSessionController::IsTransferring(CallId call) const {
  // Call 0 is answered from the single line's status. The similar queries below return false for
  // call 0.
  if (!call) return IsTransferStatus(m_singleLineStatus);
  return m_lineTable && IsTransferStatus(m_lineTable->GetStatus(call));
}
bool CSessionController::IsDistributing(CallId call) const {
  return call && m_lineTable && IsDistributionStatus(m_lineTable->GetStatus(call));
}
bool CSessionController::IsIvr(CallId call) const {
  return call && m_lineTable && m_lineTable->GetStatus(call) == LineIvr;
}
bool CSessionController::IsScreenedNoTransfer(CallId call) const {
  return call && m_lineTable && m_lineTable->GetStatus(call) == LineScreenedNoTransfer;
}
bool CSessionController::IsPlaybackTimeout(CallId call) const {
  return call && m_lineTable && m_lineTable->GetStatus(call) == LinePlaybackTimeout;
}
bool CSessionController::IsNoHuman(CallId call) const {
  return call && m_lineTable && m_lineTable->GetStatus(call) == LineNoHuman;
}

// ---------------------------------------------------------------- call states and timers

void CSessionController::KillCallTimers(CallId call) {
  // Each stored id is set to 0 after its timer is killed, so a timer message already on its way
  // finds no call in OnWaitTimer and hangs up nothing.
  if (!m_lineTable) return;
  if (auto id = m_lineTable->GetAnswerTimer(call)) platform::KillTimer(m_hiddenWindow, id);
  m_lineTable->SetAnswerTimer(call, 0);
  if (auto id = m_lineTable->GetKeyWaitTimer(call)) platform::KillTimer(m_hiddenWindow, id);
  m_lineTable->SetKeyWaitTimer(call, 0);
}

// States 0 to 4 come before the answer, 5 is answered and 6 is ended; others are ignored. It runs
// from the event queue, so reports are handled in the order they were queued.
void CSessionController::OnSipCallState(CallId call, int state, int statusCode) {
  // Done before the m_bound test, so the speech mark of an ended call goes even after Shutdown.
  if (state == 6 && call) RemoveSpeechPlayback(call);
  if (state > 6 || state < 0 || !m_bound) return;
  const platform::LPARAM key = m_lineTable->GetCallKey(call);
  if (state <= 4) {
    m_singleLineStatus = LineDialing;
    m_lineTable->SetStatus(call, LineDialing);
    Post(WM_CALL_PROGRESS, 0, key);
    return;
  }
  if (state == 5) {
    // Without this the answer timer would still fire and OnWaitTimer would hang up the answered
    // call.
    if (auto id = m_lineTable->GetAnswerTimer(call)) platform::KillTimer(m_hiddenWindow, id);
    m_lineTable->SetAnswerTimer(call, 0);
    m_singleLineStatus = LineConnected;
    m_lineTable->SetStatus(call, LineConnected);
    Post(WM_CALL_CONNECTED, 0, key);
    return;
  }
  // The call ended: its timers die with it and it leaves the waiting queues.
  KillCallTimers(call);
  // A call left in a queue would later be taken by OnTimer and offered to an agent although nobody
  // is on the line.
  m_transferQueue->RemoveValue(call);
  m_distributionQueue->RemoveValue(call);
  // Outcomes that matter after the hang-up are kept: LineNoHuman stays, so IsNoHuman still answers
  // true later, while LineConnected becomes LineEnded.
  const std::int32_t before = m_lineTable->GetStatus(call);
  if (StatusAfterDisconnect(before) == LineEnded) {
    m_singleLineStatus = LineEnded;
    m_lineTable->SetStatus(call, LineEnded);
  }
  // In a three-way call the consultation leg is a call of its own and wouldn't end with this one.
  CallId consult = 0;
  if (m_settings->threewaycall && m_lineTable->GetConsultCall(call, consult) && consult)
    m_sip->HangUp(consult);
  // Each call's end is decided by its own line status, never by another line's.
  const std::int32_t status = m_lineTable->GetStatus(call);
  // The status is read after the update above. A connected call that ends with 200 arrives as
  // LineEnded and is posted as finished; one in LineTransferred is sent as finished, so the main
  // window handles it before this method goes on.
  Notify(DecideCallEnd(statusCode, status, status), call);
  platform::PostMessage(m_hiddenWindow, WM_CONTROLLER_FORGET_CALL, 0,
                        static_cast<platform::LPARAM>(call));
  {
    // Keeps the map from growing with each finished call. A playback end handled after this finds
    // no entry and isn't treated as superseded.
    std::lock_guard hold(m_eventLock);
    m_playGeneration.erase(call);
  }
  EndCall(call);
}

// Killing the timer first makes it fire once. The id alone doesn't say which kind it is, so it is
// looked up among the answer timers and then the key-wait timers.
void CSessionController::OnWaitTimer(platform::UINT_PTR id) {
  platform::KillTimer(m_hiddenWindow, id);
  if (!m_bound) return;
  if (CallId call = m_lineTable->FindCallByAnswerTimer(id)) m_sip->HangUp(call);
  // A caller who has pressed a key in time stays connected; the hang-up is for a call with no keys
  // stored.
  if (CallId call = m_lineTable->FindCallByKeyWaitTimer(id);
      call && m_lineTable->GetPressedKeys(call).empty())
    m_sip->HangUp(call);
}

void CSessionController::StartKeyWaitTimer(CallId call) {
  if (!m_bound || !call) return;
  // Restarts the wait: the id is derived from the call, so a call has at most one such timer.
  if (auto id = m_lineTable->GetKeyWaitTimer(call)) platform::KillTimer(m_hiddenWindow, id);
  const unsigned waitMs =
      static_cast<unsigned>(std::max(1, m_settings->waitpkeysec.load())) * 1000u;
  m_lineTable->SetKeyWaitTimer(
      call, platform::SetTimer(m_hiddenWindow, kKeyWaitTimerBase + call, waitMs));
}

void CSessionController::OnTimer(platform::UINT_PTR id) {
  platform::KillTimer(m_hiddenWindow, id);
  if (!m_bound) return;
  if (id == kTransferQueueTimer || id == kDistributionQueueTimer) {
    // Armed again before the agent check, so polling goes on while nobody is free. It stops when
    // the queue turns out to be empty.
    platform::SetTimer(m_hiddenWindow, id, kQueuePollMs);
    if (!GetAgentList()->HasAvailableAgent()) return;
    CLockedPtrList* queue = id == kTransferQueueTimer ? m_transferQueue : m_distributionQueue;
    // One call is taken per tick. With two calls waiting and agents free, two ticks hand them over
    // and the third stops the timer.
    const CallId call = queue->TakeFirst();
    if (!call) {
      platform::KillTimer(m_hiddenWindow, id);
      return;
    }
    // Ends the queue prompt. StopPlayback also clears the prompt flag, so the end of that prompt
    // doesn't start it again.
    StopPlayback(call);
    Post(id == kTransferQueueTimer ? WM_TRANSFER_QUEUED_CALL : WM_DISTRIBUTE_QUEUED_CALL, 0,
         static_cast<platform::LPARAM>(call));
  } else if (id == kSingleLineAnswerTimer) {
    EndCall(0);
  }
}

// ---------------------------------------------------------------- playback

bool CSessionController::PlayFile(const PlayRequest& request) {
  // The file is checked before anything else, so a missing one changes no line state and doesn't
  // interrupt what is playing.
  if (!platform::FileExists(request.path)) {
    platform::ShowMessageBox("Tarvix Dialer", "The file '" + request.path + "' is not exist!",
                             platform::MB_OK | platform::MB_ICONERROR, m_mainWindow);
    return false;
  }
  if (!m_bound) return false;
  if (!request.call && !IsSip()) {
    return m_softphone->PlayFile(request.path, request.hangUpAfterPlayback, request.purpose,
                                 request.handledByController, request.senderOption);
  }
  if (request.call) {
    // Purpose and flags are stored before the sound starts, because HandlePlaybackEnd relies on
    // them and a short file may end very soon.
    m_lineTable->SetPurpose(request.call, request.purpose);
    m_lineTable->SetHangUpAfterPlayback(request.call, request.hangUpAfterPlayback ? 1 : 0);
    m_lineTable->SetPromptHandled(request.call, request.handledByController ? 1 : 0);
  } else {
    m_singleLinePurpose = request.purpose;
    m_singleLineHangUp = request.hangUpAfterPlayback;
    m_singleLinePromptHandled = request.handledByController;
  }
  {
    // A playback that ends from now on is this one; an end reported for the one it replaces
    // is recognised by its older generation and ignored.
    std::lock_guard hold(m_eventLock);
    // One counter serves all calls, so a number isn't used again even when a call's entry is
    // erased and made anew.
    m_playGeneration[request.call] = ++m_lastGeneration;
  }
  const bool started = m_sip->PlayFile(request.call, request.path, !request.handledByController,
                                       m_settings->mutemic, m_settings->mutespk);
  if (started && !request.handledByController)
    Post(WM_PLAYBACK_STARTED, 0, static_cast<platform::LPARAM>(request.call));
  // The result doesn't depend on whether the SIP client started the sound. For plain messages
  // WM_PLAYBACK_STARTED tells that; prompts handled here don't post it.
  return true;
}

bool CSessionController::StopPlayback(CallId call) {
  if (!m_bound) return true;
  if (call) {
    // With the purpose back to PromptMessage and the flag cleared, an end that is still reported
    // counts as a plain message and doesn't continue the prompt chain.
    m_lineTable->SetPurpose(call, PromptMessage);
    m_lineTable->SetPromptHandled(call, 0);
    m_sip->StopPlayback(call, m_settings->mutemic, m_settings->mutespk);
    return true;
  }
  m_singleLinePurpose = PromptMessage;
  m_singleLinePromptHandled = false;
  if (IsSip())
    m_sip->StopPlayback(0, m_settings->mutemic, m_settings->mutespk);
  else
    m_softphone->StopPlayback();
  return true;
}

// Marks the call so that its next playback end is reported as finished speech. Call 0 is never
// marked.
void CSessionController::AddSpeechPlayback(CallId call) {
  if (!call) return;
  std::lock_guard hold(m_speechPlaybackLock);
  m_speechPlaybackCalls.insert(call);
}

bool CSessionController::RemoveSpeechPlayback(CallId call) {
  if (!call) return false;
  std::lock_guard hold(m_speechPlaybackLock);
  // The erase count shows whether the mark was there, so one mark answers for one end.
  return m_speechPlaybackCalls.erase(call) > 0;
}

// For ends reported directly, without the event queue: it takes the current generation, so the end
// counts as belonging to the latest playback.
void CSessionController::OnPlaybackEnd(CallId call) {
  std::uint64_t generation;
  {
    std::lock_guard hold(m_eventLock);
    generation = m_playGeneration[call];
  }
  HandlePlaybackEnd(call, generation);
}

// Sorts an end in a fixed order: superseded ones are dropped, speech is reported, a prompt
// continues its chain, and anything else is a finished message.
void CSessionController::HandlePlaybackEnd(CallId call, std::uint64_t generation) {
  {
    std::lock_guard hold(m_eventLock);
    auto it = m_playGeneration.find(call);
    if (it != m_playGeneration.end() && it->second != generation) return;  // a superseded playback
  }
  if (!m_bound) return;
  // Returns before the hang-up check, so finished speech doesn't end the call here.
  if (RemoveSpeechPlayback(call)) {
    Post(WM_SPEECH_PLAYBACK_DONE, 0, static_cast<platform::LPARAM>(call));
    return;
  }
  // Taking the flag clears it before the chain goes on; a next prompt sets it again through
  // PlayFile.
  if (m_lineTable->TakePromptHandled(call)) {
    ContinuePromptChain(call);
  } else {
    // The message played to its end. The progress thread polls, and its last report can come
    // after the call has ended (a hang-up after the message), so the end says 100 itself,
    // ahead of the call's end.
    Post(WM_PLAYBACK_PROGRESS, 100, static_cast<platform::LPARAM>(call));
    Post(WM_PLAYBACK_FINISHED, 0, static_cast<platform::LPARAM>(call));
    m_singleLinePurpose = PromptMessage;
    m_lineTable->SetPurpose(call, PromptMessage);
    StopPlayback(call);
  }
  // Tested last, because EndCall stops playback and hangs up, and the messages above should be
  // posted first.
  if (m_lineTable->GetHangUpAfterPlayback(call) || m_singleLineHangUp) EndCall(call);
}

void CSessionController::OnPlaybackProgress(CallId call, int percent) {
  Post(WM_PLAYBACK_PROGRESS, static_cast<platform::WPARAM>(percent),
       static_cast<platform::LPARAM>(call));
}

void CSessionController::OnVadResult(CallId call, int result) {
  const auto lParam = static_cast<platform::LPARAM>(call);
  switch (result) {
    case VadMachine:
    case VadHuman:
      // Detection was started with the same setting, so the microphone is connected again as soon
      // as there is a verdict, before the main window hears of it.
      if (m_bound && m_settings->vadmutemic) m_sip->ConnectMicrophone(call);
      Post(WM_VAD_VERDICT, static_cast<platform::WPARAM>(result), lParam);
      break;
    case VadGreetingEnd: Post(WM_VAD_GREETING_END, 0, lParam); break;
    // Shares the message of a normal greeting end; the first parameter tells them apart.
    case VadLateBeepEnd: Post(WM_VAD_GREETING_END, kGreetingEndLateBeep, lParam); break;
    case VadSpeechBegin: Post(WM_VAD_SPEECH_BEGIN, 0, lParam); break;
    default: break;
  }
}

// ---------------------------------------------------------------- detection and recording

bool CSessionController::StartVoiceDetection(CallId call) {
  // The m_bound test comes first in all these methods, since m_sip is null before Init and after
  // Shutdown.
  return m_bound && m_sip->StartVoiceDetection(call, m_settings->vadmutemic);
}
bool CSessionController::FinishVoiceDetection(CallId call) {
  return m_bound && m_sip->FinishVoiceDetection(call, m_settings->vadmutemic);
}
bool CSessionController::StartGreetingEndDetection(CallId call) {
  return m_bound && m_sip->StartGreetingEndDetection(call, m_settings->vadmutemic);
}
bool CSessionController::WatchForLateBeep(CallId call) {
  return m_bound && m_sip->WatchForLateBeep(call);
}
bool CSessionController::StartRecording(CallId call, const std::string& path) {
  return m_bound && m_sip->StartRecording(call, path);
}
bool CSessionController::StopRecording(CallId call) {
  return m_bound && m_sip->StopRecording(call);
}

// ---------------------------------------------------------------- singleton

CSessionController* GetSessionController(platform::HWND mainWindow) {
  CSessionController* controller = GetSessionControllerInstance();
  // The result of Init isn't passed on: if the window can't be created, the caller gets an unbound
  // controller whose MakeCall returns false.
  controller->Init(mainWindow);
  return controller;
}

// Creates the controller on first use but doesn't bind it; GetSessionController does both.
CSessionController* GetSessionControllerInstance() {
  std::lock_guard hold(g_controllerLock);
  if (!g_controller) g_controller = std::make_unique<CSessionController>();
  return g_controller.get();
}

void DestroySessionController() {
  std::unique_ptr<CSessionController> controller;
  {
    std::lock_guard hold(g_controllerLock);
    // Moved out under the lock, but shut down after it is released. A handler that asks for the
    // instance during Shutdown then gets a new controller instead of waiting for this lock.
    controller = std::move(g_controller);
  }
  if (controller) controller->Shutdown();
}

}  // namespace dialer::controller
