// The base of the main frame's resizable panels (history, meters, results, spectrum): a panel
// docked to a frame edge or floating, resized by dragging its edge, with its own docked size
// along horizontal and vertical edges. Subclasses place their child windows in OnSize once the
// panel has been given a size.
#pragma once

#include "ui/frame.h"
#include "ui/wnd.h"

#include <string>

namespace sondrix {

class CMySizingControlBar : public CWnd {
 public:
  // Docking sides of Create.
  enum Side { SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3, SIDE_LEFT = 4 };

  CMySizingControlBar() = default;

  // Creates the panel in the frame, hidden, as the pane `name` (its caption) docked on `side`;
  // `horzSize` is its size along a top or bottom edge, `vertSize` along a left or right one (0
  // in either direction: whatever the frame gives). False when creation fails.
  BOOL Create(CFrameWnd* frame, const std::string& name, UINT barId, Side side, CSize horzSize,
              CSize vertSize);
  const std::string& GetBarName() const { return m_name; }
  UINT GetBarId() const { return m_barId; }
  bool IsSized() const { return m_bSized; }
  // Whether the pane is shown in its frame.
  bool IsVisible() const;

  void OnSize(UINT type, int cx, int cy) override;

 protected:
  // Subclasses create their child windows here (-1 fails the creation).
  virtual int OnCreate() { return 0; }
  CFrameWnd* GetFrame() const { return m_frame; }

 private:
  CFrameWnd* m_frame = nullptr;
  std::string m_name;
  UINT m_barId = 0;
  bool m_bSized = false;
};

}  // namespace sondrix
