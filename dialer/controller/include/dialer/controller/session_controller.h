// CSessionController: the single entry point through which the dialer's windows control calls.
// It owns a hidden message window ("TVCCtrlWnd...") that receives its timers and the events the
// SIP layer and the speech-library client address to it, keeps the line table of the calls it
// placed, turns call-state changes into the main window's call messages (WM_CALL_PROGRESS,
// WM_CALL_CONNECTED, WM_CALL_ENDED),
// plays files into calls and continues the transfer and distribution prompts when they end,
// runs the per-call answer-wait and key-wait timers and the waiting queues' polls.
//
// Threads: every operation runs on the user-interface thread (the thread that called Init).
// What the SIP layer reports on its own threads (call state, playback progress and end,
// detector verdicts, transfer status) is queued and handled on the user-interface thread in the
// order it arrived, so no SIP thread ever waits for the main window, and the main window's
// handlers may call straight back into the SIP layer. The main window sees the messages in the
// order the events happened.
//
// The desktop-softphone channel (connection type other than 2) attaches at the places marked
// "desktop softphone"; without it those paths do nothing.
#pragma once

#include "dialer/controller/softphone_session_branch.h"
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "dialer/controller/call_end_decision.h"
#include "dialer/controller/line_table.h"
#include "dialer/foundation/contact_record.h"
#include "dialer/sip/sip_types.h"
#include "platform/messages.h"

namespace dialer::sip {
class CSipClient;
}  // namespace dialer::sip
namespace foundation {
class CLockedPtrList;
class DialerSettings;
class TransferRuleList;
}  // namespace foundation

namespace dialer::controller {
class WindowRegistry;

class CSessionController : private ISoftphoneControllerHost {
 public:
  struct PlayRequest {
    dialer::sip::CallId call = 0;  // 0: the single line
    std::string path;
    bool hangUpAfterPlayback = false;
    std::int32_t purpose = PromptNone;
    bool handledByController = false;  // the end continues the prompt chain, unreported
    int senderOption = 0;              // desktop softphone only
  };
  struct TransferRequest {
    dialer::sip::CallId call = 0;
    std::string target;
  };

  // Timer ids of the hidden window. The per-call timers live in ranges of their own, so they
  // never meet the fixed ids or each other.
  static constexpr platform::UINT_PTR kTransferQueueTimer = 100;
  static constexpr platform::UINT_PTR kDistributionQueueTimer = 101;
  static constexpr platform::UINT_PTR kSingleLineAnswerTimer = 102;
  static constexpr platform::UINT_PTR kAnswerTimerBase = platform::UINT_PTR{1} << 40;
  static constexpr platform::UINT_PTR kKeyWaitTimerBase = platform::UINT_PTR{2} << 40;
  static constexpr unsigned kQueuePollMs = 3000;

  CSessionController();
  ~CSessionController();
  CSessionController(const CSessionController&) = delete;
  CSessionController& operator=(const CSessionController&) = delete;

  // --- life cycle ---
  // Creates the hidden window, fetches the sub-objects and registers "WND001"; true when bound
  // (also when it already was).
  bool Init(platform::HWND mainWindow);
  // Hangs up, destroys the SIP client, the line table and the queues, and the hidden window.
  // Only once; later calls do nothing.
  void Shutdown();
  bool IsBound() const { return m_bound; }
  platform::HWND HiddenWindow() const override { return m_hiddenWindow; }
  platform::HWND MainWindow() const { return m_mainWindow; }
  const std::string& ClassName() const { return m_className; }

  // Installs the controller's callbacks (and the main window's registration callback) in the
  // SIP client; every call created later takes them.
  void InstallSipCallbacks(dialer::sip::SipRegistrationCallback registration);
  void RegisterSipAccount(dialer::sip::SipErrorCallback errorCallback);
  void ReRegisterSipAccount(dialer::sip::SipErrorCallback errorCallback);

  // --- calls ---
  // Places a SIP call to the cleaned number under `key`. False when no call could be created
  // (no usable account): then no line is added. False for the desktop softphone.
  bool MakeCall(foundation::CallKey key, const std::string& number);
  // Hangs the call up (0: every call of the line).
  void EndCall(dialer::sip::CallId call);
  bool MuteCall(bool mute, dialer::sip::CallId call);
  void SendDtmf(const std::string& digits, foundation::CallKey key);
  bool SendInstantMessage(const std::string& destination, const std::string& body);
  std::string GetDialedNumber() const { return m_dialedNumber; }
  std::string GetPressedKeys(dialer::sip::CallId call) const;
  bool IsIdle();
  int GetActiveCallCount();
  bool HasSoundDevices();

  bool IsTransferring(dialer::sip::CallId call) const;
  bool IsDistributing(dialer::sip::CallId call) const;
  bool IsIvr(dialer::sip::CallId call) const;
  bool IsScreenedNoTransfer(dialer::sip::CallId call) const;
  bool IsPlaybackTimeout(dialer::sip::CallId call) const;
  bool IsNoHuman(dialer::sip::CallId call) const;
  std::int32_t SingleLineStatus() const { return m_singleLineStatus; }
  std::int32_t SingleLinePurpose() const { return m_singleLinePurpose; }

  // --- the single line as an outside partner reports it (WM_EXT_CALL_ANSWERED and
  // WM_EXT_CALL_RINGING at the main window) ---
  // The partner saw the single line's call answered: the answer wait stops, the line is
  // connected and the softphone program the dial started is ended.
  void MarkExternalCallAnswered();
  bool IsExternalCallAnswered() const;
  void SetSingleLineStatus(std::int32_t status) { m_singleLineStatus = status; }
  // Mutes or unmutes the desktop softphone's microphone; nothing without that channel.
  void MuteSkypeMicrophone(bool mute);

  // --- playback ---
  // Shows a message box and returns false when the file does not exist.
  bool PlayFile(const PlayRequest& request);
  bool StopPlayback(dialer::sip::CallId call);
  void AddSpeechPlayback(dialer::sip::CallId call);
  bool RemoveSpeechPlayback(dialer::sip::CallId call);

  // --- detection and recording (forwarded to the SIP client) ---
  bool StartVoiceDetection(dialer::sip::CallId call);
  bool FinishVoiceDetection(dialer::sip::CallId call);
  bool StartGreetingEndDetection(dialer::sip::CallId call);
  // The machine message has started; a late beep comes back as WM_VAD_GREETING_END with
  // kGreetingEndLateBeep.
  bool WatchForLateBeep(dialer::sip::CallId call);
  bool StartRecording(dialer::sip::CallId call, const std::string& path);
  bool StopRecording(dialer::sip::CallId call);
  void StartKeyWaitTimer(dialer::sip::CallId call);

  // --- transfer and distribution ---
  void TransferCall(const TransferRequest& request);
  void DistributeCall(const TransferRequest& request);
  void QueueForTransfer(dialer::sip::CallId call);
  void QueueForDistribution(dialer::sip::CallId call);
  void ExecuteTransfer(dialer::sip::CallId call, const std::string& target);
  void ExecuteDistribution(dialer::sip::CallId call, const std::string& target);
  void OnKeyPressed(dialer::sip::CallId call, char key);

  // --- events, handled on the user-interface thread ---
  void OnSipCallState(dialer::sip::CallId call, int state, int statusCode);
  void OnPlaybackProgress(dialer::sip::CallId call, int percent);
  void OnPlaybackEnd(dialer::sip::CallId call);
  void OnVadResult(dialer::sip::CallId call, int result);
  void OnBlindTransferStatus(dialer::sip::CallId call, int statusCode);
  void OnConsultCallStatus(dialer::sip::CallId firstCall, dialer::sip::CallId consultCall,
                           int state, int statusCode);
  void OnWaitTimer(platform::UINT_PTR id);
  void OnTimer(platform::UINT_PTR id);

 private:
  struct SipEvent {
    enum Kind { CallState, Progress, PlaybackEnd, Vad, BlindTransfer, Consult } kind;
    dialer::sip::CallId call = 0;
    dialer::sip::CallId other = 0;
    int a = 0;
    int b = 0;
    std::uint64_t generation = 0;  // PlaybackEnd: the playback that ended
  };

  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam,
                               platform::LPARAM lParam);
  // Queues an event from a SIP thread and wakes the hidden window.
  void Enqueue(const SipEvent& event);
  void DrainEvents();
  void HandleEvent(const SipEvent& event);
  void HandlePlaybackEnd(dialer::sip::CallId call, std::uint64_t generation);
  void ContinuePromptChain(dialer::sip::CallId call);
  bool PlayPrompt(dialer::sip::CallId call, const std::string& path, std::int32_t purpose);
  void HandOver(dialer::sip::CallId call, char key, const std::string& destination);
  void TellAgentTheContact(dialer::sip::CallId call, const std::string& destination);
  // Hands the call to `target`: a consultation call joined with it when three-way calling is on,
  // else a blind transfer. How it went comes back as a queued SIP event.
  void PassCallTo(dialer::sip::CallId call, const std::string& target);
  void FailHandOver(dialer::sip::CallId call);
  void Notify(const EndDecision& decision, dialer::sip::CallId call);
  void Post(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  void ForgetEndedCall(dialer::sip::CallId call);
  void KillCallTimers(dialer::sip::CallId call);
  bool IsSip() const;

  // What the desktop-softphone branch needs of the controller.
  foundation::DialerSettings& Settings() override { return *m_settings; }
  void PostToMainWindow(platform::UINT message, platform::WPARAM wParam,
                        platform::LPARAM lParam) override {
    Post(message, wParam, lParam);
  }
  bool FindTransferDestination(const std::string& key, std::string& destination) override;
  bool PlaySingleLinePrompt(const std::string& path, std::int32_t purpose) override;
  void StopSingleLinePlayback() override { StopPlayback(0); }
  void EndSingleLine() override { EndCall(0); }

  dialer::sip::CSipClient* m_sip = nullptr;
  foundation::TransferRuleList* m_transferRules = nullptr;
  foundation::DialerSettings* m_settings = nullptr;
  WindowRegistry* m_windowRegistry = nullptr;
  foundation::CLockedPtrList* m_transferQueue = nullptr;
  foundation::CLockedPtrList* m_distributionQueue = nullptr;
  CLineTable* m_lineTable = nullptr;

  std::int32_t m_singleLineStatus = LineEnded;
  std::int32_t m_singleLinePurpose = PromptNone;
  bool m_singleLineHangUp = false;
  bool m_singleLinePromptHandled = false;
  std::string m_dialedNumber;
  std::string m_singleLineKeys;
  // The single line through the desktop softphone (connection type other than SIP).
  std::unique_ptr<SoftphoneSessionBranch> m_softphone;

  std::mutex m_speechPlaybackLock;
  std::set<dialer::sip::CallId> m_speechPlaybackCalls;

  std::mutex m_eventLock;  // guards m_events and m_playGeneration
  std::deque<SipEvent> m_events;
  std::map<dialer::sip::CallId, std::uint64_t> m_playGeneration;
  std::uint64_t m_lastGeneration = 0;

  std::uint64_t m_answerTimerCounter = 0;
  platform::HWND m_mainWindow = 0;
  platform::HWND m_hiddenWindow = 0;
  bool m_bound = false;
  std::string m_className;
};

// The singleton, bound to the main window on first use.
CSessionController* GetSessionController(platform::HWND mainWindow);
// The singleton, created unbound when there is none.
CSessionController* GetSessionControllerInstance();
// Shuts the singleton down and deletes it.
void DestroySessionController();

}  // namespace dialer::controller
