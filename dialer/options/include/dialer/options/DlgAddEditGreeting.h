// CDlgAddEditGreeting: the small modal dialog that adds or edits one preset greeting file (its
// path and description) or one call disposition (its title and description). "Save" refuses an
// empty first text or a blank description; on IDOK the two texts hold what was entered.
#pragma once

#include <string>

#include "dialer/options/preset_page_model.h"
#include "ui/dialog.h"

namespace dialer {

class CDlgAddEditGreeting : public CDialog {
 public:
  CDlgAddEditGreeting(CWnd* parent, std::string& first, std::string& second, GreetingEntryMode mode,
                      bool editing);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;

 private:
  void OnSave();
  void OnBrowse();
  void OnCancelButton() { OnCancel(); }
  void OnExchangeOnly() {
    if (!m_exchanging) UpdateData(TRUE);
  }

  std::string& m_first;
  std::string& m_second;
  std::string m_firstText;
  std::string m_secondText;
  GreetingEntryMode m_mode;
  bool m_editing;
  bool m_exchanging = false;
};

}  // namespace dialer
