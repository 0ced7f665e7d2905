// CDlgDialingSettings: the "General" page: dial prefix, answer wait, redial attempts and the pause
// between calls. The channel choice is hidden: the dialer always calls over SIP.
#pragma once

#include "dialer/options/OptionsPage.h"
#include "dialer/options/general_page_model.h"

namespace dialer {

class CDlgDialingSettings : public COptionsPage {
 public:
  explicit CDlgDialingSettings(CWnd* parent = nullptr);
  OptionsPageModel* Model() override { return &m_values; }
  void FocusRefusedValue() override;
  const GeneralPageModel& Values() const { return m_values; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void HideChannelChoice();

  GeneralPageModel m_values;
};

}  // namespace dialer
