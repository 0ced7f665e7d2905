/*
 * Edits the do-not-call switch and the path of its CSV file, with the path controls enabled only
 * while the switch is on. The file is only chosen here, not read.
 */
#include "dialer/options/DlgDoNotCallSettings.h"

#include "dialer/options/options_resources.h"
#include "ui/common_dialogs.h"
#include "ui/ddx.h"

namespace dialer {

using namespace foundation;

CDlgDoNotCallSettings::CDlgDoNotCallSettings(CWnd* parent)
    : COptionsPage(IDD_DO_NOT_CALL_PAGE, parent) {
  RegisterOptionsResources();
  MapCommand(IDC_DNC_ENABLED, &CDlgDoNotCallSettings::OnEnabled);
  MapCommand(IDC_DNC_BROWSE, &CDlgDoNotCallSettings::OnBrowse);
}

BOOL CDlgDoNotCallSettings::OnInitDialog() {
  m_values.Load(*GetSettings());
  const BOOL result = COptionsPage::OnInitDialog();
  // Sets the enabling from the loaded switch, since the exchange fills in values only.
  UpdateFileControls();
  return result;
}

void CDlgDoNotCallSettings::DoDataExchange(CDataExchange* pDX) {
  COptionsPage::DoDataExchange(pDX);
  int enabled = m_values.enabled ? 1 : 0;
  DDX_Check(pDX, IDC_DNC_ENABLED, enabled);
  m_values.enabled = enabled != 0;
  DDX_Text(pDX, IDC_DNC_FILE, m_values.file);
}

void CDlgDoNotCallSettings::UpdateFileControls() {
  for (int id : {IDC_DNC_FILE, IDC_DNC_BROWSE})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_values.enabled);
}

void CDlgDoNotCallSettings::OnEnabled() {
  // Reads just the box instead of running a whole exchange; a path being typed stays in its
  // control until the next one.
  m_values.enabled = IsDlgButtonChecked(IDC_DNC_ENABLED) == BST_CHECKED;
  UpdateFileControls();
}

void CDlgDoNotCallSettings::OnBrowse() {
  CFileDialog dialog(TRUE, "*.csv", {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "CSV Files|*.csv||",
                     this);
  if (dialog.DoModal() != IDOK) return;
  m_values.file = dialog.GetPathName();
  // Keeps the control equal to m_values, so that the next read does not restore the former path.
  SetDlgItemText(IDC_DNC_FILE, m_values.file);
}

}  // namespace dialer
