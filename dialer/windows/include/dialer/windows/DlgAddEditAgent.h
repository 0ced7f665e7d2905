// "Add Agent": the modal dialog that adds one agent account to the agent list. The password is
// typed into a masked field; the domain field only shows the machine's address.
#pragma once

#include <string>

#include "dialer/foundation/agent_list.h"
#include "ui/dialog.h"

namespace dialer {

class CDlgAddEditAgent : public CDialog {
 public:
  CDlgAddEditAgent(foundation::CAgentList& agents, const std::string& localAddress,
                   CWnd* pParent = nullptr);

  std::string m_displayName;
  std::string m_userName;
  std::string m_password;
  std::string m_domain;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void OnChangeUserName();
  void OnChangeField();

  foundation::CAgentList& m_agents;
  bool m_ready = false;
};

}  // namespace dialer
