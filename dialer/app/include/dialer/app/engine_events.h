// EngineEvents: what the main window does with the SIP account's state, the SIP layer's errors,
// the records and statuses the agents send back, and the controller's requests to hand answered
// calls to agents, without a display.
//
// The SIP layer reports registration and errors on its own thread: PostRegistration and
// PostSipError only queue the report and wake the window, which handles it on the user-interface
// thread (HandleMessage; it and the other handlers check that thread with
// platform::AssertWindowThread), so no window is touched from the SIP thread. A registrar that
// keeps refusing (407 or 408) is asked again a bounded number of times with growing pauses, never
// in a tight loop.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "dialer/app/call_control.h"
#include "dialer/app/contact_windows.h"
#include "dialer/foundation/contact_record.h"
#include "platform/messages.h"

namespace foundation {
class ContactList;
class ContactStore;
class DialerSettings;
}  // namespace foundation
namespace dialer::controller {
class CLineTable;
}  // namespace dialer::controller

namespace dialer {

class CallProgress;
class ContactGridModel;
class DialingModel;

// What the events show in the main window.
class EngineEventsView {
 public:
  virtual ~EngineEventsView() = default;
  // Status line 1168: black without mouse effects when connected, red with them otherwise.
  virtual void ShowConnectStatus(const std::string& /*text*/, bool /*connected*/) {}
  virtual void HideStatusCheck() {}
  virtual void ShowStatusCheck() {}
  virtual void ShowStatusCheckError(const std::string& /*text*/) {}
  virtual void RefreshAgentStatuses() {}
  virtual void DoNotCallRequested(const std::string& /*number*/) {}
  virtual void CellChanged(int /*row*/, int /*column*/) {}
};

// How the account registers: again with the same values, or again after re-reading the codecs.
struct SipAccountActions {
  std::function<void()> registerAgain;
  std::function<void()> reRegister;
};

struct EngineEventsShared {
  ContactGridModel* grid = nullptr;
  foundation::ContactList* contacts = nullptr;
  foundation::ContactStore* store = nullptr;
  foundation::DialerSettings* settings = nullptr;
  controller::CLineTable* lines = nullptr;
};

class EngineEvents {
 public:
  static constexpr platform::UINT_PTR kRegisterRetryTimer = platform::UINT_PTR{4} << 40;
  static constexpr int kMaxRegisterRetries = 5;
  static constexpr unsigned kFirstRetryMs = 1000;  // then 2, 4, 8, 16 s
  static constexpr size_t kMaxReportText = 259;

  EngineEvents(platform::HWND window, EngineEventsShared shared, CallControl& calls,
               CallProgress& progress, DialingModel& dialing, ContactWindows& popups,
               EngineEventsView& view, SipAccountActions account);

  // Any thread: queue a report for the user-interface thread.
  void PostRegistration(bool registered, const std::string& text, int code);
  void PostSipError(const std::string& text, CallId call);

  // The agents' messages (WM_AGENT_*), the hand-over requests (WM_DISTRIBUTE_CALL,
  // WM_DISTRIBUTE_QUEUED_CALL, WM_TRANSFER_QUEUED_CALL, WM_TRANSFER_CALL_TO_AGENT) and the queued
  // SIP reports; false for others.
  bool HandleMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                     platform::LRESULT& result);
  // The re-registration timer; false for any other timer.
  bool OnTimer(platform::UINT_PTR id);

  void OnRegistration(bool registered, const std::string& text, int code);
  void OnSipError(const std::string& text, CallId call);
  void DistributeOrTransferCall(CallId call, bool distribute);
  void DrainAgentContacts();
  int RegisterRetries() const { return retries_; }

 private:
  struct Report {
    bool registration = false;
    bool registered = false;
    std::string text;
    int code = 0;
    CallId call = 0;
  };
  void Queue(Report report, platform::UINT message);
  bool TakeReport(Report& report);

  platform::HWND window_;
  EngineEventsShared shared_;
  CallControl& calls_;
  CallProgress& progress_;
  DialingModel& dialing_;
  ContactWindows& popups_;
  EngineEventsView& view_;
  SipAccountActions account_;
  std::mutex reportLock_;
  std::deque<Report> reports_;  // guarded by reportLock_
  int retries_ = 0;
  std::function<void()> pendingRetry_;
};

}  // namespace dialer
