// CDlgSIPSettings: the "SIP Account" page: the account, the outbound route, concurrent calls, SIP
// trunking (written at once when clicked), media encryption and IP rewrite; "Advanced Settings"
// opens the advanced SIP dialog. The password edit is masked.
#pragma once

#include "dialer/options/OptionsPage.h"
#include "dialer/options/sip_account_model.h"
#include "ui/controls.h"

namespace dialer {

class CDlgSIPSettings : public COptionsPage {
 public:
  explicit CDlgSIPSettings(CWnd* parent = nullptr);
  OptionsPageModel* Model() override { return &m_values; }
  const SipAccountModel& Values() const { return m_values; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void OnViaDomain();
  void OnViaProxy();
  void OnTrunk();
  void OnAdvanced();
  void UpdateProxyEdit();

  SipAccountModel m_values;
  CComboBox m_encryption;
};

}  // namespace dialer
