/*
 * A small "please wait" window with an activity indicator and one line of progress text.
 * CreateAndShow registers the layout, creates the window and shows it; SetProgressText then
 * changes the line while the work goes on.
 */
#include "dialer/windows/DlgWaitingMsg.h"

#include <wx/activityindicator.h>
#include <wx/window.h>

#include "ui/ddx.h"
#include "ui/resources.h"

namespace dialer {

void CDlgWaitingMsg::RegisterTemplate() {
  ui::GetResources().AddDialog(
      IDD_WAITING_MSG, {"Please wait...",
                        237,
                        58,
                        WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFOREGROUND,
                        0,
                        {
                            {DlgItemKind::Static, IDC_WAITING_PICTURE, "", 14, 16, 24, 24, 0, true},
                            {DlgItemKind::Static, IDC_WAITING_TEXT, "", 48, 24, 180, 10, SS_LEFT},
                            {DlgItemKind::Edit, IDC_WAITING_EDIT, "", 48, 40, 20, 12, 0, true},
                        }});
}

CDlgWaitingMsg::CDlgWaitingMsg(CWnd* pParent) : CDialog(IDD_WAITING_MSG, pParent) {}

CDlgWaitingMsg::~CDlgWaitingMsg() = default;

BOOL CDlgWaitingMsg::CreateAndShow(CWnd* parent) {
  RegisterTemplate();  // also for windows shown without the main window
  if (!Create(IDD_WAITING_MSG, parent)) return FALSE;
  CenterWindow(parent);
  // Shows the window without taking the focus from the one in use.
  ShowWindow(SW_SHOWNOACTIVATE);
  // Paints at once, since a caller busy with long work may not return to the event loop soon.
  if (wxWindow* window = GetWx()) window->Update();
  return TRUE;
}

// An empty text brings back the default waiting text. Before the label is attached, the call does
// nothing.
void CDlgWaitingMsg::SetProgressText(const std::string& text) {
  if (m_text.IsWindow()) m_text.SetWindowText(text.empty() ? std::string(kWaitingText) : text);
}

void CDlgWaitingMsg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WAITING_TEXT, m_text);
}

BOOL CDlgWaitingMsg::OnInitDialog() {
  CDialog::OnInitDialog();
  GetWx()->SetBackgroundColour(wxColour(239, 239, 239));
  // The wait sign turns where the hidden placeholder stands.
  const CRect r = MapDialogRect(CRect(14, 16, 38, 40));
  // The rectangle mapped above is the 24 by 24 placeholder at (14, 16) in the template; move both
  // together. The parent window deletes the indicator.
  m_animation = new wxActivityIndicator(GetWx(), wxID_ANY, wxPoint(r.left, r.top),
                                        wxSize(r.Width(), r.Height()));
  m_animation->Start();
  m_text.SetHighlightOnHover(FALSE);
  m_text.SetWindowText(kWaitingText);
  // Created hidden: whoever shows it brings it to the front then (a window not yet shown
  // cannot be).
  return TRUE;
}

}  // namespace dialer
