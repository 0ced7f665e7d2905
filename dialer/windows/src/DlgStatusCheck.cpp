/*
 * Shows a status error with an activity indicator, an optional red line and an optional help
 * button. RegisterTemplate has to run before the window is created, because the dialog finds its
 * layout by id. ShowError turns the error text into lines through LinesForError and can be called
 * again while the window is open.
 */
#include "dialer/windows/DlgStatusCheck.h"

#include <wx/activityindicator.h>

#include <utility>

#include "dialer/foundation/dialer_settings.h"
#include "dialer/windows/ShowByItself.h"
#include "dialer/windows/status_check_text.h"
#include "platform/processes.h"
#include "ui/ddx.h"
#include "ui/resources.h"

namespace dialer {

void CDlgStatusCheck::RegisterTemplate() {
  using K = DlgItemKind;
  DialogTemplate t{"Error ...", 348, 70, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, {}};
  t.items.push_back({K::Static, IDC_ANIMATION, "", 10, 14, 24, 24, 0, true});
  t.items.push_back({K::Static, IDC_TITLE_LINE, "", 44, 6, 296, 10, SS_LEFT, true});
  t.items.push_back({K::Static, IDC_MESSAGE_LINE, "", 44, 18, 296, 20, SS_LEFT});
  t.items.push_back({K::Static, IDC_HINT_LINE, "", 44, 40, 296, 10, SS_LEFT, true});
  t.items.push_back({K::Static, IDC_RED_LINE, "", 44, 52, 220, 10, SS_LEFT, true});
  t.items.push_back({K::Button, IDC_GET_HELP, "Get Help", 280, 48, 60, 16, WS_TABSTOP, true});
  ui::GetResources().AddDialog(IDD_STATUS_CHECK, t);
}

CDlgStatusCheck::CDlgStatusCheck(CWnd* parent, std::function<void(const std::string&)> openHelp)
    : CDialog(IDD_STATUS_CHECK, parent), m_openHelp(std::move(openHelp)) {
  // Without a handler from the caller, the help page opens through the system shell.
  if (!m_openHelp) m_openHelp = [](const std::string& page) { platform::ShellOpen(page); };
  MapCommand(IDC_GET_HELP, &CDlgStatusCheck::OnGetHelp);
}

CDlgStatusCheck::~CDlgStatusCheck() {
  // Destroys the window while the label members attached to it still exist.
  if (IsWindow()) DestroyWindow();
}

void CDlgStatusCheck::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TITLE_LINE, m_title);
  DDX_Control(pDX, IDC_MESSAGE_LINE, m_message);
  DDX_Control(pDX, IDC_HINT_LINE, m_hint);
  DDX_Control(pDX, IDC_RED_LINE, m_redLine);
}

BOOL CDlgStatusCheck::OnInitDialog() {
  CDialog::OnInitDialog();
  GetWx()->SetBackgroundColour(wxColour(239, 239, 239));
  // The placeholder's place in dialog units: 10 + 24 = 34 and 14 + 24 = 38. Change it together
  // with the IDC_ANIMATION item in RegisterTemplate.
  const CRect r = MapDialogRect(CRect(10, 14, 34, 38));
  // The parent window owns the indicator and deletes it with its other children.
  m_animation = new wxActivityIndicator(GetWx(), wxID_ANY, wxPoint(r.left, r.top),
                                        wxSize(r.Width(), r.Height()));
  m_animation->Start();
  for (controls::CLabelEx* label : {&m_title, &m_message, &m_hint, &m_redLine}) {
    label->SetHighlightOnHover(FALSE);
  }
  m_redLine.SetTextColor(RGB(192, 0, 0));
  return TRUE;
}

// Fills the lines before showing the window, so old text does not flash up. If the window is
// already visible, just its contents change.
void CDlgStatusCheck::ShowError(const std::string& text) {
  const StatusCheckLines lines = LinesForError(text);
  m_message.SetWindowText(lines.message);
  m_message.ShowWindow(SW_SHOW);
  m_redLine.SetWindowText(lines.redLine);
  m_redLine.ShowWindow(lines.showRedLine ? SW_SHOW : SW_HIDE);
  if (CWnd* help = GetDlgItem(IDC_GET_HELP)) {
    help->ShowWindow(lines.showHelpButton ? SW_SHOW : SW_HIDE);
  }
  if (!IsWindowVisible()) ShowByItself(*this);
}

void CDlgStatusCheck::OnGetHelp() {
  // The two parts are joined as they are, so any separator must already be in one of them.
  m_openHelp(foundation::GetSettings()->GetUpdateAddress() + kError450001HelpPage);
}

}  // namespace dialer
