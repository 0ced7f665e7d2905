#include "dialer/controls/MagDialog.h"

#include "ui/shell.h"

#include <wx/window.h>

namespace dialer::controls {

namespace {

// How much a window's frame adds to its client area, as the toolkit knows it.
wxSize FrameAround(const wxWindow* window) {
  return window->GetSize() - window->GetClientSize();
}

// The frame a window's size lacks. A window shown for the first time does not know its frame yet
// (the manager tells after mapping it, and under load well after the window was placed and moved),
// so its size is the client's and the frame would push it past an edge it was kept inside: until
// it knows, it counts with its owner's frame, drawn by the same manager.
wxSize MissingFrame(const wxWindow* self, const CWnd* owner) {
  if (!owner || !owner->GetWx() || FrameAround(self) != wxSize(0, 0)) return wxSize(0, 0);
  return FrameAround(owner->GetWx());
}

CRect Grown(const CRect& rect, const wxSize& by) {
  return CRect(rect.left, rect.top, rect.right + by.x, rect.bottom + by.y);
}

}  // namespace

CMagDialog::CMagDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}
CMagDialog::CMagDialog(const DialogTemplate* dialogTemplate, CWnd* pParent)
    : CDialog(dialogTemplate, pParent) {}
CMagDialog::~CMagDialog() = default;

void CMagDialog::AttachDialog(CMagDialog* dialog, BOOL docked, int side) {
  if (!dialog) return;
  Attached entry{dialog, docked, {}};
  entry.placement.side = side;
  m_attached.push_back(entry);
  dialog->m_docked = docked != FALSE;
  dialog->m_side = side;
  dialog->m_allowedSide = dialer::controls::kDockAny;
}

void CMagDialog::SetOwner(int allowedSide, CWnd* owner) {
  m_allowedSide = allowedSide;
  m_owner = owner;
}

void CMagDialog::SetDockOffset(int gapX, int offsetY) {
  m_gapX = gapX;
  m_offsetY = offsetY;
}

void CMagDialog::MoveAttachedDialogs(const CRect& proposed) {
  for (auto& entry : m_attached) {
    CMagDialog* dialog = entry.dialog;
    if (!entry.docked || !dialog->IsWindowVisible()) continue;
    CRect shown;
    dialog->GetWindowRect(&shown);
    const CRect current = Grown(shown, MissingFrame(dialog->m_wx, dialog->m_owner));
    const CRect target = dialer::controls::KeepOnWorkArea(
        entry.placement.side,
        dialer::controls::MoveAttached(entry.placement, proposed, current, m_gapX, m_offsetY),
        proposed, GetDesktopWorkArea(dialog->m_owner ? dialog->m_owner : this));
    dialog->m_movingByOwner = true;
    dialog->MoveWindow(CRect(target.TopLeft(), shown.Size()), TRUE);
    dialog->m_movingByOwner = false;
  }
}

void CMagDialog::DockOrUndock(const CRect& proposed) {
  if (!m_owner || !m_owner->GetWx()) return;
  CRect owner;
  m_owner->GetWindowRect(&owner);
  if (m_docked) {
    if (!dialer::controls::InDockZone(m_side, proposed, owner)) {
      m_side = dialer::controls::kDockNone;
      m_docked = false;
      m_offsetAlongSide = 0;
    }
    return;
  }
  const int side = dialer::controls::ChooseDockSide(proposed, owner, m_allowedSide);
  if (side != dialer::controls::kDockNone) {
    m_side = side;
    m_docked = true;
  }
}

void CMagDialog::OnMoving(UINT fwSide, CRect* pRect) {
  CDialog::OnMoving(fwSide, pRect);
  if (!pRect) return;
  MoveAttachedDialogs(*pRect);
  DockOrUndock(*pRect);
  // The window system follows a move with the position change that applies it: glue here.
  WINDOWPOS pos{pRect->left, pRect->top, pRect->Width(), pRect->Height(), 0};
  OnWindowPosChanging(&pos);
  *pRect = CRect(pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy);
}

void CMagDialog::OnWindowPosChanging(WINDOWPOS* pos) {
  if (pos && m_docked && m_owner && m_owner->GetWx() && IsWindowVisible() && !m_movingByOwner) {
    CRect shown, owner;
    GetWindowRect(&shown);
    m_owner->GetWindowRect(&owner);
    const wxSize missing = MissingFrame(m_wx, m_owner);
    const CRect current = Grown(shown, missing);
    const CRect requested =
        Grown(CRect(pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy), missing);
    const CRect glued = dialer::controls::KeepOnWorkArea(
        m_side,
        dialer::controls::GlueToOwner(m_side, current, owner, requested, m_gapX, m_offsetY,
                                      &m_offsetAlongSide),
        owner, GetDesktopWorkArea(m_owner));
    pos->x = glued.left;
    pos->y = glued.top;
    pos->cx = glued.Width() - missing.x;
    pos->cy = glued.Height() - missing.y;
  }
  m_movingByOwner = false;
}

void CMagDialog::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialog::OnShowWindow(bShow, nStatus);
  if (!bShow || !m_docked || !m_owner || !m_owner->GetWx()) return;
  CRect shown, owner;
  GetWindowRect(&shown);
  m_owner->GetWindowRect(&owner);
  const CRect current = Grown(shown, MissingFrame(m_wx, m_owner));
  const CRect target = dialer::controls::KeepOnWorkArea(
      m_side,
      dialer::controls::PlaceOnShow(m_side, current, owner, m_gapX, m_offsetY, m_offsetAlongSide),
      owner, GetDesktopWorkArea(m_owner));
  m_movingByOwner = true;
  MoveWindow(CRect(target.TopLeft(), shown.Size()), TRUE);
  m_movingByOwner = false;
  m_offsetY = 0;
}

// The frame the window manager draws around a shown window arrives when it likes, and the
// window's size grows by it: a docked window kept on the work area without it is kept there again.
void CMagDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (!m_docked || !m_owner || !m_owner->GetWx() || !IsWindowVisible() || m_movingByOwner) return;
  CRect shown, owner;
  GetWindowRect(&shown);
  m_owner->GetWindowRect(&owner);
  const CRect kept = dialer::controls::KeepOnWorkArea(
      m_side, Grown(shown, MissingFrame(m_wx, m_owner)), owner, GetDesktopWorkArea(m_owner));
  if (kept.TopLeft() == shown.TopLeft()) return;
  m_movingByOwner = true;
  MoveWindow(CRect(kept.TopLeft(), shown.Size()), TRUE);
  m_movingByOwner = false;
}

}  // namespace dialer::controls
