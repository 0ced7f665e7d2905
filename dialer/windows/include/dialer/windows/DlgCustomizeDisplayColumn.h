// CDlgCustomizeDisplayColumn: the modal "Customize display of columns " dialog. It chooses which
// optional contact columns the contact grid and the call-backs list show (settings "customize"
// and "fields") and saves the settings file on OK; the caller rebuilds its grid after IDOK.
#pragma once

#include "dialer/windows/display_columns.h"
#include "ui/dialog.h"

namespace dialer {

class CDlgCustomizeDisplayColumn : public CDialog {
 public:
  enum : int {
    IDD = 188,
    IDC_FIRST_FLAG = 1153,  // .. 1166, one box per flag of "fields"
    IDC_PHONE_FLAG = 1155,
    IDC_CUSTOMIZE = 1167,
  };

  explicit CDlgCustomizeDisplayColumn(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  const DisplayFlags& Flags() const { return m_flags; }

 private:
  void OnCustomize();
  void OnFlag();
  void ApplyEnableRule();

  int m_customize = 0;
  DisplayFlags m_flags{};
  bool m_ready = false;
};

}  // namespace dialer
