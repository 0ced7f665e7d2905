/*
 * Moves and stretches a parent window's controls when its size changes. AddControlList and
 * FixControls record the parent's client rectangle and each control's place as the reference
 * layout, and OnSize computes every new place from that reference, so repeated resizing adds up no
 * drift. The controls must therefore be recorded before OnSize has anything to move.
 */
#include "sondrix/CtrlResize.h"

#include <algorithm>

#include "ui/wnd.h"

#include <wx/window.h>

namespace sondrix {

void CCtrlResize::AddControl(int ctrlID, int binding, const CRect& rect) {
  CtrlInfo info;
  info.CtrlID = ctrlID;
  info.Binding = binding;
  info.Rect = rect;
  m_ctrls.push_back(info);
}

// The list ends at the entry whose CtrlID is 0.
bool CCtrlResize::AddControlList(CWnd* parent, const CTRL_LIST* list) {
  m_parent = parent;
  for (; list && list->CtrlID; ++list) AddControl(list->CtrlID, list->Binding);
  return FixControls();
}

bool CCtrlResize::FixControls() {
  if (!m_parent) return false;
  m_parent->GetClientRect(&m_parentRect);
  for (CtrlInfo& info : m_ctrls) {
    // A control the parent does not have gets a null window, which OnSize skips.
    info.Window = m_parent->GetWx() ? m_parent->GetWx()->FindWindow(info.CtrlID) : nullptr;
    if (!info.Window) continue;
    const wxRect r = info.Window->GetRect();
    info.Rect = CRect(r.x, r.y, r.x + r.width, r.y + r.height);
  }
  return true;
}

// R is the control's recorded place, r the parent's recorded rectangle, c its present one. With R
// from 10 to 60 and a parent grown from 200 to 300 wide, BIND_RIGHT alone gives 110 to 160, while
// adding BIND_LEFT stretches it to 10 to 160.
CRect CCtrlResize::Reposition(const CRect& R, int binding, const CRect& r, const CRect& c,
                              CPoint o) {
  const int right =
      (binding & BIND_RIGHT) ? R.right + (c.right - (r.right - r.left)) : R.right + o.x;
  const int bottom =
      (binding & BIND_BOTTOM) ? R.bottom + (c.bottom - (r.bottom - r.top)) : R.bottom + o.y;
  const int top = (binding & BIND_TOP) ? R.top + o.y : bottom - (R.bottom - R.top);
  const int left = (binding & BIND_LEFT) ? R.left + o.x : right - (R.right - R.left);
  return CRect(left, top, right, bottom);
}

void CCtrlResize::OnSize() {
  if (!m_parent) return;
  CRect client;
  m_parent->GetClientRect(&client);
  // One batch: the parent repaints once, after every control moved.
  wxWindow* parent = m_parent->GetWx();
  if (parent) parent->Freeze();
  for (const CtrlInfo& info : m_ctrls) {
    if (!info.Window) continue;
    const CRect to = Reposition(info.Rect, info.Binding, m_parentRect, client, m_originOffset);
    // Narrower than the margins around a control leaves it no size (the toolkit refuses a
    // negative one with a critical report on standard error).
    info.Window->SetSize(to.left, to.top, std::max(to.Width(), 0), std::max(to.Height(), 0));
  }
  if (parent) parent->Thaw();
}

}  // namespace sondrix
