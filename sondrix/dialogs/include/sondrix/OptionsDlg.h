// The options sheet: five pages (View, Edit, Audio, Spectrum, Record) on one row of tabs over the
// options being edited, with "Reset All". OK keeps what the pages wrote; after Cancel the caller
// throws the edited set away.
#pragma once

#include "sondrix/OptionsInfo.h"
#include "sondrix/OptionsPages.h"

#include "ui/controls.h"
#include "ui/dialog.h"

#include <array>
#include <memory>

namespace sondrix {

class COptionsDlg : public CDialog {
 public:
  // `page`: the page shown first.
  COptionsDlg(COptionsInfo* options, CWnd* parent = nullptr, int page = 0);
  ~COptionsDlg() override;

  // The page shown now; after the sheet closed, the page that was shown then.
  int GetCurPage() const { return m_curPage; }
  void ShowPage(int page);
  COptsPage* GetPage(int page) const { return m_pages[static_cast<size_t>(page)].get(); }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void OnTabChanged(NMHDR* header, LRESULT* result);
  void OnResetAll();

  COptionsInfo* m_options;
  int m_curPage;
  CTabCtrl m_tabs;
  std::array<std::unique_ptr<COptsPage>, OPTIONS_PAGES> m_pages;
};

}  // namespace sondrix
