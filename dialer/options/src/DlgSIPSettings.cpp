/*
 * Edits one SIP account on an options page. OnInitDialog loads the settings into m_values and
 * fills the encryption list, DoDataExchange moves values between m_values and the controls, and
 * the two routing buttons decide whether the proxy edit is open. The trunk tick takes a shorter
 * way: its handler passes it to the settings on the click itself.
 */
#include "dialer/options/DlgSIPSettings.h"

#include "dialer/options/DlgSIPAdvanced.h"
#include "dialer/options/options_resources.h"
#include "ui/ddx.h"

namespace dialer {

using namespace foundation;

CDlgSIPSettings::CDlgSIPSettings(CWnd* parent) : COptionsPage(IDD_SIP_ACCOUNT_PAGE, parent) {
  RegisterOptionsResources();
  MapCommand(IDC_SIP_VIA_DOMAIN, &CDlgSIPSettings::OnViaDomain);
  MapCommand(IDC_SIP_VIA_PROXY, &CDlgSIPSettings::OnViaProxy);
  MapCommand(IDC_SIP_TRUNK, &CDlgSIPSettings::OnTrunk);
  MapCommand(IDC_SIP_ADVANCED, &CDlgSIPSettings::OnAdvanced);
}

BOOL CDlgSIPSettings::OnInitDialog() {
  m_values.Load(*GetSettings());
  m_encryption.SubclassDlgItem(IDC_SIP_ENCRYPTION, this);
  for (int i = 0; i < static_cast<int>(std::size(SipAccountModel::kEncryptions)); ++i) {
    const int at = m_encryption.InsertString(i, SipAccountModel::kEncryptions[i].text);
    m_encryption.SetItemData(at, static_cast<UINT_PTR>(SipAccountModel::kEncryptions[i].code));
  }
  // The base call makes the first exchange, so the values must be loaded and the list filled by
  // now; DDX_CBIndex cannot select a row in an empty list.
  const BOOL result = COptionsPage::OnInitDialog();
  UpdateProxyEdit();
  return result;
}

void CDlgSIPSettings::DoDataExchange(CDataExchange* pDX) {
  COptionsPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SIP_DISPLAY_NAME, m_values.displayName);
  DDX_Text(pDX, IDC_SIP_USER, m_values.userName);
  DDX_Text(pDX, IDC_SIP_DOMAIN, m_values.domain);
  DDX_Text(pDX, IDC_SIP_AUTH_USER, m_values.authUser);
  DDX_Text(pDX, IDC_SIP_PASSWORD, m_values.password);
  DDX_Text(pDX, IDC_SIP_PROXY, m_values.proxy);
  // The group gives a zero-based index, 0 for the domain and 1 for the proxy, the same numbers
  // OnViaDomain and OnViaProxy set.
  DDX_Radio(pDX, IDC_SIP_VIA_DOMAIN, m_values.proxyType);
  DDX_Text(pDX, IDC_SIP_CONCURRENT, m_values.concurrentCalls);
  DDV_MinMaxInt(pDX, m_values.concurrentCalls, SipAccountModel::kMinConcurrentCalls,
                SipAccountModel::kMaxConcurrentCalls);
  int trunk = m_values.sipTrunk ? 1 : 0;
  DDX_Check(pDX, IDC_SIP_TRUNK, trunk);
  m_values.sipTrunk = trunk != 0;
  int rewrite = m_values.ipRewrite ? 1 : 0;
  DDX_Check(pDX, IDC_SIP_IP_REWRITE, rewrite);
  m_values.ipRewrite = rewrite != 0;
  DDX_CBIndex(pDX, IDC_SIP_ENCRYPTION, m_values.encryptionIndex);
}

void CDlgSIPSettings::UpdateProxyEdit() {
  if (CWnd* proxy = GetDlgItem(IDC_SIP_PROXY)) proxy->EnableWindow(m_values.ProxyEditable());
}

void CDlgSIPSettings::OnViaDomain() {
  m_values.proxyType = 0;
  UpdateProxyEdit();
}

void CDlgSIPSettings::OnViaProxy() {
  m_values.proxyType = 1;
  UpdateProxyEdit();
}

void CDlgSIPSettings::OnTrunk() {
  // Reads just this check box, so an out-of-range call count elsewhere on the page cannot hold up
  // the trunk change.
  m_values.sipTrunk = IsDlgButtonChecked(IDC_SIP_TRUNK) == BST_CHECKED;
  m_values.StoreTrunk(*GetSettings());
}

void CDlgSIPSettings::OnAdvanced() {
  CDlgSIPAdvanced dialog(this);
  dialog.DoModal();
}

}  // namespace dialer
