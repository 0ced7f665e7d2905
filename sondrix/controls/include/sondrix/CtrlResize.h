// Keeps the controls of a resizable dialog or bar anchored to their parent's edges: each control's
// binding bits say which of its edges stay where they were and which follow the parent's right
// and bottom edges.
#pragma once

#include "ui/types.h"

#include <vector>

class CWnd;
class wxWindow;

namespace sondrix {

class CCtrlResize {
 public:
  enum {
    BIND_TOP = 0x01,     // the top edge keeps its place
    BIND_LEFT = 0x02,    // the left edge keeps its place
    BIND_RIGHT = 0x04,   // the right edge follows the parent's right edge
    BIND_BOTTOM = 0x08,  // the bottom edge follows the parent's bottom edge
    BIND_ALL = 0x0F,
  };
  struct CTRL_LIST {
    int CtrlID;  // 0 ends a list
    int Binding;
  };
  struct CtrlInfo {
    int CtrlID = 0;
    int Binding = 0;
    CRect Rect;  // where the control was when the controls were fixed (parent's client area)
    wxWindow* Window = nullptr;  // null until the controls are fixed
  };

  void AddControl(int ctrlID, int binding, const CRect& rect = CRect());
  // Registers the controls of the list (ended by an id 0) and fixes them.
  bool AddControlList(CWnd* parent, const CTRL_LIST* list);
  // Takes the parent's client rectangle and each control's rectangle as the reference.
  bool FixControls();
  // Moves and sizes every control for the parent's current client size.
  void OnSize();
  void SetOriginOffset(CPoint offset) { m_originOffset = offset; }
  const std::vector<CtrlInfo>& Controls() const { return m_ctrls; }

  // Where a control goes: its reference rectangle, its binding, the parent's reference and
  // current client rectangles, and the origin offset.
  static CRect Reposition(const CRect& ctrl, int binding, const CRect& ref, const CRect& client,
                          CPoint origin);

 private:
  CWnd* m_parent = nullptr;
  std::vector<CtrlInfo> m_ctrls;
  CRect m_parentRect;
  CPoint m_originOffset;
};

}  // namespace sondrix
