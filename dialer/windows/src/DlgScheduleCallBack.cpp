/*
 * Edits one call-back: its time, phone, name and notes. The constructor copies the text fields out
 * of the caller's record, DoDataExchange moves them between the members and the controls, and OnOK
 * gathers the values and hands them to SaveScheduledCallback together with the record and the
 * store. The caller learns from the dialog result whether the call-back was stored.
 */
#include "dialer/windows/DlgScheduleCallBack.h"

#include <ctime>

#include "dialer/foundation/callback_store.h"
#include "dialer/windows/schedule_callback.h"
#include "platform/dialogs.h"
#include "ui/ddx.h"

namespace dialer {

using namespace foundation;
namespace {

// ES_WANTRETURN lets Enter start a new line in the notes instead of pressing the default Save
// button.
const DialogTemplate kTemplate{
    "Schedule Call Back",
    316,
    182,
    WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    0,
    {
        {DlgItemKind::Static, IDC_STATIC, "Call Back Time:", 10, 12, 70, 10},
        {DlgItemKind::DateTime, CDlgScheduleCallBack::IDC_CALLBACK_DATE, "", 85, 9, 100, 15,
         WS_TABSTOP},
        {DlgItemKind::DateTime, CDlgScheduleCallBack::IDC_CALLBACK_TIME, "", 190, 9, 116, 15,
         DTS_TIMEFORMAT | WS_TABSTOP},
        {DlgItemKind::Static, IDC_STATIC, "Phone:", 10, 34, 70, 10},
        {DlgItemKind::Edit, CDlgScheduleCallBack::IDC_PHONE, "", 85, 31, 140, 14,
         ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgItemKind::Static, IDC_STATIC, "First name:", 10, 54, 70, 10},
        {DlgItemKind::Edit, CDlgScheduleCallBack::IDC_FIRST_NAME, "", 85, 51, 140, 14,
         ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgItemKind::Static, IDC_STATIC, "Last name:", 10, 74, 70, 10},
        {DlgItemKind::Edit, CDlgScheduleCallBack::IDC_LAST_NAME, "", 85, 71, 140, 14,
         ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgItemKind::Static, IDC_STATIC, "Notes:", 10, 94, 70, 10},
        {DlgItemKind::Edit, CDlgScheduleCallBack::IDC_NOTES, "", 85, 91, 221, 58,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP},
        {DlgItemKind::Button, IDOK, "Save", 256, 160, 50, 15, BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

}  // namespace

// The record is read here and used again until the dialog closes, so it must not be null and must
// outlive the dialog. The display text pointer may be null.
CDlgScheduleCallBack::CDlgScheduleCallBack(ContactRecord* record, std::string* displayText,
                                           BOOL newMode, CWnd* parent)
    : CDialog(&kTemplate, parent),
      m_record(record),
      m_displayText(displayText),
      m_newMode(newMode != 0),
      m_phone(record->phone),
      m_firstName(record->fname),
      m_lastName(record->lname),
      m_notes(record->note) {}

void CDlgScheduleCallBack::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CALLBACK_DATE, m_date);
  DDX_Control(pDX, IDC_CALLBACK_TIME, m_time);
  DDX_Text(pDX, IDC_PHONE, m_phone);
  DDX_Text(pDX, IDC_FIRST_NAME, m_firstName);
  DDX_Text(pDX, IDC_LAST_NAME, m_lastName);
  DDX_Text(pDX, IDC_NOTES, m_notes);
}

BOOL CDlgScheduleCallBack::OnInitDialog() {
  CDialog::OnInitDialog();
  // Both controls get the same starting moment; one shows its date and the other its time of day.
  // They can be set only after the base call, once DoDataExchange has bound them.
  std::time_t start = InitialCallbackTime(*m_record, m_newMode, std::time(nullptr));
  m_date.SetTime(start);
  m_time.SetTime(start);
  return TRUE;
}

void CDlgScheduleCallBack::OnOK() {
  // Copies the edit texts into the members read below; if the exchange fails, the dialog stays
  // open and nothing is saved.
  if (!UpdateData(TRUE)) return;
  ScheduleCallbackValues values;
  values.phone = m_phone;
  values.firstName = m_firstName;
  values.lastName = m_lastName;
  values.notes = m_notes;
  m_date.GetTime(values.date);
  m_time.GetTime(values.time);
  std::string display;
  ScheduleSaveResult result = SaveScheduledCallback(values, m_newMode, std::time(nullptr),
                                                    *GetCallbackStore(), *m_record, display);
  // A missing phone number keeps the dialog open with the user's input, and the caller's display
  // text is left unchanged.
  if (result == ScheduleSaveResult::NeedPhone) {
    platform::ShowMessageBox("Tarvix Auto Dialer", "Please specify the phone number!",
                             platform::MB_OK | platform::MB_ICONWARNING, GetSafeHwnd());
    return;
  }
  if (m_displayText) *m_displayText = display;
  // The store has shown its own error; the caller must not take the call-back as stored.
  EndDialog(result == ScheduleSaveResult::Saved ? IDOK : IDCANCEL);
}

}  // namespace dialer
