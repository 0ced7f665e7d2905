/*
 * Ties the watch to the real clock, database, time range file and processes. OnInitDialog builds
 * everything the hooks use and starts the watch thread last; the hooks then run on that thread,
 * while window messages start, restart and stop it. Whatever the hooks touch must therefore
 * outlive the thread, which is why OnDestroy joins it before it releases anything.
 */
#include "reminder_window.h"

#include <pthread.h>

#include <chrono>
#include <cstring>

#include "autostart.h"
#include "dialer/foundation/callback_store.h"
#include "dialer/foundation/callback_time_range.h"
#include "dialer/foundation/reminder_start.h"
#include "dialer/foundation/window_messages.h"
#include "platform/folders.h"
#include "platform/processes.h"

using namespace foundation;

namespace norbrel {
namespace {

// Serves both to look for a running dialer and to build the path to start, so the two cannot drift
// apart.
constexpr const char* kDialerProgram = "TarvixDialer";

}  // namespace

CNorbrelDlg::CNorbrelDlg(std::string ownFolder) : ownFolder_(std::move(ownFolder)) {}

CNorbrelDlg::~CNorbrelDlg() {
  // Does nothing when WM_CLOSE has already cleaned up, since hwnd_ is 0 by then. Otherwise it
  // joins the thread, as destroying a joinable std::thread would end the program.
  OnDestroy();
}

bool CNorbrelDlg::OnInitDialog() {
  hwnd_ = platform::CreateMessageWindow(
      [this](platform::HWND, platform::UINT message, platform::WPARAM wParam,
             platform::LPARAM lParam) { return WindowProc(message, wParam, lParam); });
  if (hwnd_ == 0) return false;

  dataFolder_ = platform::GetUserDataFolder();
  // Without the database there is nothing to watch; the program stays so the dialer finds it,
  // and a database the dialer creates later is opened at the next reload.
  CallbackStore::Instance()->OpenReadOnly(dataFolder_ + "callbacks.db");
  // The count starts at 0, so the watch's wait lasts its full period unless StopWatchThread
  // releases the semaphore.
  wakeUp_ = platform::NamedSemaphore::Create("cbreminder", 0, 1);
  RegisterAutoStartEntry();

  handleMapping_ = platform::FileMapping::Create("KESTRUNE", 4);
  if (handleMapping_ && handleMapping_->Size() >= 4) {
    // Copied through a 32-bit value to fill exactly the four bytes of the mapping.
    const uint32_t value = hwnd_;
    std::memcpy(handleMapping_->Data(), &value, sizeof value);
  }

  GetCallbackTimeRange()->SetFile(dataFolder_ + "cbtrange.xml");

  WatchHooks hooks;
  hooks.now = [] { return std::time(nullptr); };
  hooks.readRange = [] {
    CallbackTimeRange* range = GetCallbackTimeRange();
    range->Load();  // from the document loaded at start
    TimeRangeValues values;
    values.enabled = range->enabled;
    values.weekdays = range->GetWeekdays();
    values.start = range->GetStartTime();
    values.end = range->GetEndTime();
    return values;
  };
  hooks.queryDay = [this](std::time_t when, DayTable& rows) { return QueryDay(when, rows); };
  hooks.dialerRunning = [] {
    int pid = 0;
    return platform::FindProcessByExeName(kDialerProgram, pid);
  };
  hooks.startDialer = [this] {
    platform::StartProgram({ownFolder_ + kDialerProgram, foundation::kStartedByReminder});
  };
  hooks.wait = [this](int ms) {
    if (wakeUp_) {
      wakeUp_->WaitFor(std::chrono::milliseconds(ms));
    } else {
      // Without the semaphore nothing can cut the wait short, so a stop takes effect only when the
      // sleep ends.
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
  };
  watch_ = std::make_unique<CallbackWatch>(std::move(hooks));
  platform::AllowMessageFromOtherProcesses(WM_RELOAD_CALLBACKS);
  StartWatchThread();
  return true;
}

bool CNorbrelDlg::QueryDay(std::time_t when, DayTable& rows) {
  CallbackStore* store = CallbackStore::Instance();
  // Tried again at every query while the table is missing, that is at a change of day and at each
  // restart of the thread.
  if (!store->HasTable()) store->OpenReadOnly(dataFolder_ + "callbacks.db");
  CppSQLite3Table table;
  if (!store->QueryDay(table, when)) return false;
  rows.clear();
  for (int r = 0; r < table.numRows(); ++r) {
    table.setRow(r);
    std::vector<std::string> row;
    for (int c = 0; c < table.numFields(); ++c) row.push_back(table.getStringField(c));
    rows.push_back(std::move(row));
  }
  return true;
}

void CNorbrelDlg::RegisterAutoStartEntry() {
  // The result is not checked: the reminder runs on even when the entry cannot be written.
  RegisterAutoStart(ownFolder_ + "Norbrel");
}

void CNorbrelDlg::StartWatchThread() {
  // Must precede the new thread: a request left over from the last stop would end it after one
  // pass.
  watch_->ClearStopRequest();
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "CallbackWatch");
    watch_->Run();
  });
}

// The thread is asked to stop and woken; it ends after its current step. It is never killed,
// so it cannot leave the database locked or find the store gone.
void CNorbrelDlg::StopWatchThread() {
  if (!thread_.joinable()) return;
  watch_->RequestStop();
  // The request is set before the release, so the woken thread finds it when it checks after the
  // wait.
  if (wakeUp_) wakeUp_->Release(1);
  thread_.join();
}

void CNorbrelDlg::RestartWatchThread() {
  // The new Run queries the day afresh, which is how changed rows reach the watch. watch_ itself
  // is kept, and with it the first-pass flag, so a reload does not let another overdue row
  // through.
  StopWatchThread();
  StartWatchThread();
}

platform::LRESULT CNorbrelDlg::WindowProc(platform::UINT message, platform::WPARAM,
                                          platform::LPARAM) {
  switch (message) {
    case WM_RELOAD_CALLBACKS: RestartWatchThread(); return 0;
    case platform::WM_CLOSE:
      OnDestroy();
      platform::PostQuitMessage(0);
      return 0;
    default: return 0;
  }
}

void CNorbrelDlg::OnDestroy() {
  if (hwnd_ == 0) return;
  // The join comes first because the thread uses the semaphore, the store and the time range
  // released below.
  StopWatchThread();
  handleMapping_.reset();
  wakeUp_.reset();
  platform::DestroyMessageWindow(hwnd_);
  hwnd_ = 0;
  DestroyCallbackStore();
  DestroyCallbackTimeRange();
}

}  // namespace norbrel
