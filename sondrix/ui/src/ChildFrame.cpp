#include "sondrix/ChildFrame.h"

#include "sondrix/MainFrame.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"

namespace sondrix {

int CChildFrame::OnCreate() {
  if (CMDIChildWnd::OnCreate() == -1) return -1;
  m_pView = dynamic_cast<CSondrixView*>(GetActiveView());
  return m_pView ? 0 : -1;
}

void CChildFrame::ActivateFrame(int nCmdShow) {
  // Document windows are pages of the main frame's client: each fills it, so a maximised
  // placement needs nothing more.
  CMDIChildWnd::ActivateFrame(nCmdShow);
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
  CMainFrame* main = CMainFrame::Get();
  if (!main) return;
  if (!bActivate) {
    // The last document window lost the activation: no view is active any more.
    if (!pActivateWnd) main->OnActivateView(nullptr);
    return;
  }
  main->OnActivateView(m_pView);
}

void CChildFrame::RecalcLayout() {
  CMDIChildWnd::RecalcLayout();
}

BOOL CChildFrame::DestroyWindow() {
  if (CMainFrame* main = CMainFrame::Get()) main->OnDestroyView(m_pView);
  return CMDIChildWnd::DestroyWindow();
}

void CChildFrame::ShowChannelBar(bool) {
  // The channel bar joins the document window with the rulers.
}

}  // namespace sondrix
