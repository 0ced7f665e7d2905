// The rows of the import preview, without a display: the file's first line is the root (header)
// row, every further line a data row under it. The window draws straight from this model (a
// virtual list), so a file of any size costs no per-cell widgets.
#pragma once

#include <string>
#include <vector>

namespace dialer {

struct PreviewColumn {
  std::string title;  // "Column " followed by the column's 0-based number
  int width = 0;      // pixels of a 96 DPI screen
};

class PreviewGridModel {
 public:
  static constexpr int kColumnWidth = 120;
  static constexpr int kDispositionWidth = 200;
  static constexpr int kDurationWidth = 80;

  // Builds one column per header text and makes the header the root row; an empty header leaves
  // the grid without columns and root.
  void InitializeGrid(const std::vector<std::string>& header);
  // Appends a data row under the root; nothing for an empty row or without a root.
  void AddRow(const std::vector<std::string>& texts);
  void ExpandRoot() { expanded_ = true; }

  bool HasRoot() const { return hasRoot_; }
  const std::vector<PreviewColumn>& Columns() const { return columns_; }
  const std::vector<std::string>& Header() const { return header_; }
  const std::vector<std::vector<std::string>>& DataRows() const { return rows_; }

  // Rows as shown: row 0 is the root, rows 1.. the data rows while the root is expanded. A
  // cell's line breaks show as spaces.
  int ShownRowCount() const;
  std::string CellText(int shownRow, int column) const;
  // The image of a shown row: 1 for the root, 2 for a data row.
  int RowImage(int shownRow) const { return shownRow == 0 ? 1 : 2; }

  // The root row can never be deleted; a data row only after the user agreed.
  static bool MayDelete(int shownRow) { return shownRow > 0; }
  // Removes a shown data row; false for the root or a row outside the grid.
  bool DeleteShownRow(int shownRow);

 private:
  std::vector<PreviewColumn> columns_;
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
  bool hasRoot_ = false;
  bool expanded_ = false;
};

}  // namespace dialer
