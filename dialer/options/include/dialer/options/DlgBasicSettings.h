// CDlgBasicSettings: the "Advanced" page: call recording and its folder, the contact window,
// greeting percentage, muting, "Dial Next", the connect beep, three-way calling and local
// greetings.
#pragma once

#include "dialer/options/OptionsPage.h"
#include "ui/controls.h"
#include "dialer/options/advanced_page_model.h"

namespace dialer {

class CDlgBasicSettings : public COptionsPage {
 public:
  explicit CDlgBasicSettings(CWnd* parent = nullptr);
  OptionsPageModel* Model() override { return &m_values; }
  const AdvancedPageModel& Values() const { return m_values; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void OnAutoRecord();
  void OnNoContactPopup();
  void OnOpenFolder();
  void OnBrowseFolder();
  void UpdateEnabling();

  AdvancedPageModel m_values;
};

}  // namespace dialer
