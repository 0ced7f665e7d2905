/*
 * Lets the user choose the weekdays and the time of day in which callbacks are allowed, and keeps
 * the choice in the shared callback time range. OnInitDialog fills the controls from a snapshot of
 * that range. The two time pickers write their change into the range as soon as it is made, while
 * the weekdays and the enable box are read in OnOK, which then saves the whole range.
 */
#include "dialer/windows/DialogCallbackTimeRange.h"

#include <ctime>

#include "dialer/foundation/callback_time_range.h"
#include "dialer/windows/callback_times.h"
#include "ui/ddx.h"

namespace dialer {

using namespace foundation;
namespace {

// The weekday boxes from IDC_MONDAY on, with the digit each stands for (0 = Sunday).
constexpr char kWeekdayDigits[7] = {'1', '2', '3', '4', '5', '6', '0'};

// The weekday boxes carry consecutive ids in the order of kWeekdayDigits, Monday first and Sunday
// last, because OnInitDialog and OnOK reach them as IDC_MONDAY + i. A box moved in this order
// needs its digit moved too.
const DialogTemplate kTemplate{
    "Setup Callbacks Time Range",
    219,
    182,
    WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    0,
    {
        {DlgItemKind::CheckBox, CDialogCallbackTimeRange::IDC_ENABLE_RANGE,
         "Enable callbacks during the following time range", 10, 10, 200, 12, WS_TABSTOP},
        {DlgItemKind::GroupBox, IDC_STATIC, "Weekdays", 10, 28, 199, 66},
        {DlgItemKind::CheckBox, 1343, "Monday", 20, 40, 80, 12, WS_TABSTOP},
        {DlgItemKind::CheckBox, 1344, "Tuesday", 20, 54, 80, 12, WS_TABSTOP},
        {DlgItemKind::CheckBox, 1345, "Wednesday", 20, 68, 80, 12, WS_TABSTOP},
        {DlgItemKind::CheckBox, 1346, "Thursday", 110, 40, 80, 12, WS_TABSTOP},
        {DlgItemKind::CheckBox, 1347, "Friday", 110, 54, 80, 12, WS_TABSTOP},
        {DlgItemKind::CheckBox, 1348, "Saturday", 110, 68, 80, 12, WS_TABSTOP},
        {DlgItemKind::CheckBox, 1349, "Sunday", 20, 80, 80, 12, WS_TABSTOP},
        {DlgItemKind::GroupBox, IDC_STATIC, "Time of day", 10, 100, 199, 52},
        {DlgItemKind::Static, IDC_STATIC, "Start", 20, 114, 40, 10},
        {DlgItemKind::DateTime, CDialogCallbackTimeRange::IDC_START_TIME, "", 70, 111, 120, 15,
         DTS_TIMEFORMAT | WS_TABSTOP},
        {DlgItemKind::Static, IDC_STATIC, "End", 20, 133, 40, 10},
        {DlgItemKind::DateTime, CDialogCallbackTimeRange::IDC_END_TIME, "", 70, 130, 120, 15,
         DTS_TIMEFORMAT | WS_TABSTOP},
        {DlgItemKind::Button, IDOK, "OK", 100, 160, 50, 15, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {DlgItemKind::Button, IDCANCEL, "Cancel", 159, 160, 50, 15, WS_TABSTOP},
    }};

// Today at the time of the text; false when the text is no time of day (the picker keeps its
// own time).
bool TodayAt(const std::string& text, std::time_t& out) {
  std::optional<std::tm> time = ParseTimeOfDay(text);
  if (!time) return false;
  std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  today.tm_hour = time->tm_hour;
  today.tm_min = time->tm_min;
  today.tm_sec = time->tm_sec;
  // With -1 mktime works out itself whether summer time holds at the new hour. The flag left by
  // localtime_r belongs to the present moment, and on the day the clocks change it could shift the
  // result by an hour.
  today.tm_isdst = -1;
  out = std::mktime(&today);
  return out != static_cast<std::time_t>(-1);
}

}  // namespace

CDialogCallbackTimeRange::CDialogCallbackTimeRange(CWnd* parent) : CDialog(&kTemplate, parent) {
  MapCommand(IDC_ENABLE_RANGE, &CDialogCallbackTimeRange::OnEnableRange);
  MapNotify(DTN_DATETIMECHANGE, IDC_START_TIME, &CDialogCallbackTimeRange::OnStartChanged);
  MapNotify(DTN_DATETIMECHANGE, IDC_END_TIME, &CDialogCallbackTimeRange::OnEndChanged);
}

void CDialogCallbackTimeRange::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_START_TIME, m_start);
  DDX_Control(pDX, IDC_END_TIME, m_end);
}

BOOL CDialogCallbackTimeRange::OnInitDialog() {
  CDialog::OnInitDialog();
  // The controls are filled from one snapshot, so the days, times and enabled flag shown come from
  // the same reading.
  TimeRangeSnapshot range = ReadTimeRange(*GetCallbackTimeRange());
  for (int i = 0; i < 7; ++i) {
    // The weekdays are a string of digits: with "135" the boxes Monday, Wednesday and Friday are
    // checked.
    bool listed = range.weekdays.find(kWeekdayDigits[i]) != std::string::npos;
    CheckDlgButton(IDC_MONDAY + i, listed ? BST_CHECKED : BST_UNCHECKED);
  }
  std::time_t at = 0;
  if (TodayAt(range.start, at)) m_start.SetTime(at);
  if (TodayAt(range.end, at)) m_end.SetTime(at);
  CheckDlgButton(IDC_ENABLE_RANGE, range.enabled ? BST_CHECKED : BST_UNCHECKED);
  EnableRangeControls(range.enabled);
  return TRUE;
}

void CDialogCallbackTimeRange::EnableRangeControls(bool enable) {
  // Walks the ids from Monday to the end time, which must therefore stay one run with the start
  // time inside it. An id without a control is skipped.
  for (int id = IDC_MONDAY; id <= IDC_END_TIME; ++id)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CDialogCallbackTimeRange::OnEnableRange() {
  EnableRangeControls(IsDlgButtonChecked(IDC_ENABLE_RANGE) == BST_CHECKED);
}

// A picked time goes into the range at once, in memory; the file follows with the next save.
void CDialogCallbackTimeRange::OnStartChanged(NMHDR*, LRESULT* result) {
  std::tm time{};
  if (m_start.GetTime(time)) GetCallbackTimeRange()->start = FormatTimeOfDay(time);
  if (result) *result = 0;
}

void CDialogCallbackTimeRange::OnEndChanged(NMHDR*, LRESULT* result) {
  std::tm time{};
  if (m_end.GetTime(time)) GetCallbackTimeRange()->end = FormatTimeOfDay(time);
  if (result) *result = 0;
}

void CDialogCallbackTimeRange::OnOK() {
  bool checkedByDigit[7] = {};
  // Turns the box order into digit order: Sunday is box 6 with digit '0' and lands in element 0,
  // Monday is box 0 and lands in element 1.
  for (int i = 0; i < 7; ++i)
    checkedByDigit[kWeekdayDigits[i] - '0'] = IsDlgButtonChecked(IDC_MONDAY + i) == BST_CHECKED;
  // The times are not read here, as the change handlers have stored them already. A picker the
  // user left alone thus keeps the range's own text.
  CallbackTimeRange* range = GetCallbackTimeRange();
  range->weekdays = WeekdayDigits(checkedByDigit);
  range->enabled = IsDlgButtonChecked(IDC_ENABLE_RANGE) == BST_CHECKED;
  range->Save();
  EndDialog(IDOK);
}

}  // namespace dialer
