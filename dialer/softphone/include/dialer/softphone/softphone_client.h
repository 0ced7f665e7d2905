// CSkypeClient: drives a desktop softphone that runs on the same desktop through its text API.
// Commands go onto the shared SkypeCommandQueue; the softphone's attach replies and notifications
// arrive at the client's hidden window, where the parser turns them into call-table entries and
// messages for the notify window (the controller's hidden window). One client per process.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/messages.h"
#include "platform/waitable.h"

namespace dialer::softphone {

class SkypeCommandQueue;
class CSkypeCallTable;
class SkypeCallInfoList;
class SkypeApiConnection;
struct SkypePortPair;

// A pending conference call's report: code 4 failed, 6 answered (text = partner), 9 the held
// call ended, 10..13 the new call ended with that status, 15 an API error.
using SkypeCallCallback = std::function<void(int code, const std::string& text)>;

// Registers a message name for this process: the same name always gives the same number
// (0xC000 and up).
platform::UINT RegisterSoftphoneMessage(const std::string& name);

// The per-user socket on which the softphone's API listens:
// $XDG_RUNTIME_DIR/tarvix/softphone-api.sock, else /tmp/tarvix-<uid>/softphone-api.sock.
std::string DefaultSoftphoneApiSocketPath();

// lParam of the API's data message, foundation::WM_COPYDATA (wParam is the sending API window).
struct CopyData {
  platform::UINT_PTR dwData = 0;
  platform::UINT cbData = 0;
  const void* lpData = nullptr;
};

class CSkypeClient {
 public:
  CSkypeClient();
  ~CSkypeClient();
  CSkypeClient(const CSkypeClient&) = delete;
  CSkypeClient& operator=(const CSkypeClient&) = delete;

  // Where Attach looks for the softphone's API (before Attach; the default above otherwise). An
  // empty path attaches the window without connecting: commands then stay on the queue.
  void SetApiSocketPath(const std::string& path) { apiSocketPath_ = path; }

  bool Attach(platform::HWND notifyWindow, bool flag);
  void Close();
  // Before every dial, on the user-interface thread (the call table's): hangs up and forgets
  // every call.
  void ResetCallState();
  void StartWindowAutomation();
  void HangUpAll(bool sendKeys);
  bool SetMute(bool on);
  bool ConferenceCall(const std::string& target, SkypeCallCallback callback);
  void SetTransferInProgress(bool on) { transferInProgress_ = on; }

  // Commands.
  bool PlaceCall(const std::string& target);
  void Redial();
  bool HoldCall(const std::string& id);
  void QueryCallStatus(const std::string& id);
  void QueryCallType(const std::string& id);
  void QueryCallPartner(const std::string& id);
  void QueryCallTarget(const std::string& id);
  void QueryConferenceCount(const std::string& id);
  void QueryConferenceParticipant(const std::string& id, const std::string& n);
  void QueryCallVideo(const std::string& id);
  void QueryUserFullName(const std::string& handle);
  void SearchActiveCalls();
  void RouteCallAudio(const std::string& id);

  // The hidden window's procedure and the timers' procedure.
  platform::LRESULT SkypeClientWindowProc(platform::HWND window, platform::UINT message,
                                          platform::WPARAM wParam, platform::LPARAM lParam);
  void SkypeClientTimerProc(platform::UINT_PTR timerId);
  void ParseNotification(const std::string& text);

  // Window automation (see window_automation.h for the helpers).
  void SendHangUpKeys();

  static constexpr platform::UINT_PTR kKeepAliveTimer = 1;
  static constexpr platform::UINT_PTR kStatusPollTimer = 2;
  static constexpr platform::UINT_PTR kActiveCallsTimer = 3;

  // State the controller and the tests read.
  platform::HWND Window() const { return window_; }
  platform::HWND NotifyWindow() const { return notifyWindow_; }
  platform::HWND ApiWindow() const { return apiWindow_; }
  platform::UINT AttachMessage() const { return attachMessage_; }
  platform::UINT DiscoverMessage() const { return discoverMessage_; }
  int ConnectionStatus() const { return connectionStatus_; }
  bool StatusPolling() const { return statusPolling_; }
  bool RedialOnMissed() const { return redialOnMissed_; }
  void SetStatusPolling(bool on) { statusPolling_ = on; }
  void SetRedialOnMissed(bool on) { redialOnMissed_ = on; }
  int MissedKeepAlives() const { return missedKeepAlives_; }
  bool PongReceived() const { return pongReceived_; }
  const std::string& CurrentUserHandle() const { return currentUserHandle_; }
  const std::string& VersionText() const { return versionText_; }
  const std::string& LastPlacedId() const { return lastPlacedId_; }
  const std::string& LastEndedId() const { return lastEndedId_; }
  const std::string& DurationText() const { return durationText_; }
  const std::string& RoutedCalls() const { return routedCalls_; }
  const std::string& ConferenceParticipant(int n) const {
    return n == 0 ? participant0_ : participant1_;
  }
  bool Incoming() const { return incoming_; }
  int RunningVideoStreams() const { return videoStreams_; }
  void SetCurrentCallId(const std::string& id) { currentCallId_ = id; }
  unsigned long SoftphoneMainWindow() const { return softphoneWindow_; }
  bool SoftphoneWindowFound() const { return softphoneWindowFound_; }

 private:
  void OnAttached();
  void Post(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) const;
  void Push(const std::string& text);
  void OnCallNotification(const std::string& rest);
  void OnCallStatus(const std::string& id, const std::string& value);
  void OnPendingCallStatus(const std::string& id, int index);
  void OnError(int code);
  void ApplyVersion(const std::string& version);
  void QueryCallDetails(const std::string& id);
  void RestartTimer(platform::UINT_PTR id, platform::UINT periodMs);
  void StopTimer(platform::UINT_PTR id);
  void AppendCallId(const std::string& id);

  // Shared objects.
  SkypeCommandQueue* queue_;
  CSkypeCallTable* table_;
  SkypeCallInfoList* infoList_;
  SkypePortPair* ports_;
  std::atomic<int32_t>* attachState_;
  std::string routedCalls_;

  // Window.
  std::string className_;
  platform::HWND window_ = 0;
  platform::HWND notifyWindow_ = 0;
  platform::HWND apiWindow_ = 0;
  platform::UINT attachMessage_ = 0;
  platform::UINT discoverMessage_ = 0;
  std::string apiSocketPath_;
  std::unique_ptr<SkypeApiConnection> connection_;

  // Connection.
  bool windowCreated_ = false;
  bool pongReceived_ = false;
  int missedKeepAlives_ = 0;
  int connectionStatus_ = 0;
  bool statusPolling_ = false;
  bool redialOnMissed_ = false;
  bool timerRunning_[4] = {};

  // Conference-call state.
  std::string currentCallId_;
  std::string newCallId_;
  std::string lastPlacedId_;
  std::string lastTarget_;
  bool transferInProgress_ = false;
  bool conferenceError_ = false;
  SkypeCallCallback pendingCallback_;
  platform::Event callPlaced_{false};
  platform::Event callHeld_{false};

  // Last-notification records.
  std::string currentUserHandle_;
  std::string versionText_;
  std::string lastEndedId_;
  std::string durationText_ = "0";
  std::string lastPartner_;
  std::string participant0_;
  std::string participant1_;
  bool incoming_ = false;
  int videoStreams_ = 0;
  std::string lastCallsList_;

  // Window automation.
  unsigned long softphoneWindow_ = 0;  // the X11 window id of the softphone's main window
  std::atomic<bool> softphoneWindowFound_{false};
  std::thread automationThread_;
  friend int SkypeWindowAutomation(CSkypeClient* client);
};

CSkypeClient* GetSkypeClient(platform::HWND notifyWindow, bool flag);
CSkypeClient* GetSkypeClientInstance();
void DestroySkypeClient();

}  // namespace dialer::softphone
