/*
 * Sorts clipped spans for a results list without moving them: m_order maps each row to a span
 * index, and sorting rearranges only that mapping. SetResults takes in new spans and reapplies the
 * last sort, while SortRows follows the selected row through the change. Cell text is read through
 * the same mapping.
 */
#include "sondrix/ClipResultsTable.h"

#include <algorithm>
#include <numeric>

namespace sondrix {

using namespace engine;

namespace {

// A dir of 1 sorts ascending, -1 descending.
template <typename T>
int Order(T a, T b, int dir) {
  if (a == b) return 0;
  return a < b ? -dir : dir;
}

}  // namespace

int CClipResultsTable::Compare(const CLIP_SPAN& a, const CLIP_SPAN& b, int column, int dir) {
  const auto channel = [](const CLIP_SPAN& s) { return static_cast<uint32_t>(s.Channel); };
  switch (column) {
    case COL_START:
      if (a.Start != b.Start) return Order(a.Start, b.Start, dir);
      return Order(channel(a), channel(b), dir);
    case COL_LENGTH:
      if (a.Length != b.Length)
        return Order(static_cast<uint32_t>(a.Length), static_cast<uint32_t>(b.Length), dir);
      return Order(a.Start, b.Start, dir);
    case COL_CHANNEL:
      if (a.Channel != b.Channel) return Order(channel(a), channel(b), dir);
      return Order(a.Start, b.Start, dir);
    default: return 0;
  }
}

void CClipResultsTable::SetResults(CWaveProcess::CClipSpanArray& spans) {
  // The caller's array is left holding the previous spans.
  std::swap(m_spans, spans);
  m_order.resize(static_cast<size_t>(m_spans.GetSize()));
  std::iota(m_order.begin(), m_order.end(), 0);
  if (m_sortColumn >= 0) SortRows(m_sortColumn, m_sortDir, -1);
}

int CClipResultsTable::SortRows(int column, int dir, int selectedRow) {
  m_sortColumn = column;
  m_sortDir = dir;
  // Column and direction are already stored here, so a sort chosen on an empty table applies to
  // the next results.
  if (m_order.empty()) return 0;
  // Keeps the span index, because row numbers change: with starts 30, 10, 20 and row 0 selected,
  // an ascending sort by start makes the order 1, 2, 0 and returns row 2.
  const int remembered = selectedRow >= 0 && selectedRow < GetRowCount()
                             ? m_order[static_cast<size_t>(selectedRow)]
                             : -1;
  std::stable_sort(m_order.begin(), m_order.end(),
                   [&](int a, int b) { return Compare(m_spans[a], m_spans[b], column, dir) < 0; });
  if (remembered < 0) return 0;
  const auto it = std::find(m_order.begin(), m_order.end(), remembered);
  return static_cast<int>(it - m_order.begin());
}

const CClipResultsTable::CLIP_SPAN& CClipResultsTable::GetRowSpan(int row) const {
  return m_spans[m_order[static_cast<size_t>(row)]];
}

std::string CClipResultsTable::GetCellText(int row, int column, const FormatFrame& format) const {
  if (row < 0 || row >= GetRowCount()) return {};
  const CLIP_SPAN& span = GetRowSpan(row);
  switch (column) {
    case COL_START: return format ? format(span.Start) : std::to_string(span.Start);
    case COL_LENGTH: return std::to_string(span.Length);
    case COL_CHANNEL: return std::to_string(span.Channel);
    default: return {};
  }
}

void CClipResultsTable::Clear() {
  m_spans.RemoveAll();
  m_order.clear();
}

}  // namespace sondrix
