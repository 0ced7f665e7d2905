/*
 * Builds the rows of a peak statistics table, compares two rows for sorting, and turns a cell
 * position into a sample search. A row holds its cells as text beside an array of numeric keys, so
 * sorting compares values and not formatted text. PeakStatsGoTo picks the channel and sample value
 * for a cell, and MakePeakFind turns that target into search parameters.
 */
#include "sondrix/PeakStatsTable.h"

namespace sondrix {

namespace {

std::string Fixed2(double value) {
  return FormatFixed(value, 2);
}

}  // namespace

std::vector<PeakStatsRow> MakePeakStatsRows(const engine::CWaveProcess::CPeakStats& stats,
                                            const CNumberFormat& format) {
  std::vector<PeakStatsRow> rows;
  for (int ch = 0; ch < stats.m_chan.GetSize(); ++ch) {
    const auto& chan = stats.m_chan[ch];
    PeakStatsRow row;
    row.channel = ch;
    // A channel beyond the list of names is shown by its number, counted from 1.
    row.cells[0] = ch < static_cast<int>(stats.m_names.size())
                       ? stats.m_names[static_cast<size_t>(ch)]
                       : std::to_string(ch + 1);
    format.Format(row.cells[1], static_cast<long long>(chan.Min));
    row.cells[2] = Fixed2(stats.GetMin(ch) * 100);
    format.Format(row.cells[3], static_cast<long long>(chan.Max));
    row.cells[4] = Fixed2(stats.GetMax(ch) * 100);
    row.cells[5] = Fixed2(stats.GetPeakDecibels(ch));
    format.Format(row.cells[6], stats.GetBias(ch), 2);
    row.cells[7] = Fixed2(stats.GetNormBias(ch) * 100);
    // The keys are in column order. A raw column and its percent column share one key, so sorting
    // by either gives the same order.
    row.keys = {static_cast<double>(ch), stats.GetMin(ch), stats.GetMin(ch),
                stats.GetMax(ch),        stats.GetMax(ch), stats.GetPeakDecibels(ch),
                stats.GetBias(ch),       stats.GetBias(ch)};
    rows.push_back(std::move(row));
  }
  return rows;
}

int ComparePeakStatsRows(const PeakStatsRow& a, const PeakStatsRow& b, int column, int dir) {
  if (column < 0 || column >= PEAK_STATS_COLUMNS) return 0;
  const double x = a.keys[static_cast<size_t>(column)];
  const double y = b.keys[static_cast<size_t>(column)];
  // dir is the answer for a greater first row, so 1 sorts upwards and -1 downwards.
  if (x > y) return dir;
  if (x < y) return -dir;
  return 0;
}

PeakGoTo PeakStatsGoTo(const engine::CWaveProcess::CPeakStats& stats, int row, int column) {
  PeakGoTo target;
  // row is used directly as a channel index, so after a sort the caller must pass the row's
  // channel and not its place in the table. Columns 1 to 4 hold the extremes; others return the
  // target as constructed.
  if (row < 0 || row >= stats.m_chan.GetSize() || column < 1 || column > 4) return target;
  target.enabled = true;
  target.channel = row;
  target.sample = column <= 2 ? stats.m_chan[row].Min : stats.m_chan[row].Max;
  return target;
}

engine::CWaveProcess::FIND_SAMPLE MakePeakFind(const PeakGoTo& target, int32_t startFrame) {
  engine::CWaveProcess::FIND_SAMPLE find;
  find.Channel = target.channel;
  // Equal bounds narrow the range to the one sample value.
  find.Lower = target.sample;
  find.Upper = target.sample;
  find.StartFrame = startFrame;
  find.Flags = 0;
  return find;
}

}  // namespace sondrix
