/*
 * Brings SIP registration results and errors to the window thread and acts there on them and on
 * messages about agents. Reports wait in a locked queue while a posted message wakes the window,
 * and HandleMessage passes each to the registration or the error handler. A registration that may
 * be retried arms a timer, whose tick OnTimer turns into the retry. Contacts from agents are
 * copied into the grid, the contact list and the campaign store, and calls meant for agents go to
 * a free one or into a queue.
 */
#include "dialer/app/engine_events.h"

#include "dialer/app/call_progress.h"
#include "dialer/app/call_window_messages.h"
#include "dialer/app/contact_grid_model.h"
#include "dialer/app/dialing_model.h"
#include "dialer/controller/call_messages.h"
#include "dialer/controller/line_table.h"
#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/agent_protocol.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/locked_queues.h"
#include "dialer/foundation/shared_lists.h"
#include "platform/window_thread.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
namespace {

constexpr const char* kLibraryBusyPrefix = "171042";
constexpr int kMismatchCode = 488;

// At most `limit` bytes, not cutting a UTF-8 character in two.
std::string Clip(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  // The cut falls before byte `end`, so that byte must start a character. With "aé" (3 bytes) and
  // a limit of 2, byte 2 continues the é, so `end` steps back to 1 and "a" is returned.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

EngineEvents::EngineEvents(platform::HWND window, EngineEventsShared shared, CallControl& calls,
                           CallProgress& progress, DialingModel& dialing, ContactWindows& popups,
                           EngineEventsView& view, SipAccountActions account)
    : window_(window),
      shared_(shared),
      calls_(calls),
      progress_(progress),
      dialing_(dialing),
      popups_(popups),
      view_(view),
      account_(std::move(account)) {}

// --- reports from the SIP thread -----------------------------------------------------------------

void EngineEvents::Queue(Report report, platform::UINT message) {
  {
    // The report must be queued before its message is posted, or the window thread could wake to
    // an empty queue and leave the report waiting for a later message.
    std::lock_guard<std::mutex> hold(reportLock_);
    reports_.push_back(std::move(report));
  }
  platform::PostMessage(window_, message, 0, 0);
}

bool EngineEvents::TakeReport(Report& report) {
  std::lock_guard<std::mutex> hold(reportLock_);
  if (reports_.empty()) return false;
  report = std::move(reports_.front());
  reports_.pop_front();
  return true;
}

void EngineEvents::PostRegistration(bool registered, const std::string& text, int code) {
  Queue({true, registered, text, code, 0}, WM_SIP_REGISTRATION_REPORT);
}

void EngineEvents::PostSipError(const std::string& text, CallId call) {
  Queue({false, false, text, 0, call}, WM_SIP_ERROR_REPORT);
}

bool EngineEvents::HandleMessage(platform::UINT message, platform::WPARAM, platform::LPARAM l,
                                 platform::LRESULT& result) {
  platform::AssertWindowThread(window_);
  result = 0;
  // The distribute and transfer messages carry the call id in LPARAM. An id of 0 names no call:
  // the message counts as handled and nothing is done.
  const auto call = static_cast<CallId>(l);
  switch (message) {
    case WM_SIP_REGISTRATION_REPORT:
    case WM_SIP_ERROR_REPORT: {
      // Reports are handled in the order they came, one per wake-up message.
      Report report;
      if (!TakeReport(report)) return true;
      if (report.registration) {
        OnRegistration(report.registered, report.text, report.code);
      } else {
        OnSipError(report.text, report.call);
      }
      return true;
    }
    case WM_AGENT_CONTACT_QUEUED: DrainAgentContacts(); return true;
    case WM_AGENT_STATUS_CHANGED: view_.RefreshAgentStatuses(); return true;
    case WM_AGENT_DNC_QUEUED: {
      std::string number;
      // One number is taken per message, unlike the agents' contacts, which are drained in one go.
      if (GetStringQueue()->Pop(number)) view_.DoNotCallRequested(number);
      return true;
    }
    // Both messages take the same path, so a queued call that again finds no free agent goes back
    // into the queue.
    case WM_DISTRIBUTE_CALL:
    case WM_DISTRIBUTE_QUEUED_CALL:
      if (call != 0) DistributeOrTransferCall(call, true);
      return true;
    case WM_TRANSFER_QUEUED_CALL:
    case WM_TRANSFER_CALL_TO_AGENT:
      if (call != 0) DistributeOrTransferCall(call, false);
      return true;
    default: return false;
  }
}

// --- registration --------------------------------------------------------------------------------

void EngineEvents::OnRegistration(bool registered, const std::string& text, int code) {
  platform::AssertWindowThread(window_);
  DialerSettings& s = *shared_.settings;
  if (registered) {
    // Success ends the series of retries: the count starts over, and a retry still waiting is
    // dropped so that it does not register a line that is already up.
    retries_ = 0;
    pendingRetry_ = nullptr;
    platform::KillTimer(window_, kRegisterRetryTimer);
    std::string name = s.GetSipDisplayName();
    if (name.empty()) name = s.GetSipDomain();
    view_.ShowConnectStatus("Connected to " + name, true);
    dialing_.SetEngineReady(true);
    view_.HideStatusCheck();
    return;
  }
  // 407: the credentials were refused, perhaps for the codecs offered; 408: no answer. Either is
  // retried after a pause that doubles each time, and only a few times in a row.
  std::function<void()> retry = code == 407   ? account_.reRegister
                                : code == 408 ? account_.registerAgain
                                              : nullptr;
  if (retry && retries_ < kMaxRegisterRetries) {
    pendingRetry_ = std::move(retry);
    // The shift makes the first pause kFirstRetryMs, the second twice and the third four times as
    // long, as far as kMaxRegisterRetries allows. After that no timer is set until a success
    // clears the count.
    platform::SetTimer(window_, kRegisterRetryTimer, kFirstRetryMs << retries_);
    ++retries_;
  }
  view_.ShowConnectStatus(Clip(text, kMaxReportText), false);
  dialing_.SetEngineReady(false);
}

bool EngineEvents::OnTimer(platform::UINT_PTR id) {
  platform::AssertWindowThread(window_);
  if (id != kRegisterRetryTimer) return false;
  platform::KillTimer(window_, kRegisterRetryTimer);
  // The retry is moved out and the member cleared before the call, so a new retry set up during it
  // would not be wiped out afterwards.
  std::function<void()> retry = std::move(pendingRetry_);
  pendingRetry_ = nullptr;
  if (retry) retry();
  return true;
}

void EngineEvents::OnSipError(const std::string& text, CallId call) {
  platform::AssertWindowThread(window_);
  const std::string shown = Clip(text, kMaxReportText);
  // rfind from position 0 tests only the start of the text. An error that belongs to a call fails
  // that call with kMismatchCode and its text is not shown; an error without a call, or one with
  // the library's busy prefix, goes to the status check instead.
  if (call != 0 && shown.rfind(kLibraryBusyPrefix, 0) != 0) {
    calls_.ReportCallFailed(call, kMismatchCode);
    return;
  }
  view_.ShowStatusCheckError(shown);
}

// --- agents --------------------------------------------------------------------------------------

void EngineEvents::DrainAgentContacts() {
  platform::AssertWindowThread(window_);
  ContactGridModel& grid = *shared_.grid;
  ContactRecord record;
  // One wake-up empties the queue, so further messages posted for the same contacts find nothing
  // left to do.
  while (GetContactQueue()->Pop(record)) {
    ContactRecord shown;
    // The recording path held by the contact's window replaces the one in the agent's record, so
    // the agent's copy cannot overwrite it in the grid, the list or the store.
    if (popups_.GetContact(record.key, shown)) record.recfilepath = shown.recfilepath;
    int row = 0;
    if (grid.FindRowByKey(record.key, row)) {
      // Column 0 is left alone, and columns without a record field are skipped. The view hears
      // only of cells for which SetCellText returns true.
      for (int column = 1; column < grid.GetColumnCount(); ++column) {
        auto field = grid.Columns()[column].field;
        if (field && grid.SetCellText(row, column, record.*field)) view_.CellChanged(row, column);
      }
    }
    // The list is updated even when the grid has no row for this key; the store is written only
    // while it has a campaign.
    shared_.contacts->UpdateFromRecord(record);
    if (shared_.store->HasCampaign()) shared_.store->Update(record);
  }
}

void EngineEvents::DistributeOrTransferCall(CallId call, bool distribute) {
  platform::AssertWindowThread(window_);
  const CallKey key = shared_.lines->GetCallKey(call);
  ContactRecord contact;
  // The contact is looked up before an agent is picked, so a call without a contact takes up no
  // agent and is not queued.
  if (!shared_.contacts->FindByKey(key, contact)) return;
  std::string agent;
  const bool haveAgent = GetAgentList()->PickFreeAgent(agent);
  if (haveAgent) {
    std::string message;
    BuildAgentCallMessage(message, contact, distribute);
    // The contact is sent to the agent before the call itself is handed over.
    calls_.SendInstantMessage(agent, message);
    if (distribute) {
      calls_.DistributeCall(call, agent);
    } else {
      calls_.TransferCall(call, agent);
    }
  } else if (distribute) {
    calls_.QueueForDistribution(call);
  } else {
    calls_.QueueForTransfer(call);
  }
  // Without a free agent a transfer still shows CallTransferring while a distribution shows
  // CallQueued; the contact window gets ContactQueued in both cases.
  const int code = !distribute ? CallTransferring : haveAgent ? CallDistributing : CallQueued;
  progress_.Results().ShowStatus(key, progress_.GetStatusText(code, key));
  popups_.SetCallState(key, !haveAgent   ? ContactQueued
                            : distribute ? ContactDistributing
                                         : ContactTransferring);
}

}  // namespace dialer
