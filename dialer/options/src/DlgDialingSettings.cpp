/*
 * Edits the country code, answer wait, redial attempts and pause between calls. DoDataExchange
 * moves them between m_values and the controls; the channel choice is hidden but still takes part
 * in that exchange, so its values are kept.
 */
#include "dialer/options/DlgDialingSettings.h"

#include "dialer/options/options_resources.h"
#include "ui/ddx.h"

namespace dialer {

using namespace foundation;

CDlgDialingSettings::CDlgDialingSettings(CWnd* parent) : COptionsPage(IDD_GENERAL_PAGE, parent) {
  RegisterOptionsResources();
}

BOOL CDlgDialingSettings::OnInitDialog() {
  m_values.Load(*GetSettings());
  SetDlgItemText(IDC_COUNTRY_EXAMPLE, "For example: 1 for USA");
  HideChannelChoice();
  return COptionsPage::OnInitDialog();
}

// Hides the channel group and moves the controls below it up by its height, leaving no gap. With a
// group from 100 to 160 the shift is 60, and a control at 200 goes to 140. Without the group
// nothing moves.
void CDlgDialingSettings::HideChannelChoice() {
  CWnd* group = GetDlgItem(IDC_CHANNEL_GROUP);
  if (!group) return;
  CRect groupRect;
  group->GetWindowRect(&groupRect);
  const int shift = groupRect.bottom - groupRect.top;
  for (int id : {IDC_CHANNEL_GROUP, IDC_CHANNEL_SIP, IDC_CHANNEL_SIP_TEXT, IDC_CHANNEL_SOFTPHONE,
                 IDC_CHANNEL_SOFTPHONE_TEXT, IDC_SOFTPHONE_DIAL_PAD})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  for (int id : {1260, 1261, IDC_COUNTRY_CODE, IDC_COUNTRY_EXAMPLE, 1262, 1263, IDC_WAIT_FOR_ANSWER,
                 1264, 1265, IDC_REDIAL_ATTEMPTS, 1266, 1267, IDC_CALL_PAUSE}) {
    CWnd* control = GetDlgItem(id);
    if (!control) continue;
    CRect rect;
    control->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, but MoveWindow expects those of the parent's client
    // area.
    ScreenToClient(&rect);
    control->MoveWindow(rect.left, rect.top - shift, rect.Width(), rect.Height());
  }
}

void CDlgDialingSettings::DoDataExchange(CDataExchange* pDX) {
  COptionsPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_COUNTRY_CODE, m_values.countryCode);
  DDX_Text(pDX, IDC_WAIT_FOR_ANSWER, m_values.waitForAnswer);
  DDX_Text(pDX, IDC_REDIAL_ATTEMPTS, m_values.redialAttempts);
  // Must directly follow the exchange of its own field, because a failed check puts the focus on
  // the control exchanged last.
  DDV_MinMaxInt(pDX, m_values.redialAttempts, 0, GeneralPageModel::kMaxRedialAttempts);
  DDX_Text(pDX, IDC_CALL_PAUSE, m_values.pauseBetweenCalls);
  DDX_Radio(pDX, IDC_CHANNEL_SIP, m_values.channelChoice);
  int dialPad = m_values.skypeDialPad ? 1 : 0;
  DDX_Check(pDX, IDC_SOFTPHONE_DIAL_PAD, dialPad);
  m_values.skypeDialPad = dialPad != 0;
}

void CDlgDialingSettings::FocusRefusedValue() {
  if (CWnd* edit = GetDlgItem(IDC_COUNTRY_CODE)) edit->SetFocus();
}

}  // namespace dialer
