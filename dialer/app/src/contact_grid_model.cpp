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

void ContactGridModel::SetupColumns(bool customize, const std::string& fields) {
  columns_.clear();
  columns_.push_back({"", kNumberColumnWidth, nullptr});
  phoneColumn_ = -1;
  for (size_t i = 0; i < std::size(kOptionalContactColumns); ++i) {
    if (customize ? !FlagSet(fields, i) : i > 2) continue;
    const OptionalContactColumn& column = kOptionalContactColumns[i];
    if (column.member == &ContactRecord::phone) {
      phoneColumn_ = static_cast<int>(columns_.size());
    }
    columns_.push_back({column.title, 0, column.member});
  }
  columns_.push_back({"Notes", kNotesWidth, &ContactRecord::note});
  columns_.push_back({"Call Disposition", kDispositionWidth, &ContactRecord::callresult});
  columns_.push_back({"Duration", kDurationWidth, &ContactRecord::callduration});
  rows_.clear();
  rowOfKey_.clear();
  SetRowCount(1);
}

void ContactGridModel::ResetColumns(bool customize, const std::string& fields) {
  rows_.clear();
  rowOfKey_.clear();
  columns_.clear();
  SetupColumns(customize, fields);
}

void ContactGridModel::SetRowCount(int count) {
  if (count < 1) count = 1;
  while (GetRowCount() > count) {
    rowOfKey_.erase(rows_.back().key);
    rows_.pop_back();
  }
  rows_.reserve(count);
  while (GetRowCount() < count) {
    rows_.emplace_back();
    Rekey(rows_.back(), GetRowCount() - 1);
  }
}

void ContactGridModel::Rekey(Row& row, int index) {
  if (row.key != 0) rowOfKey_.erase(row.key);
  row.key = GetCallKeyAllocator().Next();
  rowOfKey_[row.key] = index;
}

void ContactGridModel::FillRow(Row& row, const ContactRecord& record) const {
  row.cells.resize(columns_.size() - 1);
  for (size_t c = 1; c < columns_.size(); ++c) row.cells[c - 1] = record.*(columns_[c].field);
}

CallKey ContactGridModel::SetContactRow(const ContactRecord& record, int index) {
  int r = index + 1;
  if (index < 0 || r >= GetRowCount()) return 0;
  FillRow(rows_[r], record);
  Rekey(rows_[r], r);
  return rows_[r].key;
}

CallKey ContactGridModel::AddContactRow(const ContactRecord& record) {
  rows_.emplace_back();
  int r = GetRowCount() - 1;
  FillRow(rows_[r], record);
  Rekey(rows_[r], r);
  return rows_[r].key;
}

void ContactGridModel::AppendLoadedRow(const ContactRecord& record) {
  rows_.emplace_back();
  Row& row = rows_.back();
  FillRow(row, record);
  row.key = record.key;
  rowOfKey_[row.key] = GetRowCount() - 1;
}

std::string ContactGridModel::GetCellText(int row, int column) const {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return {};
  if (row == 0) return columns_[column].title;
  if (column == 0) return std::to_string(row);
  const Row& r = rows_[row];
  return static_cast<size_t>(column) <= r.cells.size() ? r.cells[column - 1] : std::string();
}

bool ContactGridModel::SetCellText(int row, int column, const std::string& text) {
  if (row < 1 || row >= GetRowCount() || column < 1 || column >= GetColumnCount()) return false;
  Row& r = rows_[row];
  if (r.cells.size() < columns_.size() - 1) r.cells.resize(columns_.size() - 1);
  r.cells[column - 1] = text;
  return true;
}

CallKey ContactGridModel::GetRowKey(int row) const {
  return row >= 0 && row < GetRowCount() ? rows_[row].key : 0;
}

bool ContactGridModel::FindRowByKey(CallKey key, int& row) const {
  auto found = rowOfKey_.find(key);
  if (key == 0 || found == rowOfKey_.end()) return false;
  row = found->second;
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
  rowOfKey_.erase(rows_[row].key);
  rows_.erase(rows_.begin() + row);
  for (int r = row; r < GetRowCount(); ++r) rowOfKey_[rows_[r].key] = r;
  return true;
}

}  // namespace dialer
