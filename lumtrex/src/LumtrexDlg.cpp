/*
 * Shows the main window, keeps m_fields current from its four edits and hands them to ImportRun
 * when Connect Now is pressed. OnInitDialog builds the run from the settings, store and session,
 * and the run comes back to the user through DialogImportChoices and the progress callback, all
 * within the one OnConnectNow call. After a delivered notification a timer closes the window;
 * OnDestroy then takes everything down.
 */
#include "lumtrex/LumtrexDlg.h"

#include <wx/utils.h>

#include "dialer/foundation/import_settings.h"
#include "lumtrex/DialogSelect.h"
#include "lumtrex/contact_store.h"
#include "lumtrex/mysql_session.h"
#include "lumtrex/resource.h"
#include "platform/folders.h"
#include "ui/ddx.h"

using namespace dialer::controls;

using namespace foundation;

namespace {

// After WM_CAMPAIGN_READY the dialog stays for this long, showing "Loading...", then closes.
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT kCloseDelayMs = 2000;

}  // namespace

bool DialogImportChoices::ChooseDatabase(const std::vector<std::string>& databases,
                                         std::string& choice) {
  CDialogSelectDatabase dialog(databases, choice, m_parent);
  return dialog.DoModal() != IDCANCEL;
}

bool DialogImportChoices::ChooseTable(const std::vector<std::string>& tables, std::string& choice) {
  CDialogSelectTable dialog(tables, choice, m_parent);
  return dialog.DoModal() != IDCANCEL;
}

bool DialogImportChoices::ChooseColumns(const std::vector<std::string>& columns,
                                        lumtrex::ColumnMap& columnMap, std::string& extraSql) {
  CDialogSelectColumn dialog(columns, columnMap, extraSql, m_parent);
  return dialog.DoModal() != IDCANCEL;
}

CLumtrexDlg::CLumtrexDlg(CWnd* pParent) : CDialog(IDD_LUMTREX_DIALOG, pParent) {
  for (int id : {IDC_EDIT_SERVER, IDC_EDIT_DATABASE, IDC_EDIT_USER, IDC_EDIT_PASSWORD})
    MapNotifyCode(static_cast<UINT>(id), EN_CHANGE, &CLumtrexDlg::OnFieldChanged);
  MapCommand(IDC_BUTTON_CONNECT, &CLumtrexDlg::OnConnectNow);
  MapCommand(IDC_BUTTON_CANCEL, &CLumtrexDlg::OnCancelButton);
}

CLumtrexDlg::~CLumtrexDlg() = default;

void CLumtrexDlg::DoDataExchange(CDataExchange* pDX) {
  // Filling the first edit can raise EN_CHANGE while the others are still empty; without the flag
  // OnFieldChanged would then read those empty edits back and wipe the loaded database, user and
  // password.
  const bool pushing = !pDX->m_bSaveAndValidate;
  m_pushingFields = pushing;
  DDX_Text(pDX, IDC_EDIT_SERVER, m_fields.server);
  DDX_Text(pDX, IDC_EDIT_DATABASE, m_fields.database);
  DDX_Text(pDX, IDC_EDIT_USER, m_fields.user);
  DDX_Text(pDX, IDC_EDIT_PASSWORD, m_fields.password);
  DDX_Control(pDX, IDC_STATIC_STATUS, m_status);
  m_pushingFields = false;
}

BOOL CLumtrexDlg::OnInitDialog() {
  m_session = std::make_unique<lumtrex::MySqlSession>();
  m_store = lumtrex::GetContactStore();
  m_settings = GetImportSettings();
  m_settings->SetPath(platform::GetCommonDataFolder() + "morvane.xml");
  m_settings->Load();
  // Set before the base OnInitDialog, whose data exchange shows them in the edits.
  m_fields.server = m_settings->GetHost();
  m_fields.database = m_settings->GetDatabase();
  m_fields.user = m_settings->GetUser();
  m_fields.password = m_settings->GetPassword();
  m_run = std::make_unique<lumtrex::ImportRun>(*m_settings, *m_store, *m_session, m_choices);
  m_run->SetProgress([this](long long rowsDone, long long rowsTotal) {
    SetStatus(lumtrex::ImportProgressText(rowsDone, rowsTotal));
  });

  CDialog::OnInitDialog();
  m_status.SetTextColor(RGB(255, 0, 0));
  m_status.SetHighlightOnHover(FALSE);
  return TRUE;
}

void CLumtrexDlg::OnFieldChanged() {
  if (m_pushingFields) return;
  UpdateData(TRUE);
}

void CLumtrexDlg::SetStatus(const std::string& text) {
  m_status.SetWindowText(text);
  // The run holds up the message loop while it copies rows, so the new text is drawn at once
  // instead of waiting for a paint message.
  m_status.Redraw();
}

void CLumtrexDlg::OnConnectNow() {
  SetStatus("");
  lumtrex::ImportResult result;
  {
    wxBusyCursor busy;
    result = m_run->Run(m_fields);
  }
  // A missing field is answered with the focus alone: the status line stays empty and
  // result.status is not shown.
  if (result.focusField != 0) {
    if (CWnd* field = GetDlgItem(result.focusField)) field->SetFocus();
    return;
  }
  SetStatus(result.status);
  if (result.outcome == lumtrex::ImportOutcome::Notified) {
    // Keeps a second import from starting in the two seconds before the window closes.
    if (CWnd* connect = GetDlgItem(IDC_BUTTON_CONNECT)) connect->EnableWindow(FALSE);
    SetTimer(kCloseTimer, kCloseDelayMs);
  }
}

void CLumtrexDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kCloseTimer) return CDialog::OnTimer(nIDEvent);
  KillTimer(kCloseTimer);
  EndDialog(IDOK);
}

void CLumtrexDlg::OnDestroy() {
  CDialog::OnDestroy();
  KillTimer(kCloseTimer);
  // The run holds references to the settings, store and session, so it goes before them.
  m_run.reset();
  m_session.reset();
  if (m_store) m_store->Close();
  lumtrex::DestroyContactStore();
  m_store = nullptr;
  DestroyImportSettings();
  m_settings = nullptr;
}
