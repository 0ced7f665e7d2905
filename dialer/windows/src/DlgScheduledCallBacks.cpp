/*
 * Shows scheduled call-backs for a date range and lets the user add, edit, delete or call them.
 * The model holds the rows and their states, the grid only displays them, and the call-back store
 * is the lasting copy. A background refresher queries the store and posts its marks to the window,
 * so the model and grid are changed on the window's own thread. Handlers that change the store
 * finish with RefreshAndNotifyReminder, which restarts the refresher and tells the reminder to
 * reload.
 */
#include "dialer/windows/DlgScheduledCallBacks.h"

#include <chrono>
#include <ctime>

#include <wx/display.h>
#include <wx/window.h>

#include "dialer/foundation/callback_store.h"
#include "dialer/foundation/callback_time_range.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DialogCallbackTimeRange.h"
#include "dialer/windows/DlgScheduleCallBack.h"
#include "dialer/windows/ShowByItself.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "ui/ddx.h"

namespace dialer {

using namespace foundation;
namespace {

constexpr const char* kCaption = "Tarvix Auto Dialer";

const DialogTemplate kTemplate{
    "Scheduled Call Backs",
    620,
    241,
    WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
    0,
    {
        {DlgItemKind::Static, IDC_STATIC, "Date From", 7, 10, 40, 10},
        {DlgItemKind::DateTime, CDlgScheduledCallBacks::IDC_DATE_FROM, "", 48, 7, 80, 15,
         WS_TABSTOP},
        {DlgItemKind::Static, IDC_STATIC, "To", 136, 10, 14, 10},
        {DlgItemKind::DateTime, CDlgScheduledCallBacks::IDC_DATE_TO, "", 152, 7, 80, 15,
         WS_TABSTOP},
        {DlgItemKind::Button, CDlgScheduledCallBacks::IDC_SEARCH, "Search", 240, 7, 50, 15,
         WS_TABSTOP},
        {DlgItemKind::Button, CDlgScheduledCallBacks::IDC_ADD_CALLBACK, "Add New", 314, 7, 52, 15,
         WS_TABSTOP},
        {DlgItemKind::Button, CDlgScheduledCallBacks::IDC_EDIT_CALLBACK, "Edit", 370, 7, 48, 15,
         WS_TABSTOP},
        {DlgItemKind::Button, CDlgScheduledCallBacks::IDC_DELETE_CALLBACK, "Delete", 422, 7, 48, 15,
         WS_TABSTOP},
        {DlgItemKind::Button, CDlgScheduledCallBacks::IDC_CALL_NOW, "Call Now", 474, 7, 52, 15,
         WS_TABSTOP},
        {DlgItemKind::Custom, CDlgScheduledCallBacks::IDC_CALLBACK_GRID, "CallBacksList", 7, 28,
         606, 186, WS_TABSTOP},
        {DlgItemKind::Static, CDlgScheduledCallBacks::IDC_LEGEND_UPCOMING, "Upcoming", 7, 221, 60,
         13},
        {DlgItemKind::Static, CDlgScheduledCallBacks::IDC_LEGEND_MISSED, "Missed", 72, 221, 60, 13},
        {DlgItemKind::Static, CDlgScheduledCallBacks::IDC_LEGEND_FINISHED, "Finished", 137, 221, 60,
         13},
        {DlgItemKind::Button, CDlgScheduledCallBacks::IDC_TIME_RANGE, "Callbacks Time Range", 521,
         220, 92, 15, WS_TABSTOP},
    }};

// The fallback 0 is not meant as a visible colour: ShowRow passes a separate flag that is false
// for CallbackState::None.
COLORREF StateColour(CallbackState state) {
  switch (state) {
    case CallbackState::Upcoming: return CDlgScheduledCallBacks::kUpcomingColour;
    case CallbackState::Missed: return CDlgScheduledCallBacks::kMissedColour;
    case CallbackState::Finished: return CDlgScheduledCallBacks::kFinishedColour;
    default: return 0;
  }
}

// The columns of the day's rows that the refresh thread looks at.
bool QueryDayCallbacks(std::time_t day, std::vector<DayCallback>& out) {
  CppSQLite3Table table;
  if (!GetCallbackStore()->QueryDay(table, day)) return false;
  // Cleared only after the query has succeeded, so a failed query leaves the caller's rows as they
  // were.
  out.clear();
  for (int r = 0; r < table.numRows(); ++r) {
    table.setRow(r);
    // Field 20 is the highest one read below, so a row needs at least 21 fields.
    if (table.numFields() < 21) continue;
    out.push_back({static_cast<CallKey>(table.getIntField(0)), table.getStringField(2),
                   table.getStringField(20)});
  }
  return true;
}

}  // namespace

// Centred on the main window, but never partly off the screen (a hidden or small owner would
// otherwise push the wide window over the edge).
void CDlgScheduledCallBacks::CentreOnOwner() {
  CenterWindow(m_pParentWnd);
  wxWindow* window = GetWx();
  if (!window) return;
  int display = wxDisplay::GetFromWindow(window);
  // A window that lies on no display is measured against the first one.
  wxRect area =
      wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  CRect rect;
  GetWindowRect(&rect);
  // GetRight() is the last pixel inside the area, hence the + 1. With an area of 0 to 1919 and a
  // window 800 wide, the largest x is 1919 - 800 + 1 = 1120, so a left edge at 1500 moves to 1120.
  // For a window 2000 wide the limit is -80, and the outer max keeps the left edge at 0. The line
  // below treats the top edge the same way.
  int x = std::max(area.x, std::min(rect.left, area.GetRight() - rect.Width() + 1));
  int y = std::max(area.y, std::min(rect.top, area.GetBottom() - rect.Height() + 1));
  window->Move(x, y);
}

CDlgScheduledCallBacks::CDlgScheduledCallBacks(CWnd* owner, std::string programFolder)
    : CDialog(&kTemplate, owner),
      m_programFolder(programFolder.empty() ? platform::GetExeFolder() : std::move(programFolder)) {
  MapCommand(IDC_SEARCH, &CDlgScheduledCallBacks::OnSearch);
  MapCommand(IDC_ADD_CALLBACK, &CDlgScheduledCallBacks::OnAddNew);
  MapCommand(IDC_EDIT_CALLBACK, &CDlgScheduledCallBacks::OnEdit);
  MapCommand(IDC_DELETE_CALLBACK, &CDlgScheduledCallBacks::OnDelete);
  MapCommand(IDC_CALL_NOW, &CDlgScheduledCallBacks::OnCallNow);
  MapCommand(IDC_TIME_RANGE, &CDlgScheduledCallBacks::OnTimeRange);
  MapMessage(foundation::WM_GRID_CLICK, &CDlgScheduledCallBacks::OnGridClick);
  // A right click goes to the same handler as a left click, so it selects the row too.
  MapMessage(foundation::WM_GRID_RCLICK, &CDlgScheduledCallBacks::OnGridClick);
  MapMessage(WM_MARK_ROW, &CDlgScheduledCallBacks::OnMarkRow);
}

CDlgScheduledCallBacks::~CDlgScheduledCallBacks() {
  // The refresher's hooks use this object, so the thread has to stop before the window and the
  // members go away.
  StopRefreshThread();
  DestroyWindow();
}

BOOL CDlgScheduledCallBacks::Create() {
  return CDialog::Create(&kTemplate, m_pParentWnd);
}

void CDlgScheduledCallBacks::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DATE_FROM, m_from);
  DDX_Control(pDX, IDC_DATE_TO, m_to);
  DDX_Control(pDX, IDC_CALLBACK_GRID, m_grid);
  DDX_Control(pDX, IDC_LEGEND_UPCOMING, m_upcoming);
  DDX_Control(pDX, IDC_LEGEND_MISSED, m_missed);
  DDX_Control(pDX, IDC_LEGEND_FINISHED, m_finished);
}

BOOL CDlgScheduledCallBacks::OnInitDialog() {
  CDialog::OnInitDialog();
  // The legend uses the same colour constants as StateColour, which keeps it in step with the
  // rows.
  const std::pair<controls::CLabelEx*, COLORREF> legends[] = {
      {&m_upcoming, kUpcomingColour}, {&m_missed, kMissedColour}, {&m_finished, kFinishedColour}};
  for (auto [label, colour] : legends) {
    label->m_bCenter = TRUE;
    label->m_bTracking = FALSE;
    label->SetBorder(TRUE, colour);
    label->SetFillColor(colour);
    label->SetHighlightOnHover(FALSE);
    label->SetUnderlineOnHover(FALSE);
  }
  std::time_t now = std::time(nullptr);
  m_from.SetTime(now);
  m_to.SetTime(now);
  // Reads the two dates set just above and fills the model before the refresher starts; otherwise
  // early marks would find no rows and MarkRow would fetch them from the store one by one.
  OnSearch();
  CentreOnOwner();

  // Starts at 0 with a maximum of 1, so several wakes before the next wait count as one. If it
  // cannot be created, WaitForWake and WakeRefresh fall back to the condition variable.
  if (!m_wakeSemaphore) m_wakeSemaphore = platform::NamedSemaphore::Create("cbwait", 0, 1);
  CallbackRefresher::Hooks hooks;
  hooks.now = [] { return std::time(nullptr); };
  hooks.queryDay = QueryDayCallbacks;
  // Read whenever the hook is called, not captured here, so a range changed later is picked up.
  hooks.readRange = [] { return ReadTimeRange(*GetCallbackTimeRange()); };
  platform::HWND window = GetSafeHwnd();
  // Runs for the refresher, so it captures just the window handle and posts the mark: uid in
  // WPARAM, state in LPARAM. Posting does not wait for the window's thread, and OnMarkRow unpacks
  // the two values there.
  hooks.mark = [window](const CallbackMark& mark) {
    platform::PostMessage(window, WM_MARK_ROW, mark.uid, static_cast<LPARAM>(mark.state));
  };
  hooks.wait = [this](int ms) { WaitForWake(ms); };
  hooks.wake = [this] { WakeRefresh(); };
  m_refresher = std::make_unique<CallbackRefresher>(std::move(hooks));
  m_refresher->Start();

  m_reminder = std::make_unique<ReminderLink>(m_programFolder);
  m_reminder->EnsureRunning();  // a reminder that does not start is not this window's concern
  return TRUE;
}

// Sleeps for up to ms milliseconds or until WakeRefresh is called.
void CDlgScheduledCallBacks::WaitForWake(int ms) {
  if (m_wakeSemaphore) {
    m_wakeSemaphore->WaitFor(std::chrono::milliseconds(ms));
    return;
  }
  std::unique_lock hold(m_wakeLock);
  // The predicate ignores spurious wake-ups and also catches a wake that came before the wait
  // began; in that case the call returns at once. Resetting the flag afterwards uses that wake up.
  m_wakeSignal.wait_for(hold, std::chrono::milliseconds(ms), [this] { return m_woken; });
  m_woken = false;
}

void CDlgScheduledCallBacks::WakeRefresh() {
  if (m_wakeSemaphore) {
    m_wakeSemaphore->Release(1);
    return;
  }
  std::lock_guard hold(m_wakeLock);
  m_woken = true;
  m_wakeSignal.notify_all();
}

// Called from the destructor, OnDestroy and each restart, so it must cope with a refresher that
// was never created or has already stopped.
void CDlgScheduledCallBacks::StopRefreshThread() {
  if (m_refresher) m_refresher->Stop();
  // A wake the thread did not take would cut the next thread's first wait short.
  if (m_wakeSemaphore) m_wakeSemaphore->WaitFor(std::chrono::milliseconds(0));
  std::lock_guard hold(m_wakeLock);
  m_woken = false;
}

// Call this after the store has been changed, because the restarted refresher queries the store
// again. Both pointers are null until OnInitDialog has created their objects.
void CDlgScheduledCallBacks::RefreshAndNotifyReminder() {
  StopRefreshThread();
  if (m_refresher) m_refresher->Start();
  if (m_reminder) m_reminder->NotifyReload();
}

// The refresher keeps running while the window is hidden, which is how MarkRow can bring the
// window back.
void CDlgScheduledCallBacks::OnCancel() {
  ShowWindow(SW_HIDE);  // closing only hides the window; the main window owns its life
}

// Stops the thread while the window handle it posts to still exists.
void CDlgScheduledCallBacks::OnDestroy() {
  StopRefreshThread();
  CDialog::OnDestroy();
}

// Runs on each search, so a change to the column settings shows up with the next search.
void CDlgScheduledCallBacks::BuildHeader() {
  DialerSettings* settings = GetSettings();
  m_model.SetupColumns(settings->customize, settings->GetDisplayFields());
  std::vector<CCallbackGrid::Column> columns;
  for (const CallbackColumn& column : m_model.Columns())
    columns.push_back({column.title, column.width});
  m_grid.SetColumns(columns);
}

// The row must exist in the model, and the grid's row count must already include it.
void CDlgScheduledCallBacks::ShowRow(int row) {
  std::vector<std::string> texts;
  for (int c = 0; c < static_cast<int>(m_model.Columns().size()); ++c)
    texts.push_back(m_model.CellText(row, c));
  CallbackState state = m_model.RowAt(row).state;
  m_grid.SetRow(row, texts, state != CallbackState::None, StateColour(state));
}

void CDlgScheduledCallBacks::ShowAllRows() {
  m_grid.SetRowCount(m_model.RowCount());
  for (int r = 0; r < m_model.RowCount(); ++r) ShowRow(r);
}

// Takes the row index from the model, then enlarges the grid before filling that row.
void CDlgScheduledCallBacks::AddRow(const ContactRecord& record) {
  int row = m_model.AddRow(record, std::time(nullptr));
  m_grid.SetRowCount(m_model.RowCount());
  ShowRow(row);
}

// Rebuilds the list from the store. If the query fails, the grid ends up empty, since the model
// was cleared first.
void CDlgScheduledCallBacks::OnSearch() {
  m_model.Clear();
  BuildHeader();
  std::time_t from = m_from.GetTimeT();
  std::time_t to = m_to.GetTimeT();
  CppSQLite3Query query;
  if (GetCallbackStore()->QueryRange(query, from, to)) {
    // Taken once, so the rows of one search are judged against the same moment.
    std::time_t now = std::time(nullptr);
    for (; !query.eof(); query.nextRow()) {
      ContactRecord record;
      CallbackStore::ReadRow(query, record);
      m_model.AddRow(record, now);
    }
  }
  ShowAllRows();
}

// Applies one mark to the model and redraws the rows it reports. If it reports none, the call-back
// is not in the list, for example because it was added after the last search: it is then read from
// the store and added, and the method returns without showing the window.
void CDlgScheduledCallBacks::MarkRow(CallKey uid, CallbackState state) {
  ScheduledCallbacksModel::MarkResult result = m_model.Mark(uid, state, IsWindowVisible());
  for (int row : result.rows) ShowRow(row);
  if (result.rows.empty()) {
    ContactRecord record;
    if (GetCallbackStore()->GetByUid(static_cast<int>(uid), record)) AddRow(record);
    return;
  }
  if (result.showWindow) {
    CentreOnOwner();
    ShowByItself(*this);
  }
}

// Unpacks the values in the order in which the mark hook packed them.
LRESULT CDlgScheduledCallBacks::OnMarkRow(WPARAM wParam, LPARAM lParam) {
  MarkRow(static_cast<CallKey>(wParam), static_cast<CallbackState>(lParam));
  return 0;
}

LRESULT CDlgScheduledCallBacks::OnGridClick(WPARAM wParam, LPARAM) {
  m_model.Select(static_cast<int>(wParam) - 1);  // grid row 1 is the first call-back
  return 0;
}

void CDlgScheduledCallBacks::Message(const std::string& text) {
  platform::ShowMessageBox(kCaption, text, platform::MB_OK, GetSafeHwnd());
}

void CDlgScheduledCallBacks::OnAddNew() {
  ContactRecord record;
  std::string display;
  CDlgScheduleCallBack dialog(&record, &display, TRUE, this);
  if (dialog.DoModal() != IDOK) return;
  // The dialog gave the record the uid of the new row: show that row exactly as stored.
  ContactRecord stored;
  // Should the row not be readable, nothing is added to the list, but the refresher and reminder
  // are still told.
  if (GetCallbackStore()->GetByUid(static_cast<int>(record.key), stored)) AddRow(stored);
  RefreshAndNotifyReminder();
}

void CDlgScheduledCallBacks::OnEdit() {
  int row = m_model.SelectedRow();
  if (row < 0) {
    Message("Please select the record which you want to edit!");
    return;
  }
  // The dialog works on a copy, so the model's row stays unchanged unless the dialog returns IDOK.
  ContactRecord record = m_model.RowAt(row).record;
  std::string display;
  CDlgScheduleCallBack dialog(&record, &display, FALSE, this);
  if (dialog.DoModal() != IDOK) return;
  m_model.ReplaceRow(row, record, std::time(nullptr));
  ShowRow(row);
  RefreshAndNotifyReminder();
}

void CDlgScheduledCallBacks::OnDelete() {
  if (m_model.RowCount() == 0) return;
  int row = m_model.SelectedRow();
  if (row < 0) {
    Message("Please select the record which you want to delete!");
    return;
  }
  if (platform::ShowMessageBox(kCaption, "Are you sure you want to delete the selected item?",
                               platform::MB_YESNO, GetSafeHwnd()) != platform::IDYES)
    return;
  // Read before DeleteRow, which removes the record that holds it.
  CallKey uid = m_model.RowAt(row).record.key;
  m_model.DeleteRow(row);
  // The rows below the deleted one move up: with five rows, deleting index 2 turns 3 and 4 into 2
  // and 3, so the whole grid is drawn again.
  ShowAllRows();
  GetCallbackStore()->Delete(static_cast<int>(uid));
  RefreshAndNotifyReminder();
}

void CDlgScheduledCallBacks::OnCallNow() {
  if (m_model.RowCount() == 0) return;
  int row = m_model.SelectedRow();
  if (row < 0) {
    Message("Please select the record which you want to call now!");
    return;
  }
  ContactRecord record = m_model.RowAt(row).record;
  CWnd* owner = m_pParentWnd;
  // SendMessage returns only after the owner has handled the message, so the pointer to the local
  // record is valid during the call; the owner must not keep it. A result of 0 means no call was
  // placed, and a missing owner is treated the same way.
  LRESULT placed = owner ? platform::SendMessage(owner->GetSafeHwnd(), WM_CALL_NOW, 0,
                                                 reinterpret_cast<LPARAM>(&record))
                         : 0;
  if (placed == 0) {
    Message(
        "The call campaign is still inprogress! You need to stop it before you call back this "
        "phone.");
    return;
  }
  // One string goes to both the model and the store, so the shown and the stored start time agree.
  std::string callStart = FormatLocal(std::time(nullptr), "%Y-%m-%d %H:%M:%S");
  m_model.SetCalled(row, callStart);
  ShowRow(row);
  GetCallbackStore()->SetCallStart(static_cast<int>(record.key), callStart);
  RefreshAndNotifyReminder();
}

void CDlgScheduledCallBacks::OnTimeRange() {
  CDialogCallbackTimeRange dialog(this);
  dialog.DoModal();
}

}  // namespace dialer
