/*
 * Edits the advanced options: call recording, the contact pop-up, and the muting, greeting and
 * line switches. The values sit in m_values, which is loaded from the settings when the page opens
 * and exchanged with the controls by DoDataExchange. Clicks on the two boxes that govern other
 * controls update m_values first and then the greying, which is worked out from m_values alone.
 */
#include "dialer/options/DlgBasicSettings.h"

#include "dialer/options/options_resources.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "ui/ddx.h"

namespace dialer {

using namespace foundation;

namespace {

// DDX_Check needs an int, so the bool goes through a local one. The same code serves both
// directions: when controls are filled, the value comes back unchanged; when they are read, any
// state but 0 becomes true.
void ExchangeCheck(CDataExchange* pDX, int id, bool& value) {
  int check = value ? 1 : 0;
  DDX_Check(pDX, id, check);
  value = check != 0;
}

}  // namespace

CDlgBasicSettings::CDlgBasicSettings(CWnd* parent) : COptionsPage(IDD_ADVANCED_PAGE, parent) {
  RegisterOptionsResources();
  MapCommand(IDC_AUTO_RECORD, &CDlgBasicSettings::OnAutoRecord);
  MapCommand(IDC_NO_CONTACT_POPUP, &CDlgBasicSettings::OnNoContactPopup);
  MapCommand(IDC_RECORD_OPEN, &CDlgBasicSettings::OnOpenFolder);
  MapCommand(IDC_RECORD_BROWSE, &CDlgBasicSettings::OnBrowseFolder);
}

BOOL CDlgBasicSettings::OnInitDialog() {
  // The values must be in place before the base class fills the controls from them; the greying
  // follows once the controls are set up.
  m_values.Load(*GetSettings());
  const BOOL result = COptionsPage::OnInitDialog();
  UpdateEnabling();
  return result;
}

void CDlgBasicSettings::DoDataExchange(CDataExchange* pDX) {
  COptionsPage::DoDataExchange(pDX);
  ExchangeCheck(pDX, IDC_AUTO_RECORD, m_values.autoRecord);
  DDX_Text(pDX, IDC_RECORD_FOLDER, m_values.recordFolder);
  ExchangeCheck(pDX, IDC_NO_CONTACT_POPUP, m_values.noContactPopup);
  ExchangeCheck(pDX, IDC_POPUP_BEFORE_CONNECT, m_values.popupBeforeConnect);
  ExchangeCheck(pDX, IDC_GREETING_PERCENT, m_values.greetingPercent);
  ExchangeCheck(pDX, IDC_MUTE_MIC_GREETING, m_values.muteMicOnGreeting);
  ExchangeCheck(pDX, IDC_MUTE_MIC_DETECTION, m_values.muteMicOnDetection);
  ExchangeCheck(pDX, IDC_MUTE_SPEAKER_GREETING, m_values.muteSpeakerOnGreeting);
  ExchangeCheck(pDX, IDC_KEEP_LINE_DIAL_NEXT, m_values.keepLineOnDialNext);
  ExchangeCheck(pDX, IDC_BEEP_CONNECTED, m_values.beepOnConnect);
  ExchangeCheck(pDX, IDC_THREE_WAY, m_values.threeWayCalling);
  ExchangeCheck(pDX, IDC_MUTE_ON_TRANSFER, m_values.muteOnTransfer);
  ExchangeCheck(pDX, IDC_LOCAL_GREETING, m_values.localGreeting);
}

// Reads m_values and not the boxes, so a caller has to refresh the matching value first. With
// autoRecord false, the folder edit, "Open" and "Browse" are all greyed.
void CDlgBasicSettings::UpdateEnabling() {
  for (int id : {IDC_RECORD_FOLDER, IDC_RECORD_OPEN, IDC_RECORD_BROWSE})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_values.autoRecord);
  if (CWnd* before = GetDlgItem(IDC_POPUP_BEFORE_CONNECT))
    before->EnableWindow(!m_values.noContactPopup);
}

void CDlgBasicSettings::OnAutoRecord() {
  // Takes over just this box, so a click does not trigger an exchange of the whole page.
  m_values.autoRecord = IsDlgButtonChecked(IDC_AUTO_RECORD) == BST_CHECKED;
  UpdateEnabling();
}

void CDlgBasicSettings::OnNoContactPopup() {
  m_values.noContactPopup = IsDlgButtonChecked(IDC_NO_CONTACT_POPUP) == BST_CHECKED;
  UpdateEnabling();
}

void CDlgBasicSettings::OnOpenFolder() {
  if (!m_values.recordFolder.empty()) platform::ShellOpen(m_values.recordFolder);
}

void CDlgBasicSettings::OnBrowseFolder() {
  const std::string folder = platform::BrowseForFolder(GetSafeHwnd());
  // An empty answer means no folder was chosen; the previous one stays.
  if (folder.empty()) return;
  m_values.recordFolder = AdvancedPageModel::FolderWithSeparator(folder);
  // The edit must follow the value, or the next exchange would read the old text back over it.
  SetDlgItemText(IDC_RECORD_FOLDER, m_values.recordFolder);
}

}  // namespace dialer
