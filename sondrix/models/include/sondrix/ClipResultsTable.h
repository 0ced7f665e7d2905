// The rows of the results bar without a window: the clipped spans Find Clipping found, the order
// the list shows them in, sorted by start, length or channel, and the cell texts. The sort is
// stable: spans that compare equal keep the order of the search (or of the previous sort).
#pragma once

#include "sondrix/engine/WaveProcess.h"

#include <functional>
#include <string>
#include <vector>

namespace sondrix {

class CClipResultsTable {
 public:
  using CLIP_SPAN = engine::CWaveProcess::CLIP_SPAN;
  enum { COL_START, COL_LENGTH, COL_CHANNEL, COLUMNS };
  // The start column's text of a frame (the navigation bar's time format).
  using FormatFrame = std::function<std::string(int32_t frame)>;

  // Takes the spans over (the caller's array is left with the table's old ones) and shows them
  // in the order found, sorted again by the current column when one is chosen.
  void SetResults(engine::CWaveProcess::CClipSpanArray& spans);
  // Sorts the rows; answers the new row of the span that was on `selectedRow` (0 when none was).
  int SortRows(int column, int dir, int selectedRow);
  int GetSortColumn() const { return m_sortColumn; }
  int GetSortDir() const { return m_sortDir; }

  int GetRowCount() const { return static_cast<int>(m_order.size()); }
  const CLIP_SPAN& GetRowSpan(int row) const;
  std::string GetCellText(int row, int column, const FormatFrame& format) const;
  void Clear();

  // -dir when a orders before b, dir when after, 0 when equal: by the column, then by start
  // (the start column then by channel).
  static int Compare(const CLIP_SPAN& a, const CLIP_SPAN& b, int column, int dir);

 private:
  engine::CWaveProcess::CClipSpanArray m_spans;
  std::vector<int> m_order;
  int m_sortColumn = -1;
  int m_sortDir = 1;
};

}  // namespace sondrix
