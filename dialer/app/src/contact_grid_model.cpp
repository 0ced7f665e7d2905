/*
 * Holds the contact table as rows of packed cell text, with the header at row 0 and a key per row,
 * so that callers can still find a contact after other rows were deleted. Columns must be set up
 * first: their count decides how a row is packed, and setting them up drops the rows. Added rows
 * keep their text in a common arena, while replaced or edited rows own a block each. The key index
 * and the set of passing statuses are kept in step with each row that comes, moves or goes.
 */
#include "dialer/app/contact_grid_model.h"

#include "dialer/app/call_key_allocator.h"
#include "dialer/foundation/contact_columns.h"

namespace dialer {

using namespace ::foundation;
namespace {

// A flag counts when its character reads as a non-zero decimal digit.
bool FlagSet(const std::string& fields, size_t index) {
  return index < fields.size() && fields[index] >= '1' && fields[index] <= '9';
}

}  // namespace

// With customize, character i of fields switches optional column i, so "101" shows the first and
// the third, and columns past the end of the text stay off. Without it the first three are shown.
// Column 0 holds the row number and has no record field, which is why cell c of a packed row
// belongs to column c + 1.
void ContactGridModel::SetupColumns(bool customize, const std::string& fields) {
  columns_.clear();
  columns_.push_back({"", kNumberColumnWidth, nullptr});
  phoneColumn_ = -1;
  for (size_t i = 0; i < std::size(kOptionalContactColumns); ++i) {
    if (customize ? !FlagSet(fields, i) : i > 2) continue;
    const OptionalContactColumn& column = kOptionalContactColumns[i];
    if (column.member == &ContactRecord::phone) {
      // The size before the push is the index this column is about to get; -1 remains when the
      // phone is not shown.
      phoneColumn_ = static_cast<int>(columns_.size());
    }
    columns_.push_back({column.title, 0, column.member});
  }
  columns_.push_back({"Notes", kNotesWidth, &ContactRecord::note});
  columns_.push_back({"Call Disposition", kDispositionWidth, &ContactRecord::callresult});
  columns_.push_back({"Duration", kDurationWidth, &ContactRecord::callduration});
  // Rows packed for the old columns cannot be read with the new count, so they go, and one header
  // row is made anew.
  ClearRows();
  SetRowCount(1);
}

void ContactGridModel::ResetColumns(bool customize, const std::string& fields) {
  ClearRows();
  columns_.clear();
  SetupColumns(customize, fields);
}

// Row texts may point into the arena, so the rows go before it is emptied.
void ContactGridModel::ClearRows() {
  passingStatus_.clear();
  rows_.clear();
  rowOfKey_.Clear();
  arena_.Clear();
}

// A count below 1 is raised to 1, which keeps the header row.
void ContactGridModel::SetRowCount(int count) {
  if (count < 1) count = 1;
  while (GetRowCount() > count) {
    passingStatus_.erase(rows_.back().key);
    rowOfKey_.Erase(rows_.back().key);
    rows_.pop_back();
  }
  rows_.reserve(count);
  while (GetRowCount() < count) {
    rows_.emplace_back();
    Rekey(rows_.back(), GetRowCount() - 1);
  }
}

void ContactGridModel::SetRowOfKey(CallKey key, int row) {
  if (CallKeyIndex::Place* place = rowOfKey_.Find(key))
    place->first = row;
  else
    rowOfKey_.Add(key, row);
}

// A fresh key means that anything still holding the old one no longer finds this row. Key 0 marks
// a row that has none yet.
void ContactGridModel::Rekey(Row& row, int index) {
  if (row.key != 0) {
    rowOfKey_.Erase(row.key);
    passingStatus_.erase(row.key);
  }
  row.key = GetCallKeyAllocator().Next();
  SetRowOfKey(row.key, index);
}

// The cells are only views into the record until PackCells copies them into the block. A new row
// takes its block from the arena; a refilled one gets a heap block, which the next refill or edit
// can release by itself.
void ContactGridModel::FillRow(Row& row, const ContactRecord& record, bool newRow) {
  // At most every optional column and the last three.
  std::string_view cells[kOptionalContactColumnCount + 3];
  const size_t count = CellCount();
  for (size_t c = 0; c < count; ++c) cells[c] = record.*(columns_[c + 1].field);
  const std::span<const std::string_view> packed(cells, count);
  const size_t bytes = PackedCellsSize(packed);
  char* block = nullptr;
  if (newRow) {
    row.own.reset();
    block = arena_.Allocate(bytes);
  } else {
    row.own = std::make_unique_for_overwrite<char[]>(bytes);
    block = row.own.get();
  }
  PackCells(packed, block);
  row.texts = block;
}

// The index counts contacts from 0, so contact 0 is grid row 1. Returns the row's new key, or 0
// when there is no such row.
CallKey ContactGridModel::SetContactRow(const ContactRecord& record, int index) {
  int r = index + 1;
  if (index < 0 || r >= GetRowCount()) return 0;
  FillRow(rows_[r], record, false);
  Rekey(rows_[r], r);
  return rows_[r].key;
}

// The record's own key is ignored; callers must go on with the returned one.
CallKey ContactGridModel::AddContactRow(const ContactRecord& record) {
  rows_.emplace_back();
  int r = GetRowCount() - 1;
  FillRow(rows_[r], record, true);
  Rekey(rows_[r], r);
  return rows_[r].key;
}

// Unlike AddContactRow this keeps the record's key, which should be unique: for a repeated key the
// index points to the later row.
void ContactGridModel::AppendLoadedRow(const ContactRecord& record) {
  rows_.emplace_back();
  Row& row = rows_.back();
  FillRow(row, record, true);
  row.key = record.key;
  SetRowOfKey(row.key, GetRowCount() - 1);
}

std::string ContactGridModel::GetCellText(int row, int column) const {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return {};
  if (row == 0) return columns_[column].title;
  if (column == 0) return std::to_string(row);
  return std::string(PackedCell(rows_[row].texts, CellCount(), static_cast<size_t>(column - 1)));
}

// The header row and the number column cannot be written.
bool ContactGridModel::SetCellText(int row, int column, const std::string& text) {
  if (row < 1 || row >= GetRowCount() || column < 1 || column >= GetColumnCount()) return false;
  Row& r = rows_[row];
  // The new block is made from the old one before that is let go.
  std::string_view cells[kOptionalContactColumnCount + 3];
  const size_t count = CellCount();
  for (size_t c = 0; c < count; ++c) cells[c] = PackedCell(r.texts, count, c);
  cells[column - 1] = text;
  const std::span<const std::string_view> packed(cells, count);
  auto block = std::make_unique_for_overwrite<char[]>(PackedCellsSize(packed));
  PackCells(packed, block.get());
  r.own = std::move(block);
  r.texts = r.own.get();
  // A plain write replaces the passing status, so its mark goes too.
  if (column == DispositionColumn()) passingStatus_.erase(r.key);
  return true;
}

bool ContactGridModel::ShowPassingStatus(CallKey key, const std::string& text) {
  if (!SetTextByKey(key, DispositionColumn(), text)) return false;
  // Marked after the write, because SetCellText takes the mark away.
  passingStatus_.insert(key);
  return true;
}

bool ContactGridModel::ShowsPassingStatus(int row) const {
  return row >= 1 && row < GetRowCount() && passingStatus_.contains(rows_[row].key);
}

bool ContactGridModel::IsPassingStatusOf(CallKey key, const std::string& text) const {
  int row = 0;
  return FindRowByKey(key, row) && ShowsPassingStatus(row) &&
         GetCellText(row, DispositionColumn()) == text;
}

void ContactGridModel::ReadEditedRow(int row, ContactRecord& record) const {
  const bool passing = ShowsPassingStatus(row);
  for (int c = 1; c < GetColumnCount(); ++c) {
    // A passing status is not a result, so the record keeps the call result it came with.
    if (c == DispositionColumn() && passing) continue;
    record.*(columns_[c].field) = GetCellText(row, c);
  }
}

CallKey ContactGridModel::GetRowKey(int row) const {
  return row >= 0 && row < GetRowCount() ? rows_[row].key : 0;
}

// Key 0 is not found, and row is left alone on failure.
bool ContactGridModel::FindRowByKey(CallKey key, int& row) const {
  const CallKeyIndex::Place* found = key == 0 ? nullptr : rowOfKey_.Find(key);
  if (found == nullptr) return false;
  row = found->first;
  return true;
}

bool ContactGridModel::GetTextByKey(CallKey key, int column, std::string& text) const {
  int row = 0;
  if (GetRowCount() < 2 || !FindRowByKey(key, row) || row < 1) return false;
  text = GetCellText(row, column);
  return true;
}

bool ContactGridModel::SetTextByKey(CallKey key, int column, const std::string& text) {
  int row = 0;
  if (!FindRowByKey(key, row) || row < 1) return false;
  return SetCellText(row, column, text);
}

// On the last row this returns false but still sets row to it; for an unknown key row stays
// untouched.
bool ContactGridModel::GetNextRowByKey(CallKey key, int& row) const {
  int r = 0;
  if (!FindRowByKey(key, r)) return false;
  if (r + 1 < GetRowCount()) {
    row = r + 1;
    return true;
  }
  row = r;
  return false;
}

bool ContactGridModel::DeleteRow(int row) {
  if (row < 1 || row >= GetRowCount()) return false;
  rowOfKey_.Erase(rows_[row].key);
  passingStatus_.erase(rows_[row].key);
  rows_.erase(rows_.begin() + row);
  // The rows behind the deleted one moved up by one, so their places are written again; their keys
  // stay.
  for (int r = row; r < GetRowCount(); ++r) SetRowOfKey(rows_[r].key, r);
  return true;
}

}  // namespace dialer
