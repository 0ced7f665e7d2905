// The call-backs table: its columns, row colours, selection and what the refresh thread's marks
// do to a hidden window.
#include "dialer/windows/scheduled_callbacks_model.h"

#include <gtest/gtest.h>

namespace dialer {
namespace {

// The titles in column order, so that one comparison checks both which columns there are and their
// sequence.
std::vector<std::string> Titles(const ScheduledCallbacksModel& model) {
  std::vector<std::string> titles;
  for (const CallbackColumn& column : model.Columns()) titles.push_back(column.title);
  return titles;
}

// The due time is written as local time text, and an empty callstart means the call has not been
// made; the row states tested below follow from these two.
ContactRecord Callback(CallKey uid, std::time_t due, const std::string& callstart = "") {
  ContactRecord record;
  record.key = uid;
  record.fname = "Ann";
  record.lname = "Lee";
  record.phone = "5550100";
  record.note = "call after lunch";
  record.cbTime = FormatLocal(due, "%Y-%m-%d %H:%M:%S");
  record.setTime = "2026-03-05 10:00:00";
  record.callstart = callstart;
  return record;
}

TEST(ScheduledCallbacksModel, ColumnsFollowTheSettings) {
  ScheduledCallbacksModel model;
  model.SetupColumns(false, "");
  EXPECT_EQ(Titles(model),
            (std::vector<std::string>{"", "Scheduled Time", "Called Time", "First Name",
                                      "Last Name", "Phone Number", "Notes", "Set Time"}));
  // Only digits other than 0 show a column; "x" is no digit.
  model.SetupColumns(true, "0x110000000001");
  // Counted from 0, the characters at 2, 3 and 13 are the ones that show a column: Phone Number,
  // Email and Other. The time columns, Notes and Set Time are there as well, and the second setup
  // replaces the first set of columns instead of adding to it.
  EXPECT_EQ(Titles(model),
            (std::vector<std::string>{"", "Scheduled Time", "Called Time", "Phone Number", "Email",
                                      "Other", "Notes", "Set Time"}));
  // Widths are looked up by position: in this layout 0 is the untitled column and 6 is Notes.
  EXPECT_EQ(model.Columns()[0].width, 40);
  EXPECT_EQ(model.Columns()[6].width, 220);
}

TEST(ScheduledCallbacksModel, RowsShowTheRecordAndItsState) {
  const std::time_t now = std::time(nullptr);
  ScheduledCallbacksModel model;
  model.SetupColumns(false, "");
  // Three cases of the state: due in 120 seconds is Upcoming, due an hour ago without a call is
  // Missed, and the same due time with a call start is Finished.
  model.AddRow(Callback(7, now + 120), now);
  model.AddRow(Callback(8, now - 3600), now);
  model.AddRow(Callback(9, now - 3600, "2026-03-05 11:00:00"), now);
  ASSERT_EQ(model.RowCount(), 3);
  // The untitled first column numbers the rows from 1, so row index 1 shows "2".
  EXPECT_EQ(model.CellText(1, 0), "2");
  EXPECT_EQ(model.CellText(0, 3), "Ann");
  EXPECT_EQ(model.CellText(0, 6), "call after lunch");
  EXPECT_EQ(model.CellText(0, 7), "2026-03-05 10:00:00");
  EXPECT_EQ(model.CellText(2, 2), "2026-03-05 11:00:00");
  EXPECT_EQ(model.RowAt(0).state, CallbackState::Upcoming);
  EXPECT_EQ(model.RowAt(1).state, CallbackState::Missed);
  EXPECT_EQ(model.RowAt(2).state, CallbackState::Finished);

  // A call made ahead of its time finishes the row too: this one is still due two minutes from
  // now.
  model.SetCalled(0, "2026-03-05 14:00:00");
  EXPECT_EQ(model.RowAt(0).state, CallbackState::Finished);
  EXPECT_EQ(model.CellText(0, 2), "2026-03-05 14:00:00");
}

TEST(ScheduledCallbacksModel, DeletingTheSelectedRowLeavesNoSelection) {
  const std::time_t now = std::time(nullptr);
  ScheduledCallbacksModel model;
  model.SetupColumns(false, "");
  model.AddRow(Callback(1, now), now);
  model.Select(0);
  EXPECT_EQ(model.SelectedRow(), 0);
  model.DeleteRow(0);
  EXPECT_EQ(model.SelectedRow(), -1);
  // The table is empty by now, so index 3 has no row behind it.
  model.Select(3);
  EXPECT_EQ(model.SelectedRow(), -1) << "a row outside the table selects nothing";
}

TEST(ScheduledCallbacksModel, MarksBringAHiddenWindowUp) {
  const std::time_t now = std::time(nullptr);
  ScheduledCallbacksModel model;
  model.SetupColumns(false, "");
  model.AddRow(Callback(1, now + 1000), now);
  model.AddRow(Callback(2, now + 1000), now);

  // Mark finds rows by uid, not by index: uid 1 is row 0. The last argument says whether the
  // window is already visible.
  auto missed = model.Mark(1, CallbackState::Missed, false);
  EXPECT_EQ(missed.rows, std::vector<int>{0});
  EXPECT_TRUE(missed.showWindow);
  EXPECT_EQ(model.RowAt(0).state, CallbackState::Missed);
  EXPECT_FALSE(model.Mark(1, CallbackState::Missed, false).showWindow)
      << "a missed call-back brings the window up once per run";

  EXPECT_TRUE(model.Mark(2, CallbackState::Upcoming, false).showWindow);
  EXPECT_TRUE(model.Mark(2, CallbackState::Upcoming, false).showWindow)
      << "an upcoming one does so every time it finds the window hidden";
  EXPECT_FALSE(model.Mark(2, CallbackState::Upcoming, true).showWindow);

  // A uid without a row changes nothing and must not bring up the window.
  auto unknown = model.Mark(99, CallbackState::Upcoming, false);
  EXPECT_TRUE(unknown.rows.empty());
  EXPECT_FALSE(unknown.showWindow);
}

}  // namespace
}  // namespace dialer
