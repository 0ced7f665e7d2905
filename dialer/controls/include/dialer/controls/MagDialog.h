// CMagDialog: a dialog that docks to a side of its owner window: it snaps to an edge it is
// dragged near, stays glued to its owner's side while docked, and moves the dialogs attached to
// it along when it moves. Docked, it stays on the work area: beside the owner's other side when
// its own side has no room, over the owner when neither has. The geometry lives in MagDock.
#pragma once

#include "dialer/controls/mag_dock.h"
#include "ui/dialog.h"

#include <vector>

namespace dialer::controls {

// The window-position record of a position change.
struct WINDOWPOS {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

class CMagDialog : public CDialog {
 public:
  CMagDialog(UINT nIDTemplate, CWnd* pParent);
  CMagDialog(const DialogTemplate* dialogTemplate, CWnd* pParent);
  ~CMagDialog() override;

  // Adds the dialog to this one's list (docked flag and side as given) and marks it attached:
  // it may dock to any side from then on.
  void AttachDialog(CMagDialog* dialog, BOOL docked, int side);
  // The side this dialog may dock to (1 any, 0 none, or one side) and the window it docks to.
  void SetOwner(int allowedSide, CWnd* owner);
  // The gap and offset used on the owner's right side.
  void SetDockOffset(int gapX, int offsetY);

  // Handlers; an owner that is not a CMagDialog forwards its own moves, sizes, position changes
  // and show messages to its holder object through these.
  void OnMoving(UINT fwSide, CRect* pRect) override;
  void OnWindowPosChanging(WINDOWPOS* pos);
  void OnShowWindow(BOOL bShow, UINT nStatus) override;
  void OnSize(UINT nType, int cx, int cy) override;

  int GetDockSide() const { return m_side; }
  bool IsDocked() const { return m_docked; }
  int GetOffsetAlongSide() const { return m_offsetAlongSide; }

 private:
  struct Attached {
    CMagDialog* dialog;
    BOOL docked;
    dialer::controls::AttachedPlacement placement;
  };
  void MoveAttachedDialogs(const CRect& proposed);
  void DockOrUndock(const CRect& proposed);

  CWnd* m_owner = nullptr;
  int m_allowedSide = dialer::controls::kDockNone;
  int m_side = dialer::controls::kDockNone;
  bool m_docked = false;
  bool m_movingByOwner = false;
  int m_offsetAlongSide = 0;
  int m_gapX = 0;
  int m_offsetY = 0;
  std::vector<Attached> m_attached;
};

}  // namespace dialer::controls
