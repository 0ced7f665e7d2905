// ContactGridModel: what the main contact grid shows, without a display. Row 0 is the header,
// rows 1..n hold one contact each; column 0 shows the row number and holds the row's CallKey.
// The columns after it follow the settings "customize" and "fields", then Notes, Call Disposition
// and Duration. The grid window draws straight from this model (a virtual table), so a campaign
// of any size costs one small row record per contact and no per-cell widgets.
//
// Key look-ups go through a flat table from CallKey to row, kept right across inserts and
// deletes. A row's texts are one packed block (grid_row_texts.h): appended rows keep theirs in the
// model's arena, a row written again or edited gets a block of its own.
// Threads: the user-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "dialer/app/grid_row_texts.h"
#include "dialer/foundation/call_key_index.h"
#include "dialer/foundation/contact_record.h"
#include "dialer/foundation/huge_page_allocator.h"

namespace dialer {

struct GridColumn {
  std::string title;
  int width = 0;  // pixels; 0 keeps the grid's default width
  // The contact text the column shows; null for the number column.
  std::string foundation::ContactRecord::*field = nullptr;
};

class ContactGridModel {
 public:
  static constexpr int kNumberColumnWidth = 40;
  static constexpr int kNotesWidth = 220;
  static constexpr int kDispositionWidth = 160;
  static constexpr int kDurationWidth = 70;

  // Rebuilds the columns; leaves one row, the header (with a fresh key).
  void SetupColumns(bool customize, const std::string& fields);
  // Deletes every row and column, then SetupColumns.
  void ResetColumns(bool customize, const std::string& fields);

  const std::vector<GridColumn>& Columns() const { return columns_; }
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  int GetRowCount() const { return static_cast<int>(rows_.size()); }
  // Grows with empty rows (each with its own key) or cuts rows off the end; never below 1.
  void SetRowCount(int count);

  // The column of the phone number, -1 when the layout hides it.
  int PhoneColumn() const { return phoneColumn_; }
  int NotesColumn() const { return GetColumnCount() - 3; }
  int DispositionColumn() const { return GetColumnCount() - 2; }
  int DurationColumn() const { return GetColumnCount() - 1; }

  // Writes the record into the existing row index + 1 and gives the row a new key, which it
  // answers; 0 when that row does not exist.
  foundation::CallKey SetContactRow(const foundation::ContactRecord& record, int index);
  // Appends a row for the record; answers its key.
  foundation::CallKey AddContactRow(const foundation::ContactRecord& record);
  // Appends a row under the key the campaign loader gave the record (from the same allocator).
  void AppendLoadedRow(const foundation::ContactRecord& record);

  // The text of a cell ("" outside the grid). Column 0 shows the row number, row 0 the titles.
  std::string GetCellText(int row, int column) const;
  // False outside the grid or for row 0 / column 0, whose texts are fixed. A text written into
  // the disposition cell is the row's result again, no longer a call's passing status.
  bool SetCellText(int row, int column, const std::string& text);

  // Shows a state of the key's call that lasts only while the call does ("In Progress...",
  // "Voice Activity Detecting...") in its disposition cell; the contact's result stays what it
  // was until the call ends. False when the key has no row.
  bool ShowPassingStatus(foundation::CallKey key, const std::string& text);
  // Whether the row's disposition cell shows such a passing status.
  bool ShowsPassingStatus(int row) const;
  // Whether `text` is the passing status the key's row shows: a contact window shows the same
  // state as its disposition, which is no result either.
  bool IsPassingStatusOf(foundation::CallKey key, const std::string& text) const;
  // What a person's edit of the row gives its contact: the texts of the row's cells copied into
  // `record`, but never a passing status as its result (the record keeps its own).
  void ReadEditedRow(int row, foundation::ContactRecord& record) const;
  foundation::CallKey GetRowKey(int row) const;

  bool GetTextByKey(foundation::CallKey key, int column, std::string& text) const;
  bool SetTextByKey(foundation::CallKey key, int column, const std::string& text);
  bool FindRowByKey(foundation::CallKey key, int& row) const;
  // For the key's row r: r + 1 and true; the last row gives r and false; false when not found.
  bool GetNextRowByKey(foundation::CallKey key, int& row) const;
  // Removes a contact row (not the header); the rows after it move up one.
  bool DeleteRow(int row);

 private:
  struct Row {
    foundation::CallKey key = 0;
    // Columns 1..n-1 packed; null while every cell is empty. Points into `own` or the arena.
    const char* texts = nullptr;
    std::unique_ptr<char[]> own;
  };
  size_t CellCount() const { return columns_.size() - 1; }
  // The row's cells from the record: into the arena for a new row, else a block of the row's own.
  void FillRow(Row& row, const foundation::ContactRecord& record, bool newRow);
  void Rekey(Row& row, int index);
  void SetRowOfKey(foundation::CallKey key, int row);
  void ClearRows();

  std::vector<GridColumn> columns_;
  std::vector<Row, foundation::HugePageAllocator<Row>> rows_;
  foundation::CallKeyIndex rowOfKey_;  // each key's row in `first`
  GridTextArena arena_;
  int phoneColumn_ = -1;
  // The keys of the rows whose disposition cell shows a call's passing status (a few: one per
  // line at most).
  std::unordered_set<foundation::CallKey> passingStatus_;
};

}  // namespace dialer
