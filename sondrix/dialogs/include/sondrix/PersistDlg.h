// A dialog that keeps its window placement in the settings and stays reachable on the screen.
#pragma once

#include "sondrix/DlgKeys.h"
#include "ui/dialog.h"

#include <string>

namespace sondrix {

// Where a window of that rectangle goes so that its top-left corner stays inside the work area
// (less a small-icon width on the right and a caption height at the bottom); a window wider or
// taller than the area ends flush right or bottom. The size never changes.
CRect KeepInsideWorkArea(const CRect& window, const CRect& work, int smallIconWidth,
                         int captionHeight);

class CPersistDlg : public CDialog {
 public:
  // The accelerator id 101 means the main frame's accelerators; 0 none; any other id the
  // dialog's own table registered under it.
  CPersistDlg(UINT templateId, UINT accelId, const std::string& key, CWnd* parent = nullptr);

  void OnShowWindow(BOOL bShow, UINT nStatus) override;
  void OnDestroy() override;
  // The dialog's own accelerators; without them, with id 101, the main frame's keys.
  bool PreTranslateKey(wxKeyEvent& event) override;

 protected:
  bool m_bShown = false;
  std::string m_key;
  UINT m_accelId;
  const std::vector<ACCEL>* m_accel = nullptr;
};

}  // namespace sondrix
