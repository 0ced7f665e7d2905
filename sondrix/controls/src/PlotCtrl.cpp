/*
 * Draws data series with rulers, grid lines and data tips in a child window. Setters mostly change
 * stored state; Update then runs Layout, which settles ranges, rulers and the plot rectangle, and
 * Render, which draws into an off-screen buffer that OnPaint copies to the screen. Layout also
 * leaves the tick positions in m_ticks for the grid. GetMapping turns the ranges and the plot
 * rectangle into the conversion from values to pixels, shared by drawing and by the search for the
 * point under the mouse, so the two agree.
 */
#include "sondrix/PlotCtrl.h"

#include <wx/dc.h>

#include <algorithm>

namespace sondrix {

namespace {

constexpr DWORD kWsVisible = 0x10000000;
constexpr int kDataTipToolId = 1791;

// Style numbers not listed, 0 and 4 among them, draw a solid line.
wxPenStyle WxPenStyle(int style) {
  switch (style) {
    case 1: return wxPENSTYLE_SHORT_DASH;
    case 2: return wxPENSTYLE_DOT;
    case 3: return wxPENSTYLE_DOT_DASH;
    case 5: return wxPENSTYLE_TRANSPARENT;
    default: return wxPENSTYLE_SOLID;
  }
}

// A hatch number outside 0 to 5 means a plain solid fill.
wxBrushStyle WxHatch(int hatch) {
  switch (hatch) {
    case 0: return wxBRUSHSTYLE_HORIZONTAL_HATCH;
    case 1: return wxBRUSHSTYLE_VERTICAL_HATCH;
    case 2: return wxBRUSHSTYLE_FDIAGONAL_HATCH;
    case 3: return wxBRUSHSTYLE_BDIAGONAL_HATCH;
    case 4: return wxBRUSHSTYLE_CROSS_HATCH;
    case 5: return wxBRUSHSTYLE_CROSSDIAG_HATCH;
    default: return wxBRUSHSTYLE_SOLID;
  }
}

}  // namespace

void CPlotCtrl::CPlotRuler::DrawTo(CDC& dc, CSize size) {
  // The rulers draw over the plot's own background in its text colour.
  const CRect client(CPoint(0, 0), size);
  // A ruler without a plot falls back to the system colours.
  dc.FillSolidRect(client, m_plot ? m_plot->m_windowColor : GetSysColor(COLOR_BTNFACE));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_plot ? m_plot->m_textColor : GetSysColor(COLOR_BTNTEXT));
  Draw(&dc, client, client, false, nullptr);
}

// Fills item.a with the series index and item.b with the point index, the order in which the tip
// text callback reads them.
bool CPlotCtrl::CMyDataTipCtrl::FindItem(int x, int y, ITEM& item) {
  return FindPlotItem(m_plot->m_series, m_plot->GetMapping(), x, y, Tolerance(), item.a, item.b);
}

CPlotCtrl::CPlotCtrl()
    : m_windowColor(GetSysColor(COLOR_BTNFACE)),
      m_plotBkColor(GetSysColor(COLOR_WINDOW)),
      m_textColor(GetSysColor(COLOR_BTNTEXT)),
      m_frameColor(GetSysColor(COLOR_BTNTEXT)),
      m_dataTip(this) {
  // The rulers need the back pointer to take the plot's colours when they draw.
  for (CPlotRuler& ruler : m_ruler) ruler.m_plot = this;
}

CPlotCtrl::~CPlotCtrl() = default;

// The style is stored first because OnCreate reads it. OnCreate is called directly here, and if it
// fails the half-built window is destroyed. A style without the visible bit hides the finished
// window.
BOOL CPlotCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  m_style = style;
  if (!CreateCustom(parent, static_cast<int>(id), rect, {}, false)) return FALSE;
  if (OnCreate() == -1) {
    DestroyWindow();
    return FALSE;
  }
  if (!(style & kWsVisible)) ShowWindow(SW_HIDE);
  return TRUE;
}

// The steps depend on their order: the buffer comes first, then rulers and tip, and only then
// m_created, which lets OnSize work. Sizes that arrived earlier were ignored, so OnSize is called
// by hand at the end to make the first layout and picture.
int CPlotCtrl::OnCreate() {
  if (!m_buffer.Create(this)) return -1;
  for (int i = 0; i < AXES; ++i) {
    // Shifting the left alignment bit by the axis number picks the ruler's side, so the axis
    // numbers must keep the order of the alignment bits.
    DWORD rulerStyle = RS_MARGINS | (static_cast<DWORD>(CBRS_ALIGN_LEFT) << i);
    if (m_style & PS_CLIP_LABELS) rulerStyle |= RS_CLIP_LABELS;
    if (m_visibleRulers & (1 << i)) rulerStyle |= kWsVisible;
    if (!m_ruler[i].Create(rulerStyle, CRect(), this, 0)) return -1;
    if (m_font.IsOk()) m_ruler[i].SetRulerFont(m_font, false);
  }
  (void)kDataTipToolId;  // the plot is the tip's only tool
  if (!m_dataTip.Create(this)) return -1;
  // The text is built from m_series when the tip asks for it. The indexes in LastItem must
  // therefore still fit the current series.
  m_dataTip.SetTextCallback([this] {
    const CDataTipCtrl::ITEM& item = m_dataTip.LastItem();
    return PlotDataTipText(m_series, item.a, item.b, m_dataTipPrecision);
  });
  m_dataTip.SetDelayTime(TTDT_AUTOPOP, 32767);
  m_dataTip.Activate(FALSE);
  m_created = true;
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
  return 0;
}

// The mask is updated even before the ruler windows exist, and OnCreate then creates them visible
// or hidden to match. Space for the ruler is only given or taken at the next Update.
void CPlotCtrl::ShowRuler(int axis, bool show) {
  if (axis < 0 || axis >= AXES) return;
  if (m_ruler[axis].IsWindow()) m_ruler[axis].ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (show)
    m_visibleRulers |= 1 << axis;
  else
    m_visibleRulers &= ~(1 << axis);
}

void CPlotCtrl::SetVisibleRulers(int mask) {
  for (int axis = 0; axis < AXES; ++axis) ShowRuler(axis, (mask & (1 << axis)) != 0);
}

// For a logarithmic ruler the limits are converted before they are stored, so m_range holds them
// on the axis scale. The unit is read at the time of the call, so set it before the range. An axis
// with its bit set in m_autoRange may have this range replaced by the next Layout.
void CPlotCtrl::SetRange(int axis, double minimum, double maximum) {
  if (axis < 0 || axis >= AXES) return;
  if (m_ruler[axis].GetUnit() == CRulerCtrl::UNIT_LOG) {
    minimum = AxisValue(minimum, true);
    maximum = AxisValue(maximum, true);
  }
  m_range[axis] = {minimum, maximum};
}

// An index out of range is clamped: with two series, 9 appends and -1 inserts at the front. Later
// series move up by one, which changes the index DrawSeries hands to the colour functions and the
// drawing order.
void CPlotCtrl::InsertSeries(int index, const CSeries& series) {
  index = std::clamp(index, 0, static_cast<int>(m_series.size()));
  m_series.insert(m_series.begin() + index, series);
}

// The font is kept so that OnCreate can give it to rulers created later.
void CPlotCtrl::SetPlotFont(const wxFont& font, bool redraw) {
  m_font = font;
  for (CPlotRuler& ruler : m_ruler) ruler.SetRulerFont(font, redraw);
  if (redraw && IsWindow()) Invalidate();
}

bool CPlotCtrl::IsLog(int axis) const {
  return m_ruler[axis].GetUnit() == CRulerCtrl::UNIT_LOG;
}

// One range serves each direction: the top ruler's if it is visible, otherwise the bottom's, and
// likewise right before left. A logarithmic unit on either ruler of a pair makes that direction
// logarithmic, even if the ruler is hidden, so both rulers of a pair should use the same unit.
PlotMapping CPlotCtrl::GetMapping() const {
  PlotMapping mapping;
  mapping.plot = m_plotRect;
  const Range& x = IsRulerVisible(AXIS_TOP) ? m_range[AXIS_TOP] : m_range[AXIS_BOTTOM];
  const Range& y = IsRulerVisible(AXIS_RIGHT) ? m_range[AXIS_RIGHT] : m_range[AXIS_LEFT];
  mapping.xMin = x.minimum;
  mapping.xMax = x.maximum;
  mapping.yMin = y.minimum;
  mapping.yMax = y.maximum;
  mapping.xLog = IsLog(AXIS_TOP) || IsLog(AXIS_BOTTOM);
  mapping.yLog = IsLog(AXIS_LEFT) || IsLog(AXIS_RIGHT);
  return mapping;
}

// Works in a fixed order: automatic ranges, heights of the horizontal rulers, vertical rulers,
// plot rectangle, horizontal rulers. The width of a vertical ruler depends on its labels and so on
// its range and height, and the horizontal rulers cannot be aligned until those widths have fixed
// the plot's left and right edges.
void CPlotCtrl::Layout() {
  const bool xLog = IsLog(AXIS_TOP) || IsLog(AXIS_BOTTOM);
  const bool yLog = IsLog(AXIS_LEFT) || IsLog(AXIS_RIGHT);
  if (m_autoRange) {
    PlotExtent extent;
    if (FindPlotExtent(m_series, xLog, yLog, extent)) {
      // An extent without width, as from a single point, would give an empty range, so the
      // previous range stays.
      if (extent.xMax > extent.xMin)
        for (const int axis : {AXIS_TOP, AXIS_BOTTOM})
          if (m_autoRange & (1 << axis)) m_range[axis] = {extent.xMin, extent.xMax};
      if (extent.yMax > extent.yMin)
        for (const int axis : {AXIS_LEFT, AXIS_RIGHT})
          if (m_autoRange & (1 << axis)) m_range[axis] = {extent.yMin, extent.yMax};
    }
  }
  const int width = m_client.cx;
  const int height = m_client.cy;
  // The horizontal rulers take the full width at the top and bottom edges; the vertical ones
  // the height between them, the gaps included, so no ruler covers another's labels.
  const int topThickness = IsRulerVisible(AXIS_TOP) ? m_ruler[AXIS_TOP].CalcThickness() : 0;
  const int bottomThickness =
      IsRulerVisible(AXIS_BOTTOM) ? m_ruler[AXIS_BOTTOM].CalcThickness() : 0;
  const int top = topThickness + m_gap[AXIS_TOP];
  const int bottom = height - bottomThickness - m_gap[AXIS_BOTTOM];
  // With a height of 300, a top ruler of 20, a bottom ruler of 25 and gaps of 5, the plot runs
  // from 25 to 270 and the side rulers from 20 to 275, a height of 255 with margins of 5 at both
  // ends.
  const int sideTop = IsRulerVisible(AXIS_TOP) ? topThickness : 0;
  const int sideBottom = IsRulerVisible(AXIS_BOTTOM) ? height - bottomThickness : height;
  const int sideHeight = std::max(0, sideBottom - sideTop);
  int left = 0;
  int right = width;
  for (const int axis : {AXIS_LEFT, AXIS_RIGHT}) {
    if (!IsRulerVisible(axis)) continue;
    CPlotRuler& ruler = m_ruler[axis];
    // Logarithmic labels are spaced like linear ones: closer, their texts would overlap.
    ruler.SetMinSpacing(30, 12);
    // In the ruler's own coordinates, which start at the top ruler's lower edge.
    ruler.SetMargins(top - sideTop, sideBottom - bottom);
    const RulerPlacement place = VerticalRulerPlacement(
        m_range[axis].minimum, m_range[axis].maximum, top - sideTop, bottom - sideTop);
    // A zoom of 0 is not applied, so the ruler keeps its earlier scroll position and zoom.
    if (place.zoom != 0) {
      ruler.SetScrollPosition(place.origin);
      ruler.SetZoom(place.zoom);
    }
    const int w = ruler.CalcSize(CRect(0, 0, 16, sideHeight), &m_ticks[1]).cx;
    // CalcSize gives positions from the ruler's own top edge; the shift turns them into client
    // coordinates, which Render compares with m_plotRect.
    for (CRulerScale::TICK& tick : m_ticks[1]) tick.pos += sideTop;
    if (axis == AXIS_LEFT) {
      ruler.MoveWindow(0, sideTop, w + m_gap[axis], sideHeight);
      left = w;
    } else {
      ruler.MoveWindow(width - w - m_gap[axis], sideTop, w + m_gap[axis], sideHeight);
      right = width - w;
    }
  }
  m_plotRect = CRect(left + m_gap[AXIS_LEFT], top, right - m_gap[AXIS_RIGHT], bottom);
  for (const int axis : {AXIS_TOP, AXIS_BOTTOM}) {
    if (!IsRulerVisible(axis)) continue;
    CPlotRuler& ruler = m_ruler[axis];
    ruler.SetMinSpacing(40, 12);
    // The horizontal rulers start at client x 0, so the plot's left edge serves directly as the
    // margin, and their ticks need no shift.
    ruler.SetMargins(m_plotRect.left, width - m_plotRect.right);
    const RulerPlacement place = HorizontalRulerPlacement(
        m_range[axis].minimum, m_range[axis].maximum, m_plotRect.left, m_plotRect.right);
    if (place.zoom != 0) {
      ruler.SetScrollPosition(place.origin);
      ruler.SetZoom(place.zoom);
    }
    if (axis == AXIS_TOP)
      ruler.MoveWindow(0, 0, width, topThickness);
    else
      ruler.MoveWindow(0, sideBottom, width, bottomThickness);
    ruler.CalcSize(CRect(0, 0, width, axis == AXIS_TOP ? topThickness : bottomThickness),
                   &m_ticks[0]);
  }
}

// Paints from back to front: window background, plot background, grid, series, frame. Only the
// buffer changes; the screen follows when the window is next painted.
void CPlotCtrl::Render() {
  if (!m_buffer.HasBitmap()) return;
  CDC& dc = m_buffer;
  dc.FillSolidRect(CRect(0, 0, m_client.cx, m_client.cy), m_windowColor);
  dc.FillSolidRect(m_plotRect, m_plotBkColor);
  const CRect& r = m_plotRect;
  // Layout calculates ticks for visible rulers only, so without one the stored ticks may be stale
  // and no grid is drawn. Kind 0 follows the main grid style, other kinds the minor one.
  if ((m_style & (PS_VGRID | PS_VGRID_MINOR)) &&
      (IsRulerVisible(AXIS_TOP) || IsRulerVisible(AXIS_BOTTOM)))
    for (const CRulerScale::TICK& tick : m_ticks[0])
      if ((tick.kind == 0 && (m_style & PS_VGRID)) ||
          (tick.kind != 0 && (m_style & PS_VGRID_MINOR)))
        if (tick.pos >= r.left && tick.pos < r.right)
          dc.FillSolidRect(CRect(tick.pos, r.top, tick.pos + 1, r.bottom), m_gridColor);
  if ((m_style & (PS_HGRID | PS_HGRID_MINOR)) &&
      (IsRulerVisible(AXIS_LEFT) || IsRulerVisible(AXIS_RIGHT)))
    for (const CRulerScale::TICK& tick : m_ticks[1])
      if ((tick.kind == 0 && (m_style & PS_HGRID)) ||
          (tick.kind != 0 && (m_style & PS_HGRID_MINOR)))
        if (tick.pos >= r.top && tick.pos < r.bottom)
          dc.FillSolidRect(CRect(r.left, tick.pos, r.right, tick.pos + 1), m_gridColor);
  const PlotMapping mapping = GetMapping();
  if (mapping.IsDrawable() && !r.IsRectEmpty()) {
    wxDC* wx = dc.Wx();
    // Points outside the range map to pixels outside the plot, and clipping keeps them off the
    // rulers.
    wx->SetClippingRegion(r.left, r.top, r.Width(), r.Height());
    // The first series ends on top.
    for (int i = static_cast<int>(m_series.size()) - 1; i >= 0; --i)
      DrawSeries(dc, m_series[static_cast<size_t>(i)], i, mapping);
    wx->DestroyClippingRegion();
  }
  if ((m_style & PS_FRAME) && r.Height() >= 1) {
    wxDC* wx = dc.Wx();
    wx->SetPen(wxPen(ToWxColour(m_frameColor)));
    wx->SetBrush(*wxTRANSPARENT_BRUSH);
    wx->DrawRectangle(r.left, r.top, r.Width(), r.Height());
  }
}

// Converts the points to pixels once, then draws area, line and markers in that order, so markers
// end on top. The index lets the colour functions tell series apart.
void CPlotCtrl::DrawSeries(CDC& dc, const CSeries& series, int index, const PlotMapping& mapping) {
  if (!series.style || series.points.empty()) return;
  wxDC* wx = dc.Wx();
  const COLORREF penColor = SeriesPenColor(series, index);
  const COLORREF fillColor = SeriesFillColor(series, index);
  const wxPen pen(ToWxColour(penColor), std::max(1, series.penWidth), WxPenStyle(series.penStyle));
  const wxBrush brush(ToWxColour(fillColor), WxHatch(series.hatch));
  wx->SetBackgroundMode((series.style & CSeries::PS_TRANSPARENT) ? wxBRUSHSTYLE_TRANSPARENT
                                                                 : wxBRUSHSTYLE_SOLID);
  wx->SetTextBackground(ToWxColour(series.bkColor));
  std::vector<wxPoint> points;
  points.reserve(series.points.size() + 2);
  for (const DPoint& p : series.points) points.emplace_back(mapping.X(p.x), mapping.Y(p.y));
  if (series.style & CSeries::PS_AREA) {
    std::vector<wxPoint> area = points;
    // Two corners close the area along the base. With points from x 10 to x 50 and the base at y
    // 200, (50,200) and (10,200) are added. Without this style the polygon closes straight from
    // the last point to the first.
    if (series.style & CSeries::PS_TO_BASE) {
      const int base = mapping.Y(series.baseValue);
      area.emplace_back(points.back().x, base);
      area.emplace_back(points.front().x, base);
    }
    wx->SetPen(*wxTRANSPARENT_PEN);
    wx->SetBrush(brush);
    wx->DrawPolygon(static_cast<int>(area.size()), area.data());
  }
  if ((series.style & CSeries::PS_LINE) && !points.empty()) {
    wx->SetPen(pen);
    // A polyline needs at least two points, so a lone one is drawn as a dot.
    if (points.size() == 1)
      wx->DrawPoint(points[0]);
    else
      wx->DrawLines(static_cast<int>(points.size()), points.data());
  }
  if (series.style & (CSeries::PS_MARKER_PEN | CSeries::PS_MARKER_BRUSH)) {
    wx->SetPen((series.style & CSeries::PS_MARKER_PEN) ? pen : *wxTRANSPARENT_PEN);
    wx->SetBrush((series.style & CSeries::PS_MARKER_BRUSH) ? brush : *wxTRANSPARENT_BRUSH);
    for (const wxPoint& p : points) {
      // Too small for an outline: a single pixel in the pen colour, even when only the brush style
      // is set.
      if (series.markerSize <= 1) {
        dc.FillSolidRect(CRect(p.x, p.y, p.x + 1, p.y + 1), penColor);
        continue;
      }
      const std::vector<CPoint> outline =
          MarkerOutline(series.markerShape, series.markerSize, p.x, p.y);
      // For these two shapes the first two outline points are used as opposite corners of a box;
      // for the others the points are the polygon's vertices.
      if (series.markerShape == CSeries::MARKER_SQUARE ||
          series.markerShape == CSeries::MARKER_CIRCLE) {
        const int w = outline[1].x - outline[0].x;
        const int h = outline[1].y - outline[0].y;
        if (series.markerShape == CSeries::MARKER_CIRCLE)
          wx->DrawEllipse(outline[0].x, outline[0].y, w, h);
        else
          wx->DrawRectangle(outline[0].x, outline[0].y, w, h);
      } else {
        std::vector<wxPoint> corners;
        for (const CPoint& c : outline) corners.emplace_back(c.x, c.y);
        wx->DrawPolygon(static_cast<int>(corners.size()), corners.data());
      }
    }
  }
  // The buffer's device context outlives this call, so the pen, brush and background mode are not
  // left to the next drawing.
  wx->SetPen(wxNullPen);
  wx->SetBrush(wxNullBrush);
  wx->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

// Call after changing series, ranges or rulers. Render uses the rectangle and ticks that Layout
// has just set, so the order matters. Before the window exists this does nothing.
void CPlotCtrl::Update() {
  if (!IsWindow()) return;
  Layout();
  Render();
  Invalidate(FALSE);
}

// Repaints the plot area from the buffer as it stands; changed data needs Update instead.
void CPlotCtrl::InvalidatePlot() {
  if (IsWindow()) InvalidateRect(&m_plotRect, FALSE);
}

void CPlotCtrl::OnPaint() {
  CPaintDC dc(this);
  if (!m_buffer.HasBitmap()) return;
  dc.BitBlt(0, 0, m_client.cx, m_client.cy, &m_buffer, 0, 0, SRCCOPY);
}

BOOL CPlotCtrl::OnEraseBkgnd(CDC*) {
  return TRUE;  // the paint covers the whole client area from the buffer
}

void CPlotCtrl::OnSize(UINT, int cx, int cy) {
  // Sizes before the buffer exists (during creation) are taken once it does.
  if (!m_created || cx <= 0 || cy <= 0) return;
  if (!m_buffer.CreateBitmap(cx, cy)) return;  // nothing is drawn until a size can be kept
  // Set only after the bitmap was made, so a failed resize keeps the old client size.
  m_client = CSize(cx, cy);
  Update();
}

void CPlotCtrl::OnMouseMove(UINT, CPoint point) {
  if (m_style & PS_DATA_TIPS) m_dataTip.RelayEvent(point);
}

// Runs the same search and text function as the tip itself, without waiting for mouse movement.
// Empty when no point lies within the tolerance.
std::string CPlotCtrl::DataTipTextAt(CPoint point) {
  int s = -1;
  int p = -1;
  if (!FindPlotItem(m_series, GetMapping(), point.x, point.y, m_dataTip.Tolerance(), s, p))
    return {};
  return PlotDataTipText(m_series, s, p, m_dataTipPrecision);
}

}  // namespace sondrix
