/*
 * Holds the spectrum plot's data apart from any window: the curves, their optional peak series and
 * the mapping between menu ids and options. Reset lays out the series for a format, AnalysisStart
 * picks the block to analyse, and SetLevels writes the analyser's output into the points and moves
 * the peaks. The curves come first in the series list, and the peak series of curve c stands at
 * m_curves + c.
 */
#include "sondrix/CommandIds.h"
#include "sondrix/FrequencyPlotModel.h"

#include <algorithm>

namespace sondrix {

namespace {

// Ties a run of menu ids to the option they set. The ids of a run must be consecutive and in the
// order of the option's values, because the value is computed from the distance to the first.
struct MenuGroup {
  UINT first;
  UINT last;
  int RTSA_OPTIONS::*field;
};

const MenuGroup kMenuGroups[] = {
    {ID_SPECTRUM_AVERAGING_NONE, ID_SPECTRUM_AVERAGING_SMOOTHEST, &RTSA_OPTIONS::Averaging},
    {ID_SPECTRUM_STYLE_LINE, ID_SPECTRUM_STYLE_OUTLINED_AREA, &RTSA_OPTIONS::PlotStyle},
    {ID_SPECTRUM_FREQ_LINEAR, ID_SPECTRUM_FREQ_LOG, &RTSA_OPTIONS::FreqAxis},
    {ID_SPECTRUM_CHANNELS_COMBINE, ID_SPECTRUM_CHANNELS_SEPARATE, &RTSA_OPTIONS::ChannelMode},
    {ID_SPECTRUM_PEAKS_OFF, ID_SPECTRUM_PEAKS_DOTS, &RTSA_OPTIONS::ShowPeaks},
};

// The value an item stands for: Averaging items are one bit each (none for the first).
int ItemValue(const MenuGroup& group, UINT id) {
  const int index = static_cast<int>(id - group.first);
  // The item three places after the first gives 1 << 2 = 4, the one five places after it 16.
  if (group.field == &RTSA_OPTIONS::Averaging) return index ? 1 << (index - 1) : 0;
  return index;
}

}  // namespace

bool CFrequencyPlotModel::ApplyMenuCommand(RTSA_OPTIONS& options, UINT id) {
  for (const MenuGroup& group : kMenuGroups)
    if (id >= group.first && id <= group.last) {
      options.*group.field = ItemValue(group, id);
      return true;
    }
  return false;
}

bool CFrequencyPlotModel::IsMenuItemChecked(const RTSA_OPTIONS& options, UINT id) {
  for (const MenuGroup& group : kMenuGroups)
    if (id >= group.first && id <= group.last) return options.*group.field == ItemValue(group, id);
  return false;
}

void CFrequencyPlotModel::Reset(const RTSA_OPTIONS& options, uint32_t sampleRate,
                                const std::vector<std::string>& channelNames) {
  // Everything is emptied before the check below, so unusable input leaves a model with no curves.
  m_series.clear();
  m_holdCounters.clear();
  m_curves = 0;
  m_bins = 0;
  m_framesNeeded = 0;
  m_peaks = false;
  // A window of 4 is the smallest that leaves a point: 2 bins, of which bin 0 is not plotted.
  if (sampleRate == 0 || channelNames.empty() || options.WindowSize < 4) return;
  const int n = options.WindowSize;
  m_bins = n / 2;
  const bool separate = options.ChannelMode == 1;
  const int curves = separate ? static_cast<int>(channelNames.size()) : 1;
  const int style = std::clamp(options.PlotStyle, 0, 2) + 1;
  for (int i = 0; i < curves; ++i) {
    PlotSeries curve;
    if (separate) curve.name = channelNames[static_cast<size_t>(i)];
    curve.style = style | PlotSeries::PS_TO_BASE;
    curve.baseValue = kFloorDecibels;
    // Bin k goes to point k - 1. With a window of 1024 at 44100 Hz there are 511 points, from
    // about 43 Hz to 22007 Hz.
    curve.points.resize(static_cast<size_t>(m_bins - 1));
    for (int k = 1; k < m_bins; ++k)
      curve.points[static_cast<size_t>(k - 1)] = {static_cast<double>(k) * sampleRate / n,
                                                  kFloorDecibels};
    m_series.push_back(std::move(curve));
  }
  m_peaks = options.ShowPeaks != 0;
  if (m_peaks) {
    m_holdCounters.assign(static_cast<size_t>((m_bins - 1) * curves), 0);
    for (int i = 0; i < curves; ++i) {
      // Copies the curve while its points are still at the floor, so the peaks start there too.
      PlotSeries peak = m_series[static_cast<size_t>(i)];
      peak.penColor = peak.fillColor = PlotPaletteColor(i + 8);
      if (options.ShowPeaks == 2) {
        peak.style = PlotSeries::PS_MARKER_BRUSH;
        peak.markerShape = PlotSeries::MARKER_CIRCLE;
        peak.markerSize = 5;
      } else {
        peak.style = PlotSeries::PS_LINE;
      }
      m_series.push_back(std::move(peak));
    }
    // The hold counters are single bytes, hence the limit of 255.
    m_holdTicks = std::clamp(options.PeakHoldTime / kTickMs, 0, 255);
    m_decayPerTick = options.PeakDecay / 20.0;
  }
  m_windowCount = options.Averaging + 1;
  // The windows overlap by half. Averaging 4 with a window of 1024 means 5 windows, which span 6 *
  // 1024 / 2 = 3072 frames.
  m_framesNeeded = (m_windowCount + 1) * n / 2;
  m_curves = curves;
}

CFrequencyPlotModel::Start CFrequencyPlotModel::AnalysisStart(int64_t position, int64_t rangeStart,
                                                              int64_t rangeEnd, bool loop) const {
  Start start;
  // The block normally ends at the play position. With 3072 frames needed, a range of 0 to 10000
  // and position 1000, the start is -2072: a loop wraps it to 7928, otherwise the plot is cleared.
  // A range shorter than the block is analysed from its start, and only an empty one clears.
  const int64_t length = rangeEnd - rangeStart;
  if (length < m_framesNeeded) {
    start.clear = length <= 0;
    start.frame = rangeStart;
    return start;
  }
  start.frame = position - m_framesNeeded;
  if (start.frame < rangeStart) {
    if (loop)
      start.frame += length;
    else
      start.clear = true;
  }
  return start;
}

void CFrequencyPlotModel::SetLevels(const double* output, int outputSize) {
  for (int c = 0; c < m_curves; ++c) {
    std::vector<DPoint>& points = m_series[static_cast<size_t>(c)].points;
    for (int k = 1; k < m_bins; ++k) {
      // The output holds m_bins values per curve, one curve after another; values past its end
      // count as the floor.
      const int index = c * m_bins + k;
      points[static_cast<size_t>(k - 1)].y = index < outputSize ? output[index] : kFloorDecibels;
    }
    if (!m_peaks) continue;
    std::vector<DPoint>& peaks = m_series[static_cast<size_t>(m_curves + c)].points;
    for (int k = 0; k < m_bins - 1; ++k) {
      uint8_t& counter = m_holdCounters[static_cast<size_t>(c * (m_bins - 1) + k)];
      double& peak = peaks[static_cast<size_t>(k)].y;
      // A peak stands still while its counter runs down, then falls by one step per call. With 2
      // hold ticks it keeps its height for two calls and drops on the third. The comparison comes
      // after the fall, so a peak never ends up below its curve.
      if (counter > 0)
        --counter;
      else
        peak -= m_decayPerTick;
      const double value = points[static_cast<size_t>(k)].y;
      if (peak <= value) {
        peak = value;
        counter = static_cast<uint8_t>(m_holdTicks);
      }
    }
  }
}

void CFrequencyPlotModel::Clear() {
  for (PlotSeries& series : m_series)
    for (DPoint& p : series.points) p.y = kFloorDecibels;
}

// Any series index is accepted, peak series included. Among equal levels the lowest frequency
// wins, and a bad index or an empty series gives 0.
double CFrequencyPlotModel::PeakFrequency(int curve) const {
  if (curve < 0 || curve >= static_cast<int>(m_series.size())) return 0;
  const std::vector<DPoint>& points = m_series[static_cast<size_t>(curve)].points;
  const auto it = std::max_element(points.begin(), points.end(),
                                   [](const DPoint& a, const DPoint& b) { return a.y < b.y; });
  return it == points.end() ? 0 : it->x;
}

}  // namespace sondrix
