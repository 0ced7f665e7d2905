// What the peak statistics dialog shows, without a display: one row per channel with its cell
// texts and the key each column sorts by, the comparison of two rows, and where "Go to" jumps.
#pragma once

#include "sondrix/NumberFormat.h"
#include "sondrix/engine/WaveProcess.h"

#include <array>
#include <string>
#include <vector>

namespace sondrix {

constexpr int PEAK_STATS_COLUMNS = 8;

struct PeakStatsRow {
  int channel;
  std::array<std::string, PEAK_STATS_COLUMNS> cells;
  std::array<double, PEAK_STATS_COLUMNS> keys;
};

// The rows of every channel: name, minimum sample, minimum %, maximum sample, maximum %, peak dB,
// DC bias in samples and DC bias %.
std::vector<PeakStatsRow> MakePeakStatsRows(const engine::CWaveProcess::CPeakStats& stats,
                                            const CNumberFormat& format);

// Orders two rows by a column: `dir` (1 or -1) when the first is greater, minus `dir` when it is
// smaller, 0 when equal or unordered.
int ComparePeakStatsRows(const PeakStatsRow& a, const PeakStatsRow& b, int column, int dir);

// "Go to" on a cell: only the minimum columns (1, 2) and maximum columns (3, 4) of a row name a
// sample to find.
struct PeakGoTo {
  bool enabled = false;
  int channel = -1;
  int32_t sample = 0;
};
PeakGoTo PeakStatsGoTo(const engine::CWaveProcess::CPeakStats& stats, int row, int column);

// The search "Go to" runs: that channel, the sample as both bounds, forward from `startFrame`.
engine::CWaveProcess::FIND_SAMPLE MakePeakFind(const PeakGoTo& target, int32_t startFrame);

}  // namespace sondrix
