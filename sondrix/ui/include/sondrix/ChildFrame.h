// The document window: one per view. It tells the main frame which view is active and binds the
// document's undo manager to the view the user works in. The time ruler bar runs along its top
// and the channel bar down its left, around the view.
#pragma once

#include "sondrix/RulerBars.h"
#include "ui/frame.h"

namespace sondrix {

class CSondrixView;

class CChildFrame : public CMDIChildWnd {
 public:
  int OnCreate() override;
  void ActivateFrame(int nCmdShow = -1) override;
  void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;
  void RecalcLayout() override;
  BOOL DestroyWindow() override;
  void ShowChannelBar(bool show);

  CSondrixView* GetView() const { return m_pView; }
  CTimeRulerBar& GetRulerBar() { return m_RulerBar; }
  CChannelBar& GetChannelBar() { return m_ChannelBar; }

 private:
  CSondrixView* m_pView = nullptr;
  // Rulers around the view.
  CTimeRulerBar m_RulerBar;
  CChannelBar m_ChannelBar;
};

}  // namespace sondrix
