/*
 * Runs a tabbed options sheet whose pages are child dialogs working on one shared options object.
 * The constructor makes the page objects, OnInitDialog creates their windows, and ShowPage makes
 * one visible at a time. Leaving a page or pressing OK validates through UpdateData, and OnPageOK
 * follows once no page has refused its values.
 */
#include "sondrix/OptionsDlg.h"

#include "sondrix/OptionsDlgResources.h"
#include "sondrix/Resources.h"

#include "ui/msgbox.h"

namespace sondrix {

COptionsDlg::COptionsDlg(COptionsInfo* options, CWnd* parent, int page)
    : CDialog(IDD_OPTIONS_SHEET, parent),
      m_options(options),
      m_curPage(page >= 0 && page < OPTIONS_PAGES ? page : 0) {
  RegisterOptionsDlgResources();
  m_pages[PAGE_VIEW] = std::make_unique<COptsViewDlg>(options, this);
  m_pages[PAGE_EDIT] = std::make_unique<COptsEditDlg>(options, this);
  m_pages[PAGE_AUDIO] = std::make_unique<COptsAudioDlg>(options, this);
  m_pages[PAGE_RTSA] = std::make_unique<COptsRTSADlg>(options, this);
  m_pages[PAGE_RECORD] = std::make_unique<COptsRecordDlg>(options, this);
  MapNotify(TCN_SELCHANGE, IDC_OPTIONS_TABS, &COptionsDlg::OnTabChanged);
  MapCommand(IDC_RESET_ALL, &COptionsDlg::OnResetAll);
}

COptionsDlg::~COptionsDlg() = default;

BOOL COptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_tabs.SubclassDlgItem(IDC_OPTIONS_TABS, this);
  for (int page = 0; page < OPTIONS_PAGES; ++page)
    m_tabs.InsertItem(page, GetOptionsPageTitle(page));
  // The pages lie just below the row of tabs (which GTK draws taller than 15 dialog units).
  const CRect area = MapDialogRect(CRect(10, 24, 10, 24));
  for (int page = 0; page < OPTIONS_PAGES; ++page) {
    COptsPage& p = *m_pages[static_cast<size_t>(page)];
    p.Create(p.GetTemplateId(), this);
    CRect rect;
    p.GetWindowRect(&rect);
    p.MoveWindow(area.left, area.top, rect.Width(), rect.Height());
  }
  const int first = m_curPage;
  // -1 means that no page is shown yet, so OnTabChanged would have none to validate.
  m_curPage = -1;
  ShowPage(first);
  return TRUE;
}

// Also moves the tab selection, so callers need not keep the two in step.
void COptionsDlg::ShowPage(int shown) {
  if (shown < 0 || shown >= OPTIONS_PAGES) return;
  if (m_tabs.GetCurSel() != shown) m_tabs.SetCurSel(shown);
  for (int page = 0; page < OPTIONS_PAGES; ++page)
    if (page != shown) m_pages[static_cast<size_t>(page)]->ShowWindow(SW_HIDE);
  COptsPage& page = *m_pages[static_cast<size_t>(shown)];
  page.ShowWindow(SW_SHOW);
  // A null insert-after handle is HWND_TOP, which raises the page above its siblings without
  // moving or resizing it.
  page.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  page.UpdateControls();
  m_curPage = shown;
}

void COptionsDlg::OnTabChanged(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  const int wanted = m_tabs.GetCurSel();
  // Leaving a page saves it; a value it refuses keeps it shown with the control focused.
  if (m_curPage >= 0 && wanted != m_curPage &&
      !m_pages[static_cast<size_t>(m_curPage)]->UpdateData(TRUE)) {
    // The tab control has already switched when this notice arrives, so the selection has to be
    // put back.
    m_tabs.SetCurSel(m_curPage);
    return;
  }
  ShowPage(wanted);
}

// Works in two passes, so a refusal on a later page leaves OnPageOK uncalled for every page. With
// page 2 shown, the order starts 2, 0, 1, 3.
void COptionsDlg::OnOK() {
  // The page shown is checked first, so its message comes before any other page's.
  std::vector<int> order{m_curPage};
  for (int page = 0; page < OPTIONS_PAGES; ++page)
    if (page != m_curPage) order.push_back(page);
  for (int page : order) {
    if (!m_pages[static_cast<size_t>(page)]->UpdateData(TRUE)) {
      ShowPage(page);
      return;
    }
  }
  for (auto& page : m_pages) page->OnPageOK();
  EndDialog(IDOK);
}

// No is the default button. After a Yes the sheet closes without calling OnPageOK, so the pages
// can't write their old values over the defaults.
void COptionsDlg::OnResetAll() {
  if (AfxMessageBox(LoadString(IDS_RESET_ALL_QUERY), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
      IDYES)
    return;
  *m_options = COptionsInfo::Defaults();
  EndDialog(IDOK);
}

void COptionsDlg::OnDestroy() {
  // The tab has to be read before the base call, while its window still exists; m_curPage then
  // holds the last page shown after the sheet is gone.
  const int shown = m_tabs.GetWx() ? m_tabs.GetCurSel() : -1;
  if (shown >= 0) m_curPage = shown;
  CDialog::OnDestroy();
}

}  // namespace sondrix
