/*
 * Prepares the parameters for an RMS analysis and presents its results as table rows and as
 * histogram plots. Rows pair formatted cells with numeric keys in the same column order, and
 * CompareRmsStatsRows sorts by the keys. MakeRmsHistogram makes one series for each channel,
 * scaled to a common maximum and beginning with the selected channel.
 */
#include "sondrix/RmsStatsTable.h"

#include "sondrix/NumberFormat.h"

#include <algorithm>
#include <cstdio>

namespace sondrix {

using namespace engine;

namespace {

constexpr COLORREF kHistogramColors[12] = {0xFF8055, 0x8055FF, 0x55D5FF, 0x55FF80,
                                           0xFF55AA, 0xFFFF55, 0xAA2B00, 0x2B00AA,
                                           0x0080AA, 0x00AA2B, 0xAA0055, 0xAAAA00};

std::string Decibels(double value) {
  return FormatFixed(value, 2) + " dB";
}

}  // namespace

CWaveProcess::RMS_PARMS MakeRmsParms(int windowMs, bool accountForDC, int zeroWave) {
  CWaveProcess::RMS_PARMS parms;
  parms.WindowSeconds = windowMs / 1000.0;
  parms.PanesPerWindow = 50;
  parms.HistogramRange = 100;
  parms.BinsPerDecibel = 10;
  // A zeroWave other than 1 leaves the square wave flag unset.
  parms.Flags = (accountForDC ? CWaveProcess::RMS_PARMS::ACCOUNT_FOR_DC : 0) |
                (zeroWave == 1 ? CWaveProcess::RMS_PARMS::SQUARE_WAVE_REF : 0);
  return parms;
}

std::vector<RmsStatsRow> MakeRmsStatsRows(const CWaveProcess::CRMSStats& stats) {
  std::vector<RmsStatsRow> rows;
  for (int c = 0; c < stats.m_chan.GetSize(); ++c) {
    const CWaveProcess::CRMSStats::CChanInfo& info = stats.m_chan[c];
    RmsStatsRow row;
    row.channel = c;
    row.cells[0] = static_cast<size_t>(c) < stats.m_names.size() ? stats.m_names[c] : "";
    // Without a single window the minimum, maximum and average have no meaning and read "N/A"; the
    // total does not depend on this count. The keys take the raw numbers in either case.
    const bool windows = info.Windows > 0;
    row.cells[1] = windows ? Decibels(info.MinRMS) : "N/A";
    row.cells[2] = windows ? Decibels(info.MaxRMS) : "N/A";
    row.cells[3] = windows ? Decibels(info.AvgRMS) : "N/A";
    row.cells[4] = Decibels(info.TotalRMS);
    row.keys = {static_cast<double>(c), info.MinRMS, info.MaxRMS, info.AvgRMS, info.TotalRMS};
    rows.push_back(std::move(row));
  }
  return rows;
}

int CompareRmsStatsRows(const RmsStatsRow& a, const RmsStatsRow& b, int column, int dir) {
  if (column < 0 || column >= RMS_STATS_COLUMNS) return 0;
  const double x = a.keys[static_cast<size_t>(column)];
  const double y = b.keys[static_cast<size_t>(column)];
  if (x > y) return dir;
  if (x < y) return -dir;
  return 0;
}

COLORREF RmsHistogramColor(int channel) {
  // Wraps in both directions: channel 12 gets colour 0 and -1 gets colour 11.
  return kHistogramColors[((channel % 12) + 12) % 12];
}

std::vector<PlotSeries> MakeRmsHistogram(const CWaveProcess::CRMSStats& stats, int selected,
                                         int binsPerDecibel) {
  std::vector<PlotSeries> series;
  const int channels = stats.m_chan.GetSize();
  if (channels <= 0) return series;
  // One maximum over all channels keeps their heights comparable: the tallest bin of any channel
  // becomes 100 and the rest are percentages of it.
  double largest = 0;
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < stats.m_chan[c].Histogram.GetSize(); ++i)
      largest = std::max(largest, stats.m_chan[c].Histogram[i]);
  selected = std::clamp(selected, 0, channels - 1);
  for (int k = 0; k < channels; ++k) {
    // The selected channel comes first and the others follow in a circle: with three channels and
    // 1 selected, the order is 1, 2, 0. Colour and name go by c, so they stay with the channel
    // whatever the order.
    const int c = (selected + k) % channels;
    PlotSeries s;
    s.style = PlotSeries::PS_LINE | PlotSeries::PS_AREA | PlotSeries::PS_TO_BASE;
    s.penColor = s.fillColor = RmsHistogramColor(c);
    if (channels > 1 && static_cast<size_t>(c) < stats.m_names.size()) s.name = stats.m_names[c];
    const CArrayEx<double, double>& histogram = stats.m_chan[c].Histogram;
    const int size = histogram.GetSize();
    // With nothing to plot the series is still added, without points, so the number of series
    // equals the number of channels.
    if (largest != 0 && size > 0) {
      // Starts one decibel ahead of the first bin, but not before the array.
      const int first = std::max(0, stats.m_firstBin - binsPerDecibel);
      const int last = std::min(stats.m_endBin, size - 1);
      // The last bin of the array stands for 0 dB. With 1001 bins at 10 per decibel, bin 800 is
      // placed at (800 - 1000) / 10 = -20 dB. binsPerDecibel must not be 0, and should match the
      // value used for the analysis.
      for (int i = first; i <= last; ++i)
        s.points.push_back(
            {static_cast<double>(i - (size - 1)) / binsPerDecibel, histogram[i] / largest * 100});
    }
    series.push_back(std::move(s));
  }
  return series;
}

}  // namespace sondrix
