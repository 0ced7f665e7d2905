/*
 * Holds the preview grid as a header row with data rows below it that show only while expanded.
 * InitializeGrid must come first with a non-empty header, since AddRow ignores rows without one.
 * Shown row 0 is the header, so shown row n is rows_[n - 1].
 */
#include "dialer/windows/preview_grid_model.h"

#include "platform/text.h"

namespace dialer {

void PreviewGridModel::InitializeGrid(const std::vector<std::string>& header) {
  columns_.clear();
  rows_.clear();
  header_ = header;
  hasRoot_ = !header.empty();
  expanded_ = false;
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string text = platform::ToLowerUtf8(header[i]);
    int width = kColumnWidth;
    if (text == "call disposition") width = kDispositionWidth;
    if (text == "duration") width = kDurationWidth;
    columns_.push_back({"Column " + std::to_string(i), width});
  }
}

void PreviewGridModel::AddRow(const std::vector<std::string>& texts) {
  if (texts.empty() || !hasRoot_) return;
  rows_.push_back(texts);
}

int PreviewGridModel::ShownRowCount() const {
  if (!hasRoot_) return 0;
  return 1 + (expanded_ ? static_cast<int>(rows_.size()) : 0);
}

// A position outside the grid, or a column beyond the end of a short row, gives empty text.
std::string PreviewGridModel::CellText(int shownRow, int column) const {
  if (shownRow < 0 || shownRow >= ShownRowCount() || column < 0) return {};
  const std::vector<std::string>& texts = shownRow == 0 ? header_ : rows_[shownRow - 1];
  if (static_cast<size_t>(column) >= texts.size()) return {};
  // A row is one line high: a cell's line breaks (a spreadsheet's cell over several lines) show
  // as spaces rather than as lines cut off below the row.
  std::string shown;
  const std::string& text = texts[column];
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the first half of a CR LF pair, so "a\r\nb" shows one space, not two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    shown += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return shown;
}

bool PreviewGridModel::DeleteShownRow(int shownRow) {
  if (!MayDelete(shownRow) || shownRow >= ShownRowCount()) return false;
  // Needs shownRow to be at least 1, as the header is not in rows_.
  rows_.erase(rows_.begin() + (shownRow - 1));
  return true;
}

}  // namespace dialer
