/*
 * Draws a horizontal slider by hand on a canvas window and turns mouse, wheel and key input into a
 * clamped position and scroll notifications. Painting, hit testing and dragging share the geometry
 * of ChannelRect and ThumbRect, so a change there moves what is drawn and what can be grabbed
 * together. SetPos only stores and repaints; the handlers that move the thumb call it first and
 * NotifyScroll after, so that the parent is handed the new position. A drag runs from
 * OnLButtonDown through OnMouseMove to OnLButtonUp, with m_dragging and m_dragOffset holding its
 * state.
 */
#include "ui/drawn_slider.h"

#include "ui/gdi.h"

#include <wx/window.h>

#include <algorithm>

BOOL CDrawnSliderCtrl::Create(DWORD, const CRect& rect, CWnd* parent, UINT id) {
  if (!parent || !parent->GetWx()) return FALSE;
  return CreateCustom(parent, static_cast<int>(id), rect, {}, true) ? TRUE : FALSE;
}

wxWindow* CDrawnSliderCtrl::CreateReplacement(wxWindow* parent, int id, const std::string& text,
                                              CRect rect) {
  return CreateCanvasWindow(parent, id, text, rect, true);
}

void CDrawnSliderCtrl::PreSubclassWindow() {
  if (!m_wx) return;
  m_wx->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    // Part of a notch divides to 0 and then counts as one step in its direction: with a wheel
    // delta of 120, a rotation of 240 gives 2, and 40 gives 1.
    const int delta = e.GetWheelRotation() / std::max(1, e.GetWheelDelta());
    OnMouseWheel(delta == 0 ? (e.GetWheelRotation() > 0 ? 1 : -1) : delta);
  });
}

void CDrawnSliderCtrl::SetRange(int minVal, int maxVal, BOOL bRedraw) {
  m_min = minVal;
  // Keeps m_min <= m_max, which std::clamp requires: a range of 10 to 3 becomes 10 to 10. The
  // position may move here without a notification.
  m_max = std::max(minVal, maxVal);
  m_pos = std::clamp(m_pos, m_min, m_max);
  if (bRedraw) Invalidate();
}

void CDrawnSliderCtrl::GetRange(int& minVal, int& maxVal) const {
  minVal = m_min;
  maxVal = m_max;
}

void CDrawnSliderCtrl::SetPos(int pos) {
  const int clamped = std::clamp(pos, m_min, m_max);
  if (clamped == m_pos) return;
  m_pos = clamped;
  Invalidate(FALSE);
}

void CDrawnSliderCtrl::SetTicFreq(int freq) {
  // 0 means no ticks; the loop in DrawTo needs a positive step to end.
  m_ticFreq = std::max(0, freq);
  Invalidate(FALSE);
}

int CDrawnSliderCtrl::SetPageSize(int size) {
  const int old = m_pageSize;
  m_pageSize = size;
  return old;
}

int CDrawnSliderCtrl::SetLineSize(int size) {
  const int old = m_lineSize;
  m_lineSize = size;
  return old;
}

CSize CDrawnSliderCtrl::ClientSize() const {
  CRect client;
  GetClientRect(&client);
  return client.Size();
}

CRect CDrawnSliderCtrl::ChannelRect(CSize client) {
  // The centre line lies at most 12 pixels down, so a taller control gains room below for the
  // ticks. At height 40 the channel spans y 10 to 14.
  const int middle = std::min(client.cy / 2, 12);
  return CRect(4, middle - 2, std::max(4 + kThumbWidth, client.cx - 4), middle + 2);
}

CRect CDrawnSliderCtrl::ThumbRect(CSize client, int pos, int minVal, int maxVal) {
  const CRect channel = ChannelRect(client);
  const int travel = channel.Width() - kThumbWidth;
  const int span = maxVal - minVal;
  // The product is formed in 64 bits, as a wide range times the travel can exceed an int. With
  // travel 180 and range 0 to 100, position 25 lies 45 pixels along; an empty range puts the thumb
  // at the left end.
  const int x =
      channel.left +
      (span > 0 ? static_cast<int>(static_cast<long long>(pos - minVal) * travel / span) : 0);
  const int half = std::min(client.cy / 2, 12) - 2;
  return CRect(x, channel.top + 2 - half, x + kThumbWidth, channel.top + 2 + half);
}

void CDrawnSliderCtrl::GetChannelRect(CRect* rect) const {
  if (rect) *rect = ChannelRect(ClientSize());
}

void CDrawnSliderCtrl::GetThumbRect(CRect* rect) const {
  if (rect) *rect = ThumbRect(ClientSize(), m_pos, m_min, m_max);
}

BOOL CDrawnSliderCtrl::OnEraseBkgnd(CDC*) {
  // DrawTo fills the whole client area, so erasing first would only add flicker.
  return TRUE;
}

void CDrawnSliderCtrl::OnPaint() {
  CPaintDC dc(this);
  DrawTo(dc, ClientSize());
}

void CDrawnSliderCtrl::DrawTo(CDC& dc, CSize client) const {
  const bool enabled = IsWindowEnabled();
  // The parent's background shows around the channel and the thumb.
  COLORREF background = GetSysColor(COLOR_BTNFACE);
  if (CWnd* parent = GetParent(); parent && parent->GetWx())
    background = FromWxColour(parent->GetWx()->GetBackgroundColour());
  dc.FillSolidRect(CRect(0, 0, client.cx, client.cy), background);
  const CRect channel = ChannelRect(client);
  dc.FillSolidRect(channel, GetSysColor(COLOR_WINDOW));
  dc.Draw3dRect(channel, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  if (m_ticFreq > 0 && m_max > m_min) {
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    CPen* old = dc.SelectObject(&pen);
    const CRect first = ThumbRect(client, m_min, m_min, m_max);
    const int top = first.bottom + 2;
    // The 64-bit counter can step past an m_max near the int limit without overflowing.
    for (long long p = m_min; p <= m_max; p += m_ticFreq) {
      const CRect thumb = ThumbRect(client, static_cast<int>(p), m_min, m_max);
      const int x = thumb.left + kThumbWidth / 2;
      const bool end = p == m_min || p + m_ticFreq > m_max;
      dc.MoveTo(x, top);
      dc.LineTo(x, top + (end ? 5 : 3));
    }
    // The steps may miss the maximum: range 0 to 10 with step 4 stops at 8, so 10 gets its tick
    // here.
    const CRect last = ThumbRect(client, m_max, m_min, m_max);
    dc.MoveTo(last.left + kThumbWidth / 2, top);
    dc.LineTo(last.left + kThumbWidth / 2, top + 5);
    // The pen must leave the DC before it is destroyed at the end of this block.
    dc.SelectObject(old);
  }
  const CRect thumb = ThumbRect(client, m_pos, m_min, m_max);
  dc.FillSolidRect(thumb, enabled ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW));
  dc.Draw3dRect(thumb, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  CRect inner = thumb;
  inner.DeflateRect(1, 1);
  dc.Draw3dRect(inner, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_GRAYTEXT));
}

void CDrawnSliderCtrl::NotifyScroll(UINT code) {
  OnReflectedScroll(code);
  if (CWnd* parent = GetParent()) parent->OnHScroll(code, static_cast<UINT>(m_pos), this);
}

void CDrawnSliderCtrl::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  const CRect thumb = ThumbRect(ClientSize(), m_pos, m_min, m_max);
  if (thumb.PtInRect(point)) {
    m_dragging = true;
    // Remembers where the thumb was gripped, so that it does not jump under the pointer on the
    // first move.
    m_dragOffset = point.x - thumb.left;
    SetCapture();
    return;
  }
  // A click beside the thumb pages toward the click.
  const bool before = point.x < thumb.left;
  SetPos(m_pos + (before ? -m_pageSize : m_pageSize));
  NotifyScroll(before ? TB_PAGEUP : TB_PAGEDOWN);
}

void CDrawnSliderCtrl::OnMouseMove(UINT, CPoint point) {
  if (!m_dragging) return;
  const CSize client = ClientSize();
  const CRect channel = ChannelRect(client);
  const int travel = channel.Width() - kThumbWidth;
  // Inverts ThumbRect. Half the travel, signed like x, rounds to the nearest position: with travel
  // 180 and range 0 to 100, x = 46 gives (4600 + 90) / 180 = 26.
  const int x = point.x - m_dragOffset - channel.left;
  int pos = m_min;
  if (travel > 0)
    pos = m_min + static_cast<int>((static_cast<long long>(x) * (m_max - m_min) +
                                    (x >= 0 ? travel / 2 : -travel / 2)) /
                                   travel);
  pos = std::clamp(pos, m_min, m_max);
  if (pos != m_pos) {
    SetPos(pos);
    NotifyScroll(TB_THUMBTRACK);
  }
}

void CDrawnSliderCtrl::OnLButtonUp(UINT, CPoint) {
  if (!m_dragging) return;
  // Cleared before the capture goes, so that a handler run by the release already finds the drag
  // over.
  m_dragging = false;
  ReleaseCapture();
  NotifyScroll(TB_THUMBPOSITION);
  NotifyScroll(TB_ENDTRACK);
}

void CDrawnSliderCtrl::OnCancelMode() {
  m_dragging = false;
}

void CDrawnSliderCtrl::OnKeyDown(UINT nChar, UINT, UINT) {
  int pos = m_pos;
  UINT code = 0;
  switch (nChar) {
    case WXK_LEFT:
    case WXK_UP: pos -= m_lineSize, code = TB_LINEUP; break;
    case WXK_RIGHT:
    case WXK_DOWN: pos += m_lineSize, code = TB_LINEDOWN; break;
    case WXK_PAGEUP: pos -= m_pageSize, code = TB_PAGEUP; break;
    case WXK_PAGEDOWN: pos += m_pageSize, code = TB_PAGEDOWN; break;
    case WXK_HOME: pos = m_min, code = TB_TOP; break;
    case WXK_END: pos = m_max, code = TB_BOTTOM; break;
    default: return;
  }
  // Clamps at the ends of the range, yet the notification goes out even if the position stayed the
  // same.
  SetPos(pos);
  NotifyScroll(code);
}

void CDrawnSliderCtrl::OnMouseWheel(int delta) {
  SetPos(m_pos + delta * m_lineSize);
  // Larger positions count as "down", as for the arrow keys; several notches make one move and one
  // notification.
  NotifyScroll(delta > 0 ? TB_LINEDOWN : TB_LINEUP);
}
