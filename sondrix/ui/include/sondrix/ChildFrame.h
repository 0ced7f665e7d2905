// The document window: one per view. It tells the main frame which view is active and binds the
// document's undo manager to the view the user works in.
#pragma once

#include "sondrix/engine_names.h"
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

 private:
  CSondrixView* m_pView = nullptr;
};

}  // namespace sondrix
