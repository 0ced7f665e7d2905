/*
 * Models the control inputs of a LADSPA plug-in as rows with a label, a range, a slider position
 * and a default. MakePluginParamRows makes a row for each control input port, in port order; the
 * constructor reads the hints, scales the bounds and has CompleteBounds fill in those not given.
 * ValueAt and PositionOf then convert between slider positions and values, using whole numbers, a
 * logarithmic scale or a linear one as the hints say. InitialPluginValues takes stored values or
 * falls back on GetDefault.
 */
#include "sondrix/PluginParamRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sondrix {

// port must be below the descriptor's PortCount. A port without a name is labelled with the colon
// alone.
CPluginParamRowModel::CPluginParamRowModel(const LADSPA_Descriptor& descriptor, unsigned long port,
                                           uint32_t sampleRate)
    : m_label(std::string(descriptor.PortNames[port] ? descriptor.PortNames[port] : "") + ":"),
      m_port(port) {
  const LADSPA_PortRangeHint& hint = descriptor.PortRangeHints[port];
  m_hints = hint.HintDescriptor;
  m_lower = hint.LowerBound;
  m_upper = hint.UpperBound;
  // With this hint the bounds are multiples of the sample rate: 0.5 at 48000 becomes 24000. It
  // must happen before CompleteBounds, or a bound filled in there would be multiplied too.
  if (LADSPA_IS_HINT_SAMPLE_RATE(m_hints)) {
    m_lower *= static_cast<float>(sampleRate);
    m_upper *= static_cast<float>(sampleRate);
  }
  CompleteBounds();
}

// A bound the plug-in does not give is only a number left in its descriptor (often 0, which
// made a 0...0 slider for a gain of 1). The row gets one that holds the value the port starts
// with: a fixed default (0, 1, 100, 440), else the bound that is given, else 0. A missing lower
// bound is 0 unless that value or the upper bound lies below it; a missing upper bound puts
// the value in the middle of the range, or one step above a value at the lower bound.
void CPluginParamRowModel::CompleteBounds() {
  const bool below = LADSPA_IS_HINT_BOUNDED_BELOW(m_hints) != 0;
  const bool above = LADSPA_IS_HINT_BOUNDED_ABOVE(m_hints) != 0;
  if (below && above) return;
  double value = below ? m_lower : above ? m_upper : 0;
  switch (m_hints & LADSPA_HINT_DEFAULT_MASK) {
    case LADSPA_HINT_DEFAULT_0: value = 0; break;
    case LADSPA_HINT_DEFAULT_1: value = 1; break;
    case LADSPA_HINT_DEFAULT_100: value = 100; break;
    case LADSPA_HINT_DEFAULT_440: value = 440; break;
    default: break;
  }
  const auto stepFrom = [](double bound) { return std::max(1.0, std::fabs(bound)); };
  if (!below) {
    double lower = std::min(0.0, value);
    // With only an upper bound of -10, value and lower are both -10, which would leave an empty
    // range; the step of 10 makes the lower bound -20.
    if (above && lower >= m_upper) lower = m_upper - stepFrom(m_upper);
    m_lower = static_cast<float>(lower);
  }
  if (!above) {
    // With neither bound given, a default of 440 yields 0 to 880, and a default of 0 yields 0 to
    // 1.
    const double upper =
        value > m_lower ? m_lower + 2 * (value - m_lower) : m_lower + stepFrom(m_lower);
    m_upper = static_cast<float>(upper);
  }
}

CPluginParamRowModel CPluginParamRowModel::Make(const std::string& name, float lower, float upper,
                                                int hints, uint32_t sampleRate) {
  const char* names[] = {name.c_str()};
  // Marking both bounds as given makes CompleteBounds leave them alone. The row copies what it
  // needs, so the descriptor and its arrays can be locals.
  LADSPA_PortRangeHint range{hints | LADSPA_HINT_BOUNDED_BELOW | LADSPA_HINT_BOUNDED_ABOVE, lower,
                             upper};
  LADSPA_PortDescriptor kind = LADSPA_PORT_CONTROL | LADSPA_PORT_INPUT;
  LADSPA_Descriptor descriptor{};
  descriptor.PortCount = 1;
  descriptor.PortDescriptors = &kind;
  descriptor.PortNames = names;
  descriptor.PortRangeHints = &range;
  return CPluginParamRowModel(descriptor, 0, sampleRate);
}

int CPluginParamRowModel::GetSliderMin() const {
  // For integer rows a slider position is the value itself; other rows use a fixed number of steps
  // from 0.
  return IsInteger() ? static_cast<int>(m_lower) : 0;
}

int CPluginParamRowModel::GetSliderMax() const {
  return IsInteger() ? static_cast<int>(m_upper) : SLIDER_STEPS;
}

double CPluginParamRowModel::ValueAt(int position) const {
  if (IsInteger()) return position;
  if (IsLogarithmic()) {
    const double lo = std::log(m_lower);
    const double hi = std::log(m_upper);
    // Equal steps multiply the value by equal factors: halfway between 20 and 20000 lies about
    // 632. Both bounds must be positive for their logarithms to exist.
    return std::exp(lo + (hi - lo) / SLIDER_STEPS * position);
  }
  // Widening to double first keeps the difference of two extreme float bounds from overflowing.
  return m_lower + (static_cast<double>(m_upper) - m_lower) * position / SLIDER_STEPS;
}

int CPluginParamRowModel::PositionOf(double value) const {
  double pos = 0;
  if (IsInteger()) {
    pos = value;
  } else if (IsLogarithmic()) {
    const double lo = std::log(m_lower);
    const double step = (std::log(m_upper) - lo) / SLIDER_STEPS;
    // A value of 0 or less has no logarithm and goes to position 0, as does any value when the
    // bounds are equal.
    pos = value > 0 && step != 0 ? (std::log(value) - lo) / step : 0;
  } else if (m_upper != m_lower) {
    pos = (value - m_lower) / (static_cast<double>(m_upper) - m_lower) * SLIDER_STEPS;
  }
  // The limits are applied before the cast, because converting an out-of-range double to int is
  // undefined. The negated comparison also sends NaN to the minimum.
  pos = std::round(pos);
  // Beyond the slider's ends the slider stops at them (the edit keeps the typed number).
  if (!(pos >= GetSliderMin())) return GetSliderMin();
  if (pos > GetSliderMax()) return GetSliderMax();
  return static_cast<int>(pos);
}

double CPluginParamRowModel::ValueAtFraction(double fraction) const {
  // Going through a slider position makes the result one the slider can show exactly. For bounds 1
  // and 10000 a fraction of 0.25 gives about 10, not 2500.
  if (IsLogarithmic() && !IsInteger())
    return ValueAt(static_cast<int>(std::round(fraction * SLIDER_STEPS)));
  return m_lower + (static_cast<double>(m_upper) - m_lower) * fraction;
}

double CPluginParamRowModel::GetDefault() const {
  switch (m_hints & LADSPA_HINT_DEFAULT_MASK) {
    case LADSPA_HINT_DEFAULT_MINIMUM: return m_lower;
    case LADSPA_HINT_DEFAULT_LOW: return ValueAtFraction(0.25);
    case LADSPA_HINT_DEFAULT_MIDDLE: return ValueAtFraction(0.5);
    case LADSPA_HINT_DEFAULT_HIGH: return ValueAtFraction(0.75);
    case LADSPA_HINT_DEFAULT_MAXIMUM: return m_upper;
    // The fixed defaults are returned even if they lie outside the bounds; PositionOf then stops
    // the slider at its end.
    case LADSPA_HINT_DEFAULT_1: return 1;
    case LADSPA_HINT_DEFAULT_100: return 100;
    case LADSPA_HINT_DEFAULT_440: return 440;
    default:  // none, or 0
      return 0;
  }
}

std::string CPluginParamRowModel::FormatValue(double value) {
  char text[32];
  // Six significant digits at most: 0.5 stays "0.5", while 1234567 becomes "1.23457e+06".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::vector<CPluginParamRowModel> MakePluginParamRows(const LADSPA_Descriptor& descriptor,
                                                      uint32_t sampleRate) {
  std::vector<CPluginParamRowModel> rows;
  for (unsigned long port = 0; port < descriptor.PortCount; ++port) {
    const LADSPA_PortDescriptor kind = descriptor.PortDescriptors[port];
    if (LADSPA_IS_PORT_CONTROL(kind) && LADSPA_IS_PORT_INPUT(kind))
      rows.emplace_back(descriptor, port, sampleRate);
  }
  return rows;
}

std::vector<float> InitialPluginValues(const std::vector<CPluginParamRowModel>& rows,
                                       const std::vector<float>& stored) {
  // Stored values are matched to rows by position alone, so a different count discards the whole
  // set in favour of the defaults.
  if (!stored.empty() && stored.size() == rows.size()) return stored;
  std::vector<float> values;
  for (const CPluginParamRowModel& row : rows)
    values.push_back(static_cast<float>(row.GetDefault()));
  return values;
}

}  // namespace sondrix
