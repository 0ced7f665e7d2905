/*
 * Holds the rows, columns and selection of the scheduled callbacks list, with no window of its
 * own. SetupColumns fixes the column order that CellText relies on, and each row keeps a record
 * with its callback state. Mark changes states by key and tells the caller which rows to redraw
 * and whether to bring the window up.
 */
#include "dialer/windows/scheduled_callbacks_model.h"

#include "dialer/foundation/contact_columns.h"

namespace dialer {

void ScheduledCallbacksModel::SetupColumns(bool customize, const std::string& fields) {
  columns_.clear();
  // The first three columns have no member pointer because CellText answers them by index, so they
  // must stay first and in this order.
  columns_.push_back({"", kNumberColumnWidth, nullptr});
  columns_.push_back({"Scheduled Time", kTimeColumnWidth, nullptr});
  columns_.push_back({"Called Time", kTimeColumnWidth, nullptr});
  for (int i = 0; i < foundation::kOptionalContactColumnCount; ++i) {
    bool shown;
    if (customize) {
      // A character that is not a digit, or the digit 0, hides the column.
      char c = i < static_cast<int>(fields.size()) ? fields[i] : '0';
      // With fields "102" the first and third optional columns are shown, and those past the end
      // of the string are hidden.
      shown = c >= '1' && c <= '9';
    } else {
      shown = i < 3;  // first name, last name, phone
    }
    const foundation::OptionalContactColumn& column = foundation::kOptionalContactColumns[i];
    if (shown) columns_.push_back({column.title, 0, column.member});
  }
  columns_.push_back({"Notes", kNotesColumnWidth, &ContactRecord::note});
  columns_.push_back({"Set Time", kTimeColumnWidth, &ContactRecord::setTime});
}

std::string ScheduledCallbacksModel::CellText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= static_cast<int>(columns_.size()))
    return {};
  const ContactRecord& record = rows_[row].record;
  switch (column) {
    // Numbered by position, so the rows below a deleted one move up by one.
    case 0: return std::to_string(row + 1);
    case 1: return record.cbTime;
    case 2: return record.callstart;
    default: return record.*(columns_[column].member);
  }
}

void ScheduledCallbacksModel::Clear() {
  rows_.clear();
  selected_ = -1;
}

int ScheduledCallbacksModel::AddRow(const ContactRecord& record, std::time_t now) {
  // The state is worked out once, against the given time. It does not follow the clock afterwards.
  rows_.push_back({record, ClassifyCallback(record.cbTime, record.callstart, now)});
  return RowCount() - 1;
}

void ScheduledCallbacksModel::ReplaceRow(int row, const ContactRecord& record, std::time_t now) {
  if (row < 0 || row >= RowCount()) return;
  rows_[row] = {record, ClassifyCallback(record.cbTime, record.callstart, now)};
}

void ScheduledCallbacksModel::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  rows_.erase(rows_.begin() + row);
  // Rows after the deleted one have shifted, so an old index could point at another contact.
  selected_ = -1;
}

void ScheduledCallbacksModel::SetCalled(int row, const std::string& callStart) {
  if (row < 0 || row >= RowCount()) return;
  rows_[row].record.callstart = callStart;
  rows_[row].state = CallbackState::Finished;
}

void ScheduledCallbacksModel::Select(int row) {
  selected_ = row >= 0 && row < RowCount() ? row : -1;
}

ScheduledCallbacksModel::MarkResult ScheduledCallbacksModel::Mark(CallKey uid, CallbackState state,
                                                                  bool windowVisible) {
  MarkResult result;
  // Goes through the whole list, because more than one row may have the same key.
  for (int r = 0; r < RowCount(); ++r) {
    if (rows_[r].record.key != uid) continue;
    rows_[r].state = state;
    result.rows.push_back(r);
  }
  if (result.rows.empty() || windowVisible) return result;
  // A missed callback asks for the hidden window once, and Clear does not reset that. An upcoming
  // one asks each time.
  if (state == CallbackState::Missed && !popupShown_) {
    popupShown_ = true;
    result.showWindow = true;
  } else if (state == CallbackState::Upcoming) {
    result.showWindow = true;
  }
  return result;
}

}  // namespace dialer
