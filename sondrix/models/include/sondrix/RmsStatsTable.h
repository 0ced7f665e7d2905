// What the RMS statistics dialog shows, without a display: the request for the engine from the
// dialog's settings, one row per channel with its windowed minimum, maximum and average and its
// total RMS level (or "N/A" when no whole window fits), the rows' order by a column, and the
// histogram of levels, one area per channel with the chosen channel on top.
#pragma once

#include "sondrix/PlotGeometry.h"
#include "sondrix/engine/WaveProcess.h"

#include <array>
#include <string>
#include <vector>

namespace sondrix {

constexpr int RMS_STATS_COLUMNS = 5;

struct RmsStatsRow {
  int channel;
  std::array<std::string, RMS_STATS_COLUMNS> cells;
  std::array<double, RMS_STATS_COLUMNS> keys;
};

// The engine's request: a window of `windowMs` milliseconds in 50 panes, 100 dB in 10 bins a
// dB; DC removed first when `accountForDC`; 0 dB at a full-scale square when `zeroWave` is 1.
engine::CWaveProcess::RMS_PARMS MakeRmsParms(int windowMs, bool accountForDC, int zeroWave);

std::vector<RmsStatsRow> MakeRmsStatsRows(const engine::CWaveProcess::CRMSStats& stats);
int CompareRmsStatsRows(const RmsStatsRow& a, const RmsStatsRow& b, int column, int dir);

// The histogram's colour of a channel (0x00BBGGRR).
COLORREF RmsHistogramColor(int channel);
// Series k shows channel (selected + k) mod channels: the selected channel first, drawn on
// top. Points run from one dB below the first used bin to the last one: x the level in dB
// (0 at the last bin), y the share of the tallest bin of all channels in percent.
std::vector<PlotSeries> MakeRmsHistogram(const engine::CWaveProcess::CRMSStats& stats, int selected,
                                         int binsPerDecibel);

}  // namespace sondrix
