// CDlgDoNotCallSettings: the "Do-Not-Call" page: whether numbers on the list are skipped and the
// CSV file the list is loaded from.
#pragma once

#include "dialer/options/OptionsPage.h"
#include "ui/controls.h"
#include "dialer/options/do_not_call_model.h"

namespace dialer {

class CDlgDoNotCallSettings : public COptionsPage {
 public:
  explicit CDlgDoNotCallSettings(CWnd* parent = nullptr);
  OptionsPageModel* Model() override { return &m_values; }
  const DoNotCallModel& Values() const { return m_values; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void OnEnabled();
  void OnBrowse();
  void UpdateFileControls();

  DoNotCallModel m_values;
};

}  // namespace dialer
