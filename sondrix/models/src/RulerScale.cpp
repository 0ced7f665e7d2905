/*
 * Turns a zoom, in units per pixel, into ruler ticks and their label texts. Changing the zoom or
 * the unit recomputes the cached spacing through CalcTickSpacing, and Ticks reads that cache to
 * walk the requested pixel range. Linear units go through LinearTicks, repeated on a copy with
 * wider spacing when the measured labels would collide. The logarithmic unit bypasses the cached
 * spacing and places its ticks decade by decade. The caller's extent function, if given, supplies
 * label sizes; without it no label is dropped for lack of room.
 */
#include "sondrix/RulerScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace sondrix {

namespace {

// One way to split a power of the base: with power 10, divisor 2 and 5 subdivisions, labels stand
// 5 apart and minor ticks 1 apart.
struct Division {
  int divisor;
  int subdivisions;
};
struct SpacingTable {
  int base;
  std::vector<Division> divisions;
};

// Divisors must stay in ascending order, because CalcTickSpacing stops its search at the first one
// that puts the labels too close. Units without a table of their own use the decimal one.
const SpacingTable& TableOf(int unit) {
  static const SpacingTable decimal{10, {{1, 2}, {2, 5}, {5, 4}}};
  static const SpacingTable binary{2, {{1, 2}}};
  static const SpacingTable time{60, {{1, 2}, {2, 3}, {3, 4}, {6, 2}, {12, 5}, {30, 4}}};
  static const SpacingTable logarithmic{10, {{1, 2}}};
  switch (unit) {
    case CRulerScale::UNIT_BINARY: return binary;
    case CRulerScale::UNIT_TIME: return time;
    case CRulerScale::UNIT_LOG: return logarithmic;
    default: return decimal;
  }
}

double Power(int base, int n) {
  double p = 1;
  for (int i = 0; i < std::abs(n); ++i) p *= base;
  return n < 0 ? 1 / p : p;
}

// The least room between two neighbouring labels, so that they read apart.
constexpr int kLabelGap = 3;
// How often a linear scale coarsens its step for labels wider than the zoom's spacing; each time
// the spacing grows, and a step or two always suffice for labels of one kind.
constexpr int kMaxFits = 8;

// Whether a label `size` long centred on `pos` stands wholly inside the client span.
bool InsideClient(const CRulerScale::Request& request, int pos, int size) {
  const int start = pos - size / 2;
  return start >= request.clientStart && start + size <= request.clientEnd;
}

}  // namespace

// Zero and non-finite zooms are refused with the old scale intact. A negative zoom is valid and
// makes the values fall from left to right.
bool CRulerScale::SetZoom(double newZoom) {
  if (newZoom == 0 || !std::isfinite(newZoom)) return false;
  zoom = newZoom;
  CalcTickSpacing();
  return true;
}

void CRulerScale::SetUnit(int newUnit) {
  unit = newUnit;
  CalcTickSpacing();
}

void CRulerScale::SetNumericFormat(int format, int newPrecision) {
  numericFormat = format;
  precision = newPrecision;
}

void CRulerScale::CalcTickSpacing() {
  const double z = std::fabs(zoom);
  const double labelValue = minLabelSpacing * z;
  // Written as a negation so that NaN is caught too. Zero spacing is the mark by which Ticks knows
  // there is nothing to draw.
  if (!(labelValue > 0) || !std::isfinite(labelValue)) {
    labelSpacing = labelStep = 0;
    minorCount = 0;
    return;
  }
  // Less than a second per label: times fall back to decimal fractions of a second.
  const SpacingTable& table = TableOf(unit == UNIT_TIME && labelValue < 1.0 ? UNIT_DECIMAL : unit);
  // Example in decimal with minLabelSpacing 50 and zoom 0.1: labelValue is 5, e about 0.7, n 1, so
  // the power 10 spans 100 pixels. Divisor 2 still leaves 50 pixels but 5 would leave 20, so
  // labels come every 50 pixels with a step of 5.
  const double e = std::log(labelValue) / std::log(table.base);
  // Picks a power no smaller than labelValue, so that the undivided span already has room for a
  // label: e of 0.7 gives 1, e of -0.3 gives 0.
  const int n = static_cast<int>(std::trunc(e)) + (e >= 0 ? 1 : 0);
  const double power = Power(table.base, n);
  const double span = power / z;
  size_t i = 0;
  while (i + 1 < table.divisions.size() && span / table.divisions[i + 1].divisor >= minLabelSpacing)
    ++i;
  labelSpacing = span / table.divisions[i].divisor;
  labelStep = power / table.divisions[i].divisor;
  // Only the step takes the sign; labelSpacing stays a positive pixel distance.
  if (zoom < 0) labelStep = -labelStep;
  int s = table.divisions[i].subdivisions;
  // The next division's finer subdivision is borrowed when its ticks fit: labels every 10 then get
  // ticks every 2 instead of every 5.
  if (i + 1 < table.divisions.size() && table.divisions[i + 1].subdivisions > s &&
      labelSpacing / table.divisions[i + 1].subdivisions > minTickSpacing)
    s = table.divisions[i + 1].subdivisions;
  // Ticks that are too tight are halved in number, or dropped to one per label, which leaves no
  // minor ticks. Otherwise the number is doubled if there is room.
  if (labelSpacing / s < minTickSpacing) {
    s = std::max(1, s / 2);
    minorCount = labelSpacing / s > minTickSpacing ? s : 1;
  } else {
    minorCount = labelSpacing / (2 * s) > minTickSpacing ? 2 * s : s;
  }
}

std::string CRulerScale::FormatNumber(double value) const {
  const char letter = numericFormat == NF_FIXED ? 'f' : numericFormat == NF_EXPONENT ? 'e' : 'g';
  char format[8];
  std::snprintf(format, sizeof format, "%%.*%c", letter);
  char text[64];
  std::snprintf(text, sizeof text, format, precision, value);
  return text;
}

// Logarithmic values skip the snap to zero, since they are not multiples of labelStep and a small
// one such as 0.001 is a real label.
std::string CRulerScale::FormatLabel(double value) const {
  if (unit == UNIT_TIME) return FormatTime(value);
  // Values within half a step of zero are zero, never a tiny negative number.
  if (unit != UNIT_LOG && std::fabs(value) < std::fabs(labelStep) / 2) value = 0;
  return FormatNumber(value);
}

std::string CRulerScale::FormatTime(double seconds) {
  const double rounded = std::nearbyint(seconds * 1000000.0);
  // The bound lies just below the largest 64-bit integer, which keeps the cast and the later
  // negation in range.
  if (!std::isfinite(rounded) || std::fabs(rounded) > 9.2e18) return "-";
  const int64_t total = static_cast<int64_t>(rounded);
  const bool negative = total < 0;
  const int64_t magnitude = negative ? -total : total;
  const int64_t micro = magnitude % 1000000;
  const int64_t secs = magnitude / 1000000;
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld:%02d:%02d", negative ? "-" : "",
                static_cast<long long>(secs / 3600), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
  std::string result = text;
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, "%06d", static_cast<int>(micro));
  std::string digits = fraction;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (!digits.empty()) result += "." + digits;
  return result;
}

std::vector<CRulerScale::LabelledTick> CRulerScale::Ticks(const Request& request,
                                                          const Extent& extent) const {
  if (unit == UNIT_LOG) return LogTicks(request, extent);
  if (labelSpacing == 0 || minorCount == 0) return {};
  int widest = 0;
  std::vector<LabelledTick> ticks = LinearTicks(request, extent, widest);
  // The minimum label spacing says nothing of the labels' length: at a deep zoom a time label
  // ("0:00:02.94776") is longer than the spacing. A coarser step is taken until they fit.
  CRulerScale fitted = *this;
  // Each pass measures its own texts, as a coarser step changes them. Labels 80 wide ask for a
  // spacing of at least 83. Working on a copy leaves the cached spacing of this object alone.
  for (int fit = 0; fit < kMaxFits && widest + kLabelGap > fitted.labelSpacing; ++fit) {
    fitted.minLabelSpacing = widest + kLabelGap;
    fitted.CalcTickSpacing();
    if (fitted.labelSpacing == 0 || fitted.minorCount == 0) return {};
    ticks = fitted.LinearTicks(request, extent, widest);
  }
  return ticks;
}

// Walks from the labelled tick at or before the clip start to one label past the clip end, so that
// labels reaching into the clip from outside are produced too.
std::vector<CRulerScale::LabelledTick> CRulerScale::LinearTicks(const Request& request,
                                                                const Extent& extent,
                                                                int& widest) const {
  widest = 0;
  std::vector<LabelledTick> ticks;
  const int minor = request.withMinor ? minorCount : 1;
  const double a = request.clipStart;
  const double start = a + origin;
  double r = std::fmod(start, labelSpacing);
  // The remainder of a negative start is negative or zero; adding a spacing still steps back to
  // the left. With spacing 50, a start of -30 gives 20, and the walk begins at -50.
  if (start < 0) r += labelSpacing;
  const double first = a - r;  // always on a labelled tick
  // Snapped to a whole multiple of the step, which removes the rounding error of the pixel
  // arithmetic from the labels.
  double value = std::nearbyint((origin + first) * zoom / labelStep) * labelStep;
  const double step = labelSpacing / minor;
  const double end = request.clipEnd + labelSpacing;
  for (int64_t k = 0;; ++k) {
    // Computed from the index rather than summed, so errors do not build up along the ruler.
    const double pos = first + static_cast<double>(k) * step;
    if (!(pos < end)) break;
    const bool labelled = k % minor == 0;
    const double labelValue = value;
    // Must advance before the skips below, or every later label would show the value of an earlier
    // tick.
    if (labelled) value += labelStep;
    const int ipos = static_cast<int>(std::nearbyint(pos));
    if (request.skipOutsideUsable && (ipos < request.usableStart || ipos >= request.usableEnd))
      continue;
    LabelledTick tick{{ipos, static_cast<uint8_t>(labelled ? 0 : 1)}, {}};
    if (labelled) {
      tick.text = FormatLabel(labelValue);
      if (extent) {
        const int size = extent(tick.text);
        // Counted before clipping, so a label dropped at the edge still takes part in the fitting
        // done by Ticks.
        widest = std::max(widest, size);
        // Here the whole tick goes, while a label that merely leaves the client span loses its
        // text and keeps its tick.
        if (request.clipLabels &&
            (ipos - size / 2 < request.usableStart || ipos - size / 2 + size > request.usableEnd))
          continue;
        if (!InsideClient(request, ipos, size)) tick.text.clear();
      }
    }
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

// Marks 1 to 9 times each power of ten at log10(v) / |zoom|. With zoom 0.01 and origin 0, the
// value 1 falls on pixel 0, 2 on 30 and 10 on 100.
std::vector<CRulerScale::LabelledTick> CRulerScale::LogTicks(const Request& request,
                                                             const Extent& extent) const {
  std::vector<LabelledTick> ticks;
  const double z = std::fabs(zoom);
  if (!(z > 0)) return ticks;
  const bool mirrored = zoom < 0;
  // A mirrored scale is laid out left to right and flipped about the client end in finalPos; the
  // origin terms cancel to log10(v) / zoom - origin.
  const double start = mirrored ? -origin - request.clientEnd : origin;
  const auto place = [&](double v) { return std::log10(v) / z - start; };
  const auto finalPos = [&](double pos) {
    return static_cast<int>(std::nearbyint(mirrored ? request.clientEnd - pos : pos));
  };
  const auto size = [&](const std::string& text) { return extent ? extent(text) : 0; };
  int decade = static_cast<int>(std::floor(start * z));
  bool hasPrevious = false;
  double previous = 0;
  // Each decade takes 1 / |zoom| pixels; a few hundred decades span the whole double range.
  for (int guard = 0; guard < 700; ++guard, ++decade) {
    const double base = std::pow(10.0, decade);
    const double nextValue = base * 10;
    if (!std::isfinite(nextValue) || base == 0) break;
    const double nextPos = place(nextValue);
    for (int m = 1; m <= 9; ++m) {
      const double v = m * base;
      const double pos = place(v);
      std::string text = FormatLabel(v);
      const int ext = size(text);
      // Positions grow with the value, so the walk can end here; the test uses the position before
      // mirroring.
      if (pos - ext / 2.0 >= request.clientEnd) return ticks;
      const int ipos = finalPos(pos);
      if (request.skipOutsideUsable && (ipos < request.usableStart || ipos >= request.usableEnd))
        continue;
      if (request.clipLabels &&
          (ipos - ext / 2 < request.usableStart || ipos - ext / 2 + ext > request.usableEnd))
        continue;
      bool labelled = !(hasPrevious && pos - previous < minLabelSpacing);
      // Keeps room for the next power of ten. With 100 pixels per decade and a minimum of 40, 3 at
      // about 48 is labelled, but 4 to 9 are not.
      if (m >= 2 && nextPos - pos < minLabelSpacing) labelled = false;
      if (labelled && extent && !InsideClient(request, ipos, ext)) {
        // A tick whose label has no room stays a labelled tick; the next label need not keep
        // its distance from a label that is not there.
        text.clear();
      } else if (labelled) {
        hasPrevious = true;
        previous = pos;
      } else {
        text.clear();
      }
      ticks.push_back({{ipos, static_cast<uint8_t>(labelled ? 0 : 1)}, std::move(text)});
    }
  }
  return ticks;
}

}  // namespace sondrix
