// CSessionController: the single entry point through which the dialer's windows control calls.
// It owns a hidden message window ("TVCCtrlWnd...") that receives its timers and the events the
// SIP layer and the speech-library client address to it, keeps the line table of the calls it
// placed, turns call-state changes into the main window's call messages (2305, 2306, 2307),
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

#include "controller/softphone_session_branch.h"
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "controller/call_end_decision.h"
#include "controller/line_table.h"
#include "foundation/contact_record.h"
#include "platform/messages.h"
#include "sip/sip_types.h"

class CSipClient;
class CLockedPtrList;
class DialerSettings;
class TransferRuleList;
class WindowRegistry;

class CSessionController : private ISoftphoneControllerHost {
 public:
  struct PlayRequest {
    CallId call = 0;  // 0: the single line
    std::string path;
    bool hangUpAfterPlayback = false;
    std::int32_t purpose = PromptNone;
    bool handledByController = false;  // the end continues the prompt chain, unreported
    int senderOption = 0;              // desktop softphone only
  };
  struct TransferRequest {
    CallId call = 0;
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
  void InstallSipCallbacks(SipRegistrationCallback registration);
  void RegisterSipAccount(SipErrorCallback errorCallback);
  void ReRegisterSipAccount(SipErrorCallback errorCallback);

  // --- calls ---
  // Places a SIP call to the cleaned number under `key`. False when no call could be created
  // (no usable account): then no line is added. False for the desktop softphone.
  bool MakeCall(CallKey key, const std::string& number);
  // Hangs the call up (0: every call of the line).
  void EndCall(CallId call);
  bool MuteCall(bool mute, CallId call);
  void SendDtmf(const std::string& digits, CallKey key);
  bool SendInstantMessage(const std::string& destination, const std::string& body);
  std::string GetDialedNumber() const { return m_dialedNumber; }
  std::string GetPressedKeys(CallId call) const;
  bool IsIdle();
  int GetActiveCallCount();
  bool HasSoundDevices();

  bool IsTransferring(CallId call) const;
  bool IsDistributing(CallId call) const;
  bool IsIvr(CallId call) const;
  bool IsScreenedNoTransfer(CallId call) const;
  bool IsPlaybackTimeout(CallId call) const;
  bool IsNoHuman(CallId call) const;
  std::int32_t SingleLineStatus() const { return m_singleLineStatus; }
  std::int32_t SingleLinePurpose() const { return m_singleLinePurpose; }

  // --- playback ---
  // Shows a message box and returns false when the file does not exist.
  bool PlayFile(const PlayRequest& request);
  bool StopPlayback(CallId call);
  void AddSpeechPlayback(CallId call);
  bool RemoveSpeechPlayback(CallId call);

  // --- detection and recording (forwarded to the SIP client) ---
  bool StartVoiceDetection(CallId call);
  bool FinishVoiceDetection(CallId call);
  bool StartGreetingEndDetection(CallId call);
  bool StartRecording(CallId call, const std::string& path);
  bool StopRecording(CallId call);
  void StartKeyWaitTimer(CallId call);

  // --- transfer and distribution ---
  void TransferCall(const TransferRequest& request);
  void DistributeCall(const TransferRequest& request);
  void QueueForTransfer(CallId call);
  void QueueForDistribution(CallId call);
  void ExecuteTransfer(CallId call, const std::string& target);
  void ExecuteDistribution(CallId call, const std::string& target);
  void OnKeyPressed(CallId call, char key);

  // --- events, handled on the user-interface thread ---
  void OnSipCallState(CallId call, int state, int statusCode);
  void OnPlaybackProgress(CallId call, int percent);
  void OnPlaybackEnd(CallId call);
  void OnVadResult(CallId call, int result);
  void OnBlindTransferStatus(CallId call, int statusCode);
  void OnConsultCallStatus(CallId firstCall, CallId consultCall, int state, int statusCode);
  void OnWaitTimer(platform::UINT_PTR id);
  void OnTimer(platform::UINT_PTR id);

 private:
  struct SipEvent {
    enum Kind { CallState, Progress, PlaybackEnd, Vad, BlindTransfer, Consult } kind;
    CallId call = 0;
    CallId other = 0;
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
  void HandlePlaybackEnd(CallId call, std::uint64_t generation);
  void ContinuePromptChain(CallId call);
  bool PlayPrompt(CallId call, const std::string& path, std::int32_t purpose);
  void HandOver(CallId call, char key, const std::string& destination);
  void FailHandOver(CallId call);
  void Notify(const EndDecision& decision, CallId call);
  void Post(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  void ForgetEndedCall(CallId call);
  void KillCallTimers(CallId call);
  bool IsSip() const;

  // What the desktop-softphone branch needs of the controller.
  DialerSettings& Settings() override { return *m_settings; }
  void PostToMainWindow(platform::UINT message, platform::WPARAM wParam,
                        platform::LPARAM lParam) override {
    Post(message, wParam, lParam);
  }
  bool FindTransferDestination(const std::string& key, std::string& destination) override;
  bool PlaySingleLinePrompt(const std::string& path, std::int32_t purpose) override;
  void StopSingleLinePlayback() override { StopPlayback(0); }
  void EndSingleLine() override { EndCall(0); }

  CSipClient* m_sip = nullptr;
  TransferRuleList* m_transferRules = nullptr;
  DialerSettings* m_settings = nullptr;
  WindowRegistry* m_windowRegistry = nullptr;
  CLockedPtrList* m_transferQueue = nullptr;
  CLockedPtrList* m_distributionQueue = nullptr;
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
  std::set<CallId> m_speechPlaybackCalls;

  std::mutex m_eventLock;  // guards m_events and m_playGeneration
  std::deque<SipEvent> m_events;
  std::map<CallId, std::uint64_t> m_playGeneration;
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

// The hidden window's private message that wakes it for queued SIP events.
inline constexpr platform::UINT WM_CONTROLLER_SIP_EVENTS = platform::WM_APP + 0x0120;
// Posted after an ended call's WM_CALL_ENDED, so its reason text is forgotten only after the
// main window has read it.
inline constexpr platform::UINT WM_CONTROLLER_FORGET_CALL = platform::WM_APP + 0x0121;
