// CDlgScheduledCallBacks: the modeless "Scheduled Call Backs" window. It lists the call-backs of a
// range of days, coloured by state (upcoming, missed, finished), adds, edits, deletes and calls
// them, and opens the call-back time range. Its refresh thread watches the day's call-backs and
// hands each mark to this window's thread, which colours the row and brings the window up. After
// every change it restarts that thread and tells the reminder program to reload; it starts the
// reminder when none of this user runs.
//
// The main window creates it hidden (Create), shows it from its call-backs button, calls
// RefreshAndNotifyReminder when a contact window scheduled a call-back, answers WM_CALL_NOW, and
// calls StopRefreshThread before it goes.
#pragma once

#include "dialer/foundation/window_messages.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "dialer/controls/LabelEx.h"
#include "dialer/windows/CallbackGrid.h"
#include "dialer/windows/callback_refresh.h"
#include "dialer/windows/reminder_link.h"
#include "dialer/windows/scheduled_callbacks_model.h"
#include "platform/named_objects.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace dialer {

using foundation::WM_CALL_NOW;

class CDlgScheduledCallBacks : public CDialog {
 public:
  enum : int {
    IDC_DATE_FROM = 1296,
    IDC_DATE_TO = 1297,
    IDC_SEARCH = 1298,
    IDC_CALLBACK_GRID = 1299,
    IDC_EDIT_CALLBACK = 1300,
    IDC_ADD_CALLBACK = 1301,
    IDC_DELETE_CALLBACK = 1302,
    IDC_CALL_NOW = 1303,
    IDC_LEGEND_UPCOMING = 1304,
    IDC_LEGEND_MISSED = 1305,
    IDC_LEGEND_FINISHED = 1306,
    IDC_TIME_RANGE = 1342,
  };
  // Sent to the owner with lParam a ContactRecord* (key = the call-back's uid); non-zero when the
  // call was placed, 0 while a campaign is dialing.

  static constexpr COLORREF kUpcomingColour = RGB(255, 255, 0);
  static constexpr COLORREF kMissedColour = RGB(255, 0, 128);
  static constexpr COLORREF kFinishedColour = RGB(0, 192, 0);

  // `owner` is the main window; `programFolder` the folder the reminder is started from (the
  // program folder when empty).
  explicit CDlgScheduledCallBacks(CWnd* owner, std::string programFolder = {});
  ~CDlgScheduledCallBacks() override;

  // Creates the window hidden; its initialisation searches today, starts the refresh thread and
  // the reminder.
  BOOL Create();

  void RefreshAndNotifyReminder();
  // Stops the refresh thread and waits for it; a later RefreshAndNotifyReminder starts it again.
  void StopRefreshThread();
  void AddRow(const ContactRecord& record);
  // Colours the rows of the call-back (adding it when no row shows it) and brings the window up
  // as the state asks. Runs on the window's thread.
  void MarkRow(CallKey uid, CallbackState state);

  const ScheduledCallbacksModel& Model() const { return m_model; }
  CCallbackGrid& Grid() { return m_grid; }
  bool RefreshThreadRunning() const { return m_refresher && m_refresher->IsRunning(); }

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnDestroy() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void OnSearch();
  void OnAddNew();
  void OnEdit();
  void OnDelete();
  void OnCallNow();
  void OnTimeRange();
  LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
  LRESULT OnMarkRow(WPARAM wParam, LPARAM lParam);
  void CentreOnOwner();
  void BuildHeader();
  void ShowRow(int row);
  void ShowAllRows();
  void Message(const std::string& text);
  void WakeRefresh();
  void WaitForWake(int ms);

  std::string m_programFolder;
  ScheduledCallbacksModel m_model;
  CCallbackGrid m_grid;
  CDateTimeCtrl m_from;
  CDateTimeCtrl m_to;
  controls::CLabelEx m_upcoming;
  controls::CLabelEx m_missed;
  controls::CLabelEx m_finished;
  std::unique_ptr<platform::NamedSemaphore> m_wakeSemaphore;  // "cbwait"
  // Without the named semaphore (no runtime folder) the thread waits on this instead.
  std::mutex m_wakeLock;
  std::condition_variable m_wakeSignal;
  bool m_woken = false;
  std::unique_ptr<CallbackRefresher> m_refresher;
  std::unique_ptr<ReminderLink> m_reminder;
};

}  // namespace dialer
