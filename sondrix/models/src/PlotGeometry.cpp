/*
 * Does the arithmetic for drawing an XY plot and for finding the item under a pixel. Data values
 * first pass through AxisValue, which applies the logarithmic scale, and PlotMapping then places
 * them between the axis limits, with y growing upwards. The extent from FindPlotExtent is
 * therefore already in axis units, as the mapping's limits must be. FindPlotItem uses the same
 * mapping, and the indexes it finds are the ones PlotDataTipText takes.
 */
#include "sondrix/PlotGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sondrix {

namespace {

constexpr COLORREF kPalette[32] = {
    0xFF9999, 0x663399, 0xCCFFFF, 0xFFFFCC, 0x660066, 0x8080FF, 0xCC6600, 0xFFCCCC,
    0x800000, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0x800080, 0x000080, 0x808000, 0xFF0000,
    0xFFCC00, 0xFFFFCC, 0xCCFFCC, 0x99FFFF, 0xFFCC99, 0xCC99FF, 0xFF99CC, 0x99CCFF,
    0xFF6633, 0xCCCC33, 0x00CC99, 0x00CCFF, 0x0099FF, 0x0066FF, 0x996666, 0x969696,
};

}  // namespace

COLORREF PlotPaletteColor(int index) {
  // The remainder of a negative index is negative in C++, hence the second step: -1 gives -1, then
  // 31, and 40 gives 8.
  return kPalette[((index % 32) + 32) % 32];
}

COLORREF SeriesPenColor(const PlotSeries& series, int index) {
  // The offset of 8 separates the automatic pen from the automatic fill: series 0 is filled with
  // entry 0 and outlined with entry 8.
  return series.penColor == PlotSeries::kAutoColor ? PlotPaletteColor(index + 8) : series.penColor;
}

COLORREF SeriesFillColor(const PlotSeries& series, int index) {
  return series.fillColor == PlotSeries::kAutoColor ? PlotPaletteColor(index) : series.fillColor;
}

double AxisValue(double value, bool logarithmic) {
  if (!logarithmic) return value;
  // Values with no logarithm are placed at 0, the same spot as the value 1.
  return value > 0 ? std::log10(value) : 0;
}

bool FindPlotExtent(const std::vector<PlotSeries>& series, bool xLog, bool yLog,
                    PlotExtent& extent) {
  bool any = false;
  for (const PlotSeries& s : series)
    for (const DPoint& p : s.points) {
      const double x = AxisValue(p.x, xLog);
      const double y = AxisValue(p.y, yLog);
      if (!any) {
        // The first point seeds all four limits. With no points at all the extent is left
        // untouched and the result is false.
        extent = {x, x, y, y};
        any = true;
        continue;
      }
      extent.xMin = std::min(extent.xMin, x);
      extent.xMax = std::max(extent.xMax, x);
      extent.yMin = std::min(extent.yMin, y);
      extent.yMax = std::max(extent.yMax, y);
    }
  return any;
}

double PlotMapping::XExact(double x) const {
  // xMin lands on plot.left and xMax on the last column inside the plot, hence the width less 1.
  // The limits must differ, since their difference is the divisor.
  return plot.left + (AxisValue(x, xLog) - xMin) / (xMax - xMin) * (plot.Width() - 1);
}

double PlotMapping::YExact(double y) const {
  return plot.bottom - 1 - (AxisValue(y, yLog) - yMin) / (yMax - yMin) * (plot.Height() - 1);
}

int PlotMapping::X(double x) const {
  const double offset = (AxisValue(x, xLog) - xMin) / (xMax - xMin) * (plot.Width() - 1);
  // Rounding the offset before adding plot.left makes the result independent of where the plot
  // lies in the window.
  return plot.left + static_cast<int>(std::lround(offset));
}

int PlotMapping::Y(double y) const {
  const double offset = (AxisValue(y, yLog) - yMin) / (yMax - yMin) * (plot.Height() - 1);
  return plot.bottom - 1 - static_cast<int>(std::lround(offset));
}

RulerPlacement VerticalRulerPlacement(double minimum, double maximum, int top, int bottom) {
  RulerPlacement placement;
  const int n = bottom - top - 1;
  if (n <= 0) return placement;
  placement.zoom = -(maximum - minimum) / n;
  // The pair satisfies value = (origin + pixel) * zoom, with zoom negative because values fall as
  // pixels go down. For 0 to 100 between top 10 and bottom 111, zoom is -1 and origin -110: pixel
  // 10 reads 100 and pixel 110 reads 0.
  if (placement.zoom != 0) placement.origin = maximum / placement.zoom - top;
  return placement;
}

RulerPlacement HorizontalRulerPlacement(double minimum, double maximum, int left, int right) {
  RulerPlacement placement;
  const int n = right - left - 1;
  if (n <= 0) return placement;
  placement.zoom = (maximum - minimum) / n;
  // The same relation as for the vertical ruler, solved so that pixel left reads the minimum.
  if (placement.zoom != 0) placement.origin = minimum / placement.zoom - left;
  return placement;
}

std::vector<CPoint> MarkerOutline(int shape, int size, int x, int y) {
  const int half = size / 2;
  const int left = x - half;
  const int top = y - half;
  // Adding size, not half, keeps the full width for odd sizes: size 5 at x = 10 spans 8 to 13.
  const int right = left + size;
  const int bottom = top + size;
  const int cx = (left + right) / 2;
  const int cy = (top + bottom) / 2;
  switch (shape) {
    case PlotSeries::MARKER_DIAMOND: return {{cx, top}, {right, cy}, {cx, bottom}, {left, cy}};
    case PlotSeries::MARKER_TRIANGLE: return {{cx, top}, {right, bottom}, {left, bottom}};
    // Other shapes get two opposite corners of their box, not an outline.
    default: return {{left, top}, {right, bottom}};
  }
}

double DistanceToLine(double px, double py, double ax, double ay, double bx, double by) {
  const double denominator = (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
  if (denominator == 0) return std::hypot(px - ax, py - ay);
  // t is the weight of point a at the foot of the perpendicular, and it is not limited to 0..1, so
  // the line counts as endless. For a = (0,0), b = (10,0) and p = (3,4), t is 0.7, the foot is
  // (3,0) and the distance 4.
  const double t = ((by - ay) * (by - py) - (ax - bx) * (bx - px)) / denominator;
  const double qx = t * ax + (1 - t) * bx;
  const double qy = t * ay + (1 - t) * by;
  return std::hypot(qx - px, qy - py);
}

bool FindPlotItem(const std::vector<PlotSeries>& series, const PlotMapping& mapping, int x, int y,
                  int tolerance, int& seriesIndex, int& pointIndex) {
  if (!mapping.IsDrawable()) return false;
  for (size_t s = 0; s < series.size(); ++s) {
    if (!series[s].style) continue;
    const std::vector<DPoint>& points = series[s].points;
    double prevX = 0;
    double prevY = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const double px = std::round(mapping.XExact(points[i].x));
      const double py = std::round(mapping.YExact(points[i].y));
      bool hit = std::abs(x - px) <= tolerance && std::abs(y - py) <= tolerance;
      if (!hit && i > 0) {
        // DistanceToLine measures to an endless line, so this box, widened by the tolerance,
        // confines the hit to the segment.
        const double left = std::min(prevX, px) - tolerance;
        const double right = std::max(prevX, px) + tolerance;
        const double top = std::min(prevY, py) - tolerance;
        const double bottom = std::max(prevY, py) + tolerance;
        hit = x >= left && x <= right && y >= top && y <= bottom &&
              DistanceToLine(x, y, prevX, prevY, px, py) <= tolerance;
      }
      // A hit on a segment reports the point at its end. The first match wins, so earlier series
      // take precedence where several overlap.
      if (hit) {
        seriesIndex = static_cast<int>(s);
        pointIndex = static_cast<int>(i);
        return true;
      }
      prevX = px;
      prevY = py;
    }
  }
  return false;
}

std::string PlotDataTipText(const std::vector<PlotSeries>& series, int seriesIndex, int pointIndex,
                            int precision) {
  if (seriesIndex < 0 || static_cast<size_t>(seriesIndex) >= series.size()) return {};
  const PlotSeries& s = series[static_cast<size_t>(seriesIndex)];
  if (pointIndex < 0 || static_cast<size_t>(pointIndex) >= s.points.size()) return {};
  const DPoint& p = s.points[static_cast<size_t>(pointIndex)];
  char values[128];
  // A negative precision selects the shortest form with up to six significant digits.
  if (precision < 0)
    std::snprintf(values, sizeof values, "%g, %g", p.x, p.y);
  else
    std::snprintf(values, sizeof values, "%.*f, %.*f", precision, p.x, precision, p.y);
  return s.name.empty() ? std::string(values) : s.name + "\n" + values;
}

}  // namespace sondrix
