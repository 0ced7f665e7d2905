/*
 * Hosts the option pages as child windows behind one tab control and saves them together. The
 * constructor makes the page objects, OnInitDialog creates their windows, and ShowPage then keeps
 * one visible at a time. OnOK first reads all pages, then commits their models in kSaveOrder, and
 * either goes back to the page that was refused or closes the dialog.
 */
#include "dialer/options/DlgOptions.h"

#include <vector>

#include "dialer/foundation/window_messages.h"
#include "dialer/options/DlgBasicSettings.h"
#include "dialer/options/DlgCallScript.h"
#include "dialer/options/DlgCallTransferSettings.h"
#include "dialer/options/DlgPresetSettings.h"
#include "dialer/options/DlgVADsettings.h"
#include "dialer/options/DlgDialingSettings.h"
#include "dialer/options/DlgDoNotCallSettings.h"
#include "dialer/options/DlgSIPSettings.h"
#include "dialer/options/options_resources.h"
#include "ui/msgbox.h"

namespace dialer {

using namespace foundation;

namespace {

// Indexed by tab number, so the order has to follow the Tab values used for m_pages. A swap would
// create one page's class on another page's template.
constexpr UINT kPageTemplates[CDlgOptions::kTabCount] = {
    IDD_GENERAL_PAGE,  IDD_SIP_ACCOUNT_PAGE, IDD_DO_NOT_CALL_PAGE, IDD_DETECTION_PAGE,
    IDD_TRANSFER_PAGE, IDD_PRESET_PAGE,      IDD_CALL_SCRIPT_PAGE, IDD_ADVANCED_PAGE};

}  // namespace

CDlgOptions::CDlgOptions(CWnd* parent) : CDialog(IDD_OPTIONS, parent) {
  RegisterOptionsResources();
  m_pages[kGeneral] = std::make_unique<CDlgDialingSettings>(this);
  m_pages[kSipAccount] = std::make_unique<CDlgSIPSettings>(this);
  m_pages[kDoNotCall] = std::make_unique<CDlgDoNotCallSettings>(this);
  m_pages[kDetection] = std::make_unique<CDlgVADsettings>(this);
  m_pages[kTransfer] = std::make_unique<CDlgCallTransferSettings>(this);
  m_pages[kPreset] = std::make_unique<CDlgPresetSettings>(this);
  m_pages[kScript] = std::make_unique<CDlgCallScript>(this);
  m_pages[kAdvanced] = std::make_unique<CDlgBasicSettings>(this);
  MapNotify(TCN_SELCHANGE, IDC_OPTION_TABS, &CDlgOptions::OnTabChanged);
}

CDlgOptions::~CDlgOptions() = default;

BOOL CDlgOptions::OnInitDialog() {
  CDialog::OnInitDialog();
  m_tabs.SubclassDlgItem(IDC_OPTION_TABS, this);
  for (int tab = 0; tab < kTabCount; ++tab) m_tabs.InsertItem(tab, kTabTexts[tab]);
  // Remembered before any page can change it, so that the commit can tell whether the do-not-call
  // list must be loaded again.
  m_initialDncFile = GetSettings()->GetDoNotCallFile();

  // Pages sit just below the tabs' row (which this toolkit draws taller than 15 dialog units).
  const CRect place = MapDialogRect(CRect(10, 24, 10, 24));
  for (int tab = 0; tab < kTabCount; ++tab) {
    COptionsPage& page = *m_pages[tab];
    page.Create(kPageTemplates[tab], this);
    CRect rect;
    page.GetWindowRect(&rect);
    // Only the position is new; each page keeps the size its template gave it.
    page.MoveWindow(place.left, place.top, rect.Width(), rect.Height());
  }
  ShowPage(kGeneral);
  return TRUE;
}

// Asks the windows themselves instead of keeping a separate index; -1 means that no page is
// visible.
int CDlgOptions::GetShownPage() const {
  for (int tab = 0; tab < kTabCount; ++tab)
    if (m_pages[tab]->IsWindowVisible()) return tab;
  return -1;
}

// Serves both tab clicks and OnOK, so it also moves the tab selection when the call did not come
// from the tabs. Numbers out of range are ignored, among them the -1 that GetCurSel gives for no
// selection.
void CDlgOptions::ShowPage(int shown) {
  if (shown < 0 || shown >= kTabCount) return;
  if (m_tabs.GetCurSel() != shown) m_tabs.SetCurSel(shown);
  for (int tab = 0; tab < kTabCount; ++tab)
    if (tab != shown) m_pages[tab]->ShowWindow(SW_HIDE);
  m_pages[shown]->ShowWindow(SW_SHOW);
  // The page lies over the tab control's page area.
  m_pages[shown]->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CDlgOptions::OnTabChanged(NMHDR*, LRESULT* result) {
  ShowPage(m_tabs.GetCurSel());
  if (result) *result = 0;
}

void CDlgOptions::OnOK() {
  // Values the pages cannot take (a number out of range) are reported by the data exchange,
  // which leaves the focus on the control: show that page and stay open.
  for (int tab = 0; tab < kTabCount; ++tab) {
    if (!m_pages[tab]->UpdateData(TRUE)) {
      ShowPage(tab);
      return;
    }
  }
  // The two lists run in parallel, because pages without a model are left out. If the first tab of
  // kSaveOrder has none, models[0] belongs to the second, and tabs[0] says so.
  std::vector<const OptionsPageModel*> models;
  std::vector<Tab> tabs;
  for (Tab tab : kSaveOrder) {
    if (const OptionsPageModel* model = m_pages[tab]->Model()) {
      models.push_back(model);
      tabs.push_back(tab);
    }
  }
  // Passed as a callback so that the commit decides when the pages write their files. It visits
  // all pages of kSaveOrder, including those without a model.
  const auto writePageFiles = [this] {
    for (Tab tab : kSaveOrder) m_pages[tab]->BeforeStore();
  };
  const OptionsCommitResult commit = CommitOptionsPages(models, *GetSettings(), m_initialDncFile,
                                                        &SaveDialerSettings, writePageFiles);
  if (commit.refusedPage >= 0) {
    // refusedPage counts within models, not tabs, and has to be translated before the page can be
    // shown.
    const Tab tab = tabs[static_cast<size_t>(commit.refusedPage)];
    ShowPage(tab);
    MessageBox(commit.refusal, kDialerBoxCaption, MB_OK | MB_ICONWARNING);
    // Comes after ShowPage and the message, as a control on a hidden page cannot take the focus
    // and the message box would take it away.
    m_pages[tab]->FocusRefusedValue();
    return;
  }
  // A failed write is recorded and reported, but the dialog still closes with IDOK because the new
  // values are already in effect.
  m_written = commit.saved;
  if (!commit.saved)
    MessageBox(
        "The settings could not be written to the settings file. They are in effect until the "
        "dialer is closed.",
        kDialerBoxCaption, MB_OK | MB_ICONWARNING);
  if (commit.dncFileChanged && m_pParentWnd)
    m_pParentWnd->PostMessage(foundation::WM_RELOAD_DNC_LIST, 0, 0);
  EndDialog(IDOK);
}

}  // namespace dialer
