/*
 * Turns mouse drags and clicks on the time and channel rulers into zoom and scroll calls on the
 * wave view. A press becomes a drag once the pointer has moved far enough along the ruler; two
 * marker lines over the view then show the span, and the release applies it. A release before that
 * counts as a click and zooms one step. m_dragState carries this progress through the class chain,
 * so derived handlers must look at it before calling the base, which clears it in EndDrag.
 */
#include "sondrix/ZoomRulers.h"

#include "sondrix/RulerBars.h"
#include "sondrix/SondrixView.h"

#include <wx/cursor.h>
#include <wx/defs.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sondrix {

// --- CDragRulerCtrl ------------------------------------------------------------------------------

void CDragRulerCtrl::OnLButtonDown(UINT, CPoint point) {
  m_dragState = DRAG_PRESSED;
  m_press = point;
  // Capture keeps the moves and the release coming when the pointer leaves the ruler.
  SetCapture();
}

void CDragRulerCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (m_dragState != DRAG_PRESSED) return;
  const bool vertical = (m_style & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0;
  const int distance = vertical ? std::abs(point.y - m_press.y) : std::abs(point.x - m_press.x);
  if (distance >= GetDragDistance()) {
    m_dragState = DRAG_DRAGGING;
    OnBeginDrag(flags, point);
    // Focus is needed for Escape to reach OnKeyDown, and losing it ends the drag.
    SetFocus();
  }
}

void CDragRulerCtrl::OnLButtonUp(UINT flags, CPoint point) {
  if (m_dragState == DRAG_NONE) return;
  if (m_dragState == DRAG_DRAGGING) OnDrop(flags, point);
  EndDrag();
}

void CDragRulerCtrl::OnKillFocus(CWnd*) {
  if (m_dragState != DRAG_NONE) EndDrag();
}

void CDragRulerCtrl::OnKeyDown(UINT key, UINT, UINT) {
  if (key != WXK_ESCAPE) return;
  if (m_dragState != DRAG_NONE) EndDrag();
}

void CDragRulerCtrl::OnCancelMode() {
  if (m_dragState != DRAG_NONE) EndDrag();
}

void CDragRulerCtrl::EndDrag() {
  // The state is cleared first, so a cancel or focus message caused by the release finds no drag
  // to end.
  m_dragState = DRAG_NONE;
  ReleaseCapture();
}

void CDragRulerCtrl::OnBeginDrag(UINT, CPoint) {}

void CDragRulerCtrl::OnDrop(UINT, CPoint) {}

// --- CZoomRulerCtrl ------------------------------------------------------------------------------

void CZoomRulerCtrl::CMarker::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, RGB(255, 255, 255));
  CPen pen(PS_DOT, 1, GetSysColor(COLOR_HIGHLIGHT));
  CPen* old = dc.SelectObject(&pen);
  dc.MoveTo(0, 0);
  if (m_horizontal)
    dc.LineTo(client.right, 0);
  else
    dc.LineTo(0, client.bottom);
  dc.SelectObject(old);
}

CSondrixView* CZoomRulerCtrl::View() const {
  return dynamic_cast<CSondrixView*>(m_target);
}

void CZoomRulerCtrl::GetTargetRect(CRect* rect) {
  if (m_target)
    m_target->GetClientRect(rect);
  else
    *rect = CRect();
}

// Converts a point of the ruler to the target's coordinates and makes a line one pixel thick
// across it, kept within the rectangle from GetTargetRect. For a band from 100 to 300, a pointer
// at 350 gives a line at 300.
CRect CZoomRulerCtrl::MarkerRect(CPoint point) {
  CRect target;
  GetTargetRect(&target);
  if (!m_target) return CRect();
  ClientToScreen(&point);
  m_target->ScreenToClient(&point);
  if (!IsHorizontal()) {
    const int y = std::clamp(point.y, target.top, target.bottom);
    return CRect(0, y, target.Width(), y + 1);
  }
  const int x = std::clamp(point.x, target.left, target.right);
  return CRect(x, 0, x + 1, target.Height());
}

void CZoomRulerCtrl::ShowZoomCursor(bool zoomOut) {
  // The same magnifier for both directions; the status of Shift tells them apart.
  if (GetWx()) GetWx()->SetCursor(wxCursor(zoomOut ? wxCURSOR_SIZING : wxCURSOR_MAGNIFIER));
}

void CZoomRulerCtrl::OnBeginDrag(UINT flags, CPoint point) {
  if (!m_target) return;
  // The lines run across the ruler's direction: a horizontal ruler gets vertical ones. Marker 0
  // stays at the press and marker 1 follows the pointer.
  const bool horizontalLine = !IsHorizontal();
  const CPoint points[2] = {m_press, point};
  for (int i = 0; i < 2; ++i) {
    m_marker[i] = std::make_unique<CMarker>(horizontalLine);
    m_marker[i]->CreateCustom(m_target, wxID_ANY, MarkerRect(points[i]));
    if (m_marker[i]->GetWx()) m_marker[i]->GetWx()->Raise();
  }
  ShowZoomCursor((flags & MK_SHIFT) != 0);
}

void CZoomRulerCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (m_dragState == DRAG_DRAGGING && m_marker[1]) {
    m_marker[1]->MoveWindow(MarkerRect(point));
    ShowZoomCursor((flags & MK_SHIFT) != 0);
  }
  CDragRulerCtrl::OnMouseMove(flags, point);
}

void CZoomRulerCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == WXK_SHIFT && m_dragState == DRAG_DRAGGING) ShowZoomCursor(true);
  CDragRulerCtrl::OnKeyDown(key, repeat, flags);
}

void CZoomRulerCtrl::EndDrag() {
  // The base clears the state first; otherwise SetFocus below would reach OnKillFocus with a drag
  // still open and end it twice.
  CDragRulerCtrl::EndDrag();
  for (auto& marker : m_marker) {
    if (marker) marker->DestroyWindow();
    marker.reset();
  }
  if (GetWx()) GetWx()->SetCursor(wxNullCursor);
  if (m_target && m_target->IsWindow()) m_target->SetFocus();
}

// --- CTimeRulerCtrl ------------------------------------------------------------------------------

void CTimeRulerCtrl::GetTargetRect(CRect* rect) {
  CSondrixView* view = View();
  *rect = view ? CRect(CPoint(0, 0), view->GetDrawSize()) : CRect();
}

void CTimeRulerCtrl::OnDrop(UINT flags, CPoint point) {
  CSondrixView* view = View();
  if (!view) return;
  const int offset = view->GetRulerOffset();
  const int width = view->GetModel().GetClientWidth();
  if (width <= 0) return;
  const int press = m_press.x + offset;
  const int release = std::clamp(point.x + offset, 0, width);
  const double ratio = std::abs(release - press) / static_cast<double>(width);
  const double zoom = view->GetModel().GetZoom();
  // Width 1000, press at 200 and release at 450 give a ratio of 0.25: a zoom of 8 becomes 2, or 32
  // with Shift.
  const double newZoom = (flags & MK_SHIFT) ? zoom / ratio : zoom * ratio;
  const int left = std::min(press, release);
  // A span of no width gives a zoom the view refuses: nothing changes.
  if (view->SetZoom(left, newZoom)) view->ScrollToPosition(view->GetModel().GetOrigin() + left);
}

void CTimeRulerCtrl::OnLButtonUp(UINT flags, CPoint point) {
  // Must come before the base call, which resets the state that tells a click from a drag.
  if (m_dragState == DRAG_PRESSED) ZoomClick(point, true);
  CZoomRulerCtrl::OnLButtonUp(flags, point);
}

void CTimeRulerCtrl::OnRButtonUp(UINT, CPoint point) {
  ZoomClick(point, false);
}

void CTimeRulerCtrl::ZoomClick(CPoint point, bool in) {
  CRect client;
  GetClientRect(&client);
  CSondrixView* view = View();
  if (!view || !client.PtInRect(point) || view->GetModel().GetFrameCount() < 1) return;
  view->StepZoom(point.x + view->GetRulerOffset(), in);
}

// --- CChannelRulerCtrl ---------------------------------------------------------------------------

void CChannelRulerCtrl::Update(int height) {
  // A band of one pixel or none still gets a finite scale.
  const double span = std::max(1, height - 1);
  // With height 101, origin 0 and zoom 1 the scroll position is -50 and the scale -0.02, so the
  // band runs from 1 at the top to -1 at the bottom.
  SetScrollPosition(-0.5 * (height - 1) - height * m_vertOrigin);
  SetZoom(-2.0 / span / m_vertZoom);
}

int CChannelRulerCtrl::GetChannelIndex() const {
  return m_bar ? m_bar->FindRuler(this) : -1;
}

void CChannelRulerCtrl::GetTargetRect(CRect* rect) {
  CSondrixView* view = View();
  if (!view) {
    *rect = CRect();
    return;
  }
  // Top and bottom come from the ruler itself, so the markers stay in its channel's band; the
  // sides span the drawing width.
  GetClientRect(rect);
  ClientToScreen(rect);
  view->ScreenToClient(rect);
  rect->left = 0;
  rect->right = view->GetDrawSize().cx;
}

void CChannelRulerCtrl::OnDrop(UINT flags, CPoint point) {
  CSondrixView* view = View();
  const int channel = GetChannelIndex();
  if (!view || channel < 0) return;
  CRect target;
  GetTargetRect(&target);
  const int height = target.Height();
  if (height <= 0) return;
  const int y = std::clamp(point.y, 0, height);
  const double ratio = std::abs(y - m_press.y) / static_cast<double>(height);
  const double zoom = view->GetModel().GetBand(channel).zoom;
  // The reverse of the time ruler: dragging from 50 to 100 in a band of 200 gives 0.25, and a zoom
  // of 1 becomes 4, or 0.25 with Shift.
  const double newZoom = (flags & MK_SHIFT) ? zoom * ratio : zoom / ratio;
  const int top = std::min(y, m_press.y);
  view->SetChannelZoomAt(channel, target.top + top, newZoom);
  // The origin is read after the zoom call, which may have moved it, and is a fraction of the
  // band's height: 50 of 200 pixels take off 0.25.
  view->SetChannelOrigin(
      channel, view->GetModel().GetBand(channel).origin - static_cast<double>(top) / height);
}

void CChannelRulerCtrl::OnLButtonUp(UINT flags, CPoint point) {
  if (m_dragState == DRAG_PRESSED) ZoomClick(point, true);
  CZoomRulerCtrl::OnLButtonUp(flags, point);
}

void CChannelRulerCtrl::OnRButtonUp(UINT, CPoint point) {
  ZoomClick(point, false);
}

void CChannelRulerCtrl::ZoomClick(CPoint point, bool in) {
  CRect client;
  GetClientRect(&client);
  CSondrixView* view = View();
  const int channel = GetChannelIndex();
  if (!view || channel < 0 || !client.PtInRect(point)) return;
  // The hit test uses ruler coordinates; the view wants its own, so the conversion comes after it.
  ClientToScreen(&point);
  view->ScreenToClient(&point);
  view->StepChannelZoomAt(channel, point.y, in);
}

}  // namespace sondrix
