/*
 * Asks for a new agent's display name, user name and password, and adds the agent to the list the
 * caller passed in. Each change in an edit is copied into the members at once, and OnOK hands them
 * to add_agent::Save, whose non-empty answer is the reason for a refusal.
 */
#include "dialer/windows/DlgAddEditAgent.h"

#include "dialer/windows/agent_manager_model.h"
#include "dialer/windows/agent_manager_resources.h"
#include "ui/ddx.h"
#include "ui/msgbox.h"

using namespace foundation;

namespace dialer {

// The comma expression registers the templates before the base class is given the template's id.
// The agent list is held by reference and must outlive the dialog.
CDlgAddEditAgent::CDlgAddEditAgent(CAgentList& agents, const std::string& localAddress,
                                   CWnd* pParent)
    : CDialog((RegisterAgentManagerResources(), IDD_ADD_AGENT), pParent),
      m_domain(localAddress),
      m_agents(agents) {
  MapNotifyCode(IDC_AGENT_USER_NAME, EN_CHANGE, &CDlgAddEditAgent::OnChangeUserName);
  MapNotifyCode(IDC_AGENT_DISPLAY_NAME, EN_CHANGE, &CDlgAddEditAgent::OnChangeField);
  MapNotifyCode(IDC_AGENT_PASSWORD, EN_CHANGE, &CDlgAddEditAgent::OnChangeField);
}

void CDlgAddEditAgent::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_AGENT_DISPLAY_NAME, m_displayName);
  DDX_Text(pDX, IDC_AGENT_USER_NAME, m_userName);
  DDX_Text(pDX, IDC_AGENT_PASSWORD, m_password);
  DDX_Text(pDX, IDC_AGENT_DOMAIN, m_domain);
}

BOOL CDlgAddEditAgent::OnInitDialog() {
  CDialog::OnInitDialog();
  // Until this is set, change messages from the first filling of the edits are ignored.
  m_ready = true;
  return TRUE;
}

void CDlgAddEditAgent::OnChangeField() {
  if (m_ready) UpdateData(TRUE);
}

void CDlgAddEditAgent::OnChangeUserName() {
  if (!m_ready) return;
  UpdateData(TRUE);
  if (!add_agent::StartsWithDigit(m_userName)) return;
  MessageBox(add_agent::kStartsWithDigit, add_agent::kCaption, MB_OK);
  m_userName.clear();
  SetDlgItemText(IDC_AGENT_USER_NAME, m_userName);
}

// A refusal keeps the dialog open with the typed values, ready to be corrected.
void CDlgAddEditAgent::OnOK() {
  UpdateData(TRUE);
  const std::string refusal = add_agent::Save(m_agents, m_displayName, m_userName, m_password);
  if (!refusal.empty()) {
    MessageBox(refusal, add_agent::kCaption, MB_OK);
    if (CWnd* user = GetDlgItem(IDC_AGENT_USER_NAME)) user->SetFocus();
    return;
  }
  EndDialog(IDOK);
}

}  // namespace dialer
