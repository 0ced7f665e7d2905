/*
 * Draws a ruler along one axis, horizontal or vertical, and measures the room its labels need. The
 * setters store into the scale or the control's own fields, and most then invalidate the window if
 * there is one. Painting, measuring and listing labels all go through Layout, which turns
 * rectangles, margins and style bits into a request for the scale's ticks. Draw walks the result
 * and either paints it or just gathers sizes.
 */
#include "sondrix/RulerCtrl.h"

#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>

namespace sondrix {

int GetDragDistance() {
  const int distance = wxSystemSettings::GetMetric(wxSYS_DRAG_X);
  // wxWidgets reports -1 for a metric the platform lacks; that, like zero, becomes 4, so the
  // result is positive.
  return distance > 0 ? distance : 4;
}

BOOL CRulerCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  m_style = style;
  if (!CreateCustom(parent, static_cast<int>(id), rect, {}, true)) return FALSE;
  // Hiding needs an existing window, so it follows creation; a hidden ruler still counts as a
  // success.
  if (!(style & 0x10000000)) ShowWindow(SW_HIDE);  // WS_VISIBLE
  return TRUE;
}

void CRulerCtrl::SetUnit(int unit) {
  m_scale.SetUnit(unit);
  if (IsWindow()) Invalidate();
}

bool CRulerCtrl::SetZoom(double zoom) {
  // A zoom the scale refuses ends here, with no repaint.
  if (!m_scale.SetZoom(zoom)) return false;
  if (IsWindow()) Invalidate();
  return true;
}

void CRulerCtrl::SetScrollPosition(double origin) {
  if (origin == m_scale.origin) return;
  m_scale.origin = origin;
  // Repainting the ruler costs less than a frame; no blit of the old content is needed.
  if (IsWindow()) Invalidate();
}

void CRulerCtrl::SetNumericFormat(int format, int precision) {
  m_scale.SetNumericFormat(format, precision);
  if (IsWindow()) Invalidate();
}

void CRulerCtrl::SetMinSpacing(int label, int tick) {
  m_scale.minLabelSpacing = label;
  m_scale.minTickSpacing = tick;
  // Recalculated after both limits are stored, so the calculation can't mix a new limit with an
  // old one.
  m_scale.CalcTickSpacing();
}

void CRulerCtrl::SetMargins(int start, int end) {
  // Layout applies the margins when the style has RS_MARGINS: start comes off the left or top, end
  // off the right or bottom.
  m_margin[0] = start;
  m_margin[1] = end;
}

void CRulerCtrl::SetRulerFont(const wxFont& font, bool redraw) {
  m_font = font;
  if (redraw && IsWindow()) Invalidate();
}

void CRulerCtrl::ShowValues(bool show) {
  if (show == m_showValues) return;
  m_showValues = show;
  if (IsWindow()) Invalidate();
}

CSize CRulerCtrl::CalcSize(std::vector<TICK>* ticks) {
  CRect client;
  GetClientRect(&client);
  return CalcSize(client, ticks);
}

CSize CRulerCtrl::CalcSize(const CRect& rect, std::vector<TICK>* ticks) {
  // Text extents are all that measuring takes from the DC, so a screen DC will do; the true passed
  // to Draw keeps it from painting there.
  CScreenDC dc;
  return Draw(&dc, rect, rect, true, ticks);
}

int CRulerCtrl::CalcThickness() {
  CScreenDC dc;
  if (m_font.IsOk()) dc.SelectFont(m_font);
  const int height = dc.GetTextExtent("0").cy;
  // Text height plus the length of a labelled tick: 13 and 8 give 21. A font without height gives
  // 0.
  return height > 0 ? height + m_tickLength[0] : 0;
}

void CRulerCtrl::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

void CRulerCtrl::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  DrawTo(*dc, client.Size());
}

void CRulerCtrl::DrawTo(CDC& dc, CSize size) {
  const CRect client(CPoint(0, 0), size);
  dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
  dc.SetBkMode(TRANSPARENT);
  // Draw reads this colour back from the DC and paints the ticks in it, so it has to be set before
  // the call.
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  Draw(&dc, client, client, false, nullptr);
}

void CRulerCtrl::OnSize(UINT, int, int) {
  if (IsWindow()) Invalidate();
}

std::vector<CRulerCtrl::ShownLabel> CRulerCtrl::GetShownLabels() {
  if (!m_showValues) return {};
  CRect client;
  GetClientRect(&client);
  CScreenDC dc;
  std::vector<ShownLabel> labels;
  for (const auto& t : Layout(&dc, client, client, true)) {
    if (t.tick.kind != 0 || t.text.empty()) continue;
    // Centred on its tick, as Draw places it.
    const CSize size = dc.GetTextExtent(t.text);
    // Layout has selected the ruler's font into the DC, so the extent matches the drawn text. A 25
    // pixel label at 100 runs from 88 to 113; adding the full length to the start keeps the odd
    // pixel.
    const int length = IsHorizontal() ? size.cx : size.cy;
    labels.push_back({t.text, t.tick.pos - length / 2, t.tick.pos - length / 2 + length});
  }
  return labels;
}

std::vector<CRulerScale::LabelledTick> CRulerCtrl::Layout(CDC* dc, const CRect& clip,
                                                          const CRect& client,
                                                          bool withMinor) const {
  if (m_font.IsOk()) dc->SelectFont(m_font);
  const bool horizontal = IsHorizontal();
  CRulerScale::Request request;
  request.clipStart = horizontal ? clip.left : clip.top;
  request.clipEnd = horizontal ? clip.right : clip.bottom;
  request.usableStart = horizontal ? client.left : client.top;
  request.usableEnd = horizontal ? client.right : client.bottom;
  // Copied before the margins are taken off: with a client of 0 to 300 and margins 10 and 20, the
  // usable range becomes 10 to 280 and the client range stays.
  request.clientStart = request.usableStart;
  request.clientEnd = request.usableEnd;
  if (m_style & RS_MARGINS) {
    request.usableStart += m_margin[0];
    request.usableEnd -= m_margin[1];
    request.skipOutsideUsable = true;
  }
  request.clipLabels = (m_style & RS_CLIP_LABELS) != 0;
  request.withMinor = withMinor;
  const auto extent = [&](const std::string& text) {
    const CSize size = dc->GetTextExtent(text);
    return horizontal ? size.cx : size.cy;
  };
  return m_scale.Ticks(request, extent);
}

CSize CRulerCtrl::Draw(CDC* dc, const CRect& clip, const CRect& client, bool measureOnly,
                       std::vector<TICK>* ticks) {
  // Cleared before the early returns, so the caller doesn't keep ticks from a previous call.
  if (ticks) ticks->clear();
  const CRulerScale& s = m_scale;
  if (!m_showValues) return CSize(0, 0);
  if (s.unit != UNIT_LOG && (s.labelSpacing == 0 || s.minorCount == 0)) return CSize(0, 0);
  const COLORREF tickColour = dc->GetTextColor();
  const bool horizontal = IsHorizontal();
  const bool top = (m_style & CBRS_ALIGN_TOP) != 0;
  const bool left = (m_style & CBRS_ALIGN_LEFT) != 0;
  // Minor ticks carry no weight in the size, so a plain measurement leaves them out.
  const std::vector<CRulerScale::LabelledTick> laidOut =
      Layout(dc, clip, client, !measureOnly || ticks != nullptr);
  // Must follow Layout, which selects the ruler's font.
  const int halfZero = dc->GetTextExtent("0").cy / 2;

  int widest = 0;
  int tallest = 0;
  bool measured = false;
  for (const auto& t : laidOut) {
    const int pos = t.tick.pos;
    const int length = m_tickLength[t.tick.kind];
    if (ticks) ticks->push_back(t.tick);
    if (t.tick.kind == 0 && !t.text.empty()) {
      const CSize size = dc->GetTextExtent(t.text);
      widest = std::max(widest, static_cast<int>(size.cx));
      tallest = std::max(tallest, static_cast<int>(size.cy));
      measured = true;
      if (!measureOnly) {
        if (horizontal)
          dc->TextOut(pos - size.cx / 2,
                      top ? client.bottom - m_tickLength[0] - size.cy : m_tickLength[0], t.text);
        else
          dc->TextOut(left ? client.right - m_tickLength[0] - 2 - size.cx : m_tickLength[0] + 2,
                      pos - halfZero, t.text);
      }
    }
    // The scale starts and ends on a tick beyond the client: nothing of it shows there.
    const bool inside = horizontal ? pos >= client.left && pos < client.right
                                   : pos >= client.top && pos < client.bottom;
    // Labels are painted before this test, so part of a label can show although its tick lies
    // outside.
    if (measureOnly || !inside) continue;
    if (horizontal)
      dc->FillSolidRect(
          CRect(pos, top ? client.bottom - length : 0, pos + 1, top ? client.bottom : length),
          tickColour);
    else
      dc->FillSolidRect(
          CRect(left ? client.right - length : 0, pos, left ? client.right : length, pos + 1),
          tickColour);
  }
  if (horizontal) return CSize(widest, measured ? tallest + m_tickLength[0] : 0);
  // The extra 2 is the gap that vertical labels keep from their ticks when drawn.
  return CSize(measured ? widest + m_tickLength[0] + 2 : 0, tallest);
}

}  // namespace sondrix
