// The arithmetic of the plot control without a window: its series and their colours, where a
// data value lands in the plot rectangle on a linear or logarithmic axis, the range that covers
// the data, the ruler scale that matches an axis range, marker outlines, which point lies under
// the mouse, and the data tip's text.
#pragma once

#include "ui/types.h"

#include <string>
#include <vector>

namespace sondrix {

struct DPoint {
  double x = 0;
  double y = 0;
};

// One data series of the plot.
struct PlotSeries {
  // Style bits.
  enum : int {
    PS_LINE = 0x01,          // a line through the points
    PS_AREA = 0x02,          // the points' polygon filled with the brush
    PS_MARKER_PEN = 0x04,    // marker outlines with the pen
    PS_MARKER_BRUSH = 0x08,  // marker interiors with the brush
    PS_TRANSPARENT = 0x10,   // transparent background (else opaque)
    PS_TO_BASE = 0x20,       // with PS_AREA, the area closes down to the base value
  };
  enum { MARKER_SQUARE, MARKER_CIRCLE, MARKER_DIAMOND, MARKER_TRIANGLE };
  // A colour of -1 stands for the automatic palette colour.
  static constexpr COLORREF kAutoColor = 0xFFFFFFFF;

  std::string name;  // shown in the data tip above the values
  std::vector<DPoint> points;
  double baseValue = 0;
  int style = PS_LINE | PS_TO_BASE;
  int penWidth = 1;
  int penStyle = 0;  // solid
  COLORREF penColor = kAutoColor;
  int hatch = -1;  // -1 solid, else a hatch style
  COLORREF fillColor = kAutoColor;
  COLORREF bkColor = 0;
  int markerShape = MARKER_SQUARE;
  int markerSize = 8;
};

// The 32 automatic colours; `index` is taken modulo 32.
COLORREF PlotPaletteColor(int index);
// A series' pen and fill colours with the automatic ones resolved for its index.
COLORREF SeriesPenColor(const PlotSeries& series, int index);
COLORREF SeriesFillColor(const PlotSeries& series, int index);

// A value on an axis: log10 on a logarithmic one, where 0 and below count as 10^0.
double AxisValue(double value, bool logarithmic);

// The smallest and largest point coordinates over all series (axis values); false when no
// series has a point.
struct PlotExtent {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};
bool FindPlotExtent(const std::vector<PlotSeries>& series, bool xLog, bool yLog,
                    PlotExtent& extent);

// Maps data values into the plot rectangle: the x range fills its columns from the first to the
// last, the y range its rows from the last (minimum) to the first (maximum).
struct PlotMapping {
  CRect plot;
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;  // axis values
  bool xLog = false;
  bool yLog = false;

  // False when either span is 0: nothing can be drawn.
  bool IsDrawable() const { return xMax - xMin != 0 && yMax - yMin != 0; }
  int X(double x) const;
  int Y(double y) const;
  // Unrounded positions, for hit tests.
  double XExact(double x) const;
  double YExact(double y) const;
};

// The ruler scale that puts an axis range on the plot: a vertical ruler with the maximum at
// `top` and the minimum at `bottom` - 1; a horizontal one with the minimum at `left` and the
// maximum at `right` - 1. Zoom 0 (an empty span or rectangle) leaves the ruler as it is.
struct RulerPlacement {
  double zoom = 0;
  double origin = 0;
};
RulerPlacement VerticalRulerPlacement(double minimum, double maximum, int top, int bottom);
RulerPlacement HorizontalRulerPlacement(double minimum, double maximum, int left, int right);

// The outline of a marker centred on (x, y): 4 corners for a square or circle bounds (left, top,
// right, bottom as two points), the polygon's corners for the diamond and the triangle.
std::vector<CPoint> MarkerOutline(int shape, int size, int x, int y);

// The distance of p from the infinite line through a and b.
double DistanceToLine(double px, double py, double ax, double ay, double bx, double by);

// The point (series a, point b) under (x, y): a point within `tolerance` on both axes, or from
// the second point on a segment whose line passes within it (then the segment's second point).
// Series of style 0 are skipped; false when nothing is hit.
bool FindPlotItem(const std::vector<PlotSeries>& series, const PlotMapping& mapping, int x, int y,
                  int tolerance, int& seriesIndex, int& pointIndex);

// "x, y" with `precision` decimals (general format when negative), below the series' name when
// it has one; empty for an item out of range.
std::string PlotDataTipText(const std::vector<PlotSeries>& series, int seriesIndex, int pointIndex,
                            int precision);

}  // namespace sondrix
