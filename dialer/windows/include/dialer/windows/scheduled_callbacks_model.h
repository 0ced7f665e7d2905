// The table of the scheduled call-backs window without a display: its columns (from the settings
// "customize" and "fields"), one row per call-back with the record it shows and its colour, the
// selected row, and what a mark from the refresh thread does to the rows and the window.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "dialer/foundation/contact_record.h"
#include "dialer/windows/callback_times.h"

namespace dialer {

using foundation::CallKey;
using foundation::ContactRecord;

struct CallbackColumn {
  std::string title;
  int width = 0;                                 // pixels at 96 DPI; 0 the grid's default
  std::string ContactRecord::*member = nullptr;  // null for the number and the two time columns
};

class ScheduledCallbacksModel {
 public:
  static constexpr int kNumberColumnWidth = 40;
  static constexpr int kTimeColumnWidth = 140;  // a whole "%Y-%m-%d %H:%M:%S" at the dialog font
  static constexpr int kNotesColumnWidth = 220;

  struct Row {
    ContactRecord record;  // key holds the call-back's uid
    CallbackState state = CallbackState::None;
  };

  // Number column, "Scheduled Time", "Called Time", the contact columns, "Notes", "Set Time".
  void SetupColumns(bool customize, const std::string& fields);
  const std::vector<CallbackColumn>& Columns() const { return columns_; }

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const Row& RowAt(int row) const { return rows_[row]; }
  // The text of a cell: column 0 the row number (from 1), 1 the due time, 2 the called time.
  std::string CellText(int row, int column) const;

  void Clear();
  // Appends a row coloured by the record's state at `now`; answers its index.
  int AddRow(const ContactRecord& record, std::time_t now);
  // After an edit: the row shows the record again and is coloured afresh.
  void ReplaceRow(int row, const ContactRecord& record, std::time_t now);
  void DeleteRow(int row);
  // The row was called at `callStart` ("%Y-%m-%d %H:%M:%S").
  void SetCalled(int row, const std::string& callStart);

  int SelectedRow() const { return selected_; }
  // A row outside the table selects nothing (-1).
  void Select(int row);

  struct MarkResult {
    std::vector<int> rows;  // the rows of the uid, now coloured
    bool showWindow = false;
  };
  // The refresh thread found the call-back `uid` in `state`. A missed call-back brings a hidden
  // window up once per run, an upcoming one every time it finds the window hidden.
  MarkResult Mark(CallKey uid, CallbackState state, bool windowVisible);

 private:
  std::vector<CallbackColumn> columns_;
  std::vector<Row> rows_;
  int selected_ = -1;
  bool popupShown_ = false;
};

}  // namespace dialer
