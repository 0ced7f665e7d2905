#include "sondrix/ChildFrame.h"

#include "sondrix/MainFrame.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "ui/dialog_template.h"

namespace sondrix {

int CChildFrame::OnCreate() {
  if (CMDIChildWnd::OnCreate() == -1) return -1;
  m_pView = dynamic_cast<CSondrixView*>(GetActiveView());
  if (!m_pView) return -1;

  // Rulers around the view: time along the top, one amplitude ruler per channel on the left.
  CMainFrame* main = CMainFrame::Get();
  const bool showChannelBar = !main || main->IsChannelBarShown();
  if (!m_RulerBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, 0))
    return -1;
  if (!m_ChannelBar.Create(
          this, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT | (showChannelBar ? WS_VISIBLE : 0), 0))
    return -1;
  AddTopBar(&m_RulerBar);
  AddLeftBar(&m_ChannelBar);
  m_RulerBar.GetTimeRuler()->SetTarget(m_pView);
  m_ChannelBar.SetView(m_pView);
  m_pView->SetTimeRuler(m_RulerBar.GetTimeRuler());
  m_pView->SetChannelBar(&m_ChannelBar);
  return 0;
}

void CChildFrame::ActivateFrame(int nCmdShow) {
  // Document windows are pages of the main frame's client: each fills it, so a maximised
  // placement needs nothing more.
  CMDIChildWnd::ActivateFrame(nCmdShow);
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
  // Undo and redo, the history bar's jumps too, act through the window the user works in.
  if (bActivate && m_pView) m_pView->BindUndoManager();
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
  if (m_pView) m_pView->UpdateRulerOffset();
}

BOOL CChildFrame::DestroyWindow() {
  if (CMainFrame* main = CMainFrame::Get()) main->OnDestroyView(m_pView);
  return CMDIChildWnd::DestroyWindow();
}

void CChildFrame::ShowChannelBar(bool show) {
  ShowBar(&m_ChannelBar, show);
}

}  // namespace sondrix
