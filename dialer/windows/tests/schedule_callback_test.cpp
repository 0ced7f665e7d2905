// Saving the schedule dialog's values into the record and a real call-back database.
#include "dialer/windows/schedule_callback.h"
#include "test_support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "dialer/foundation/callback_store.h"
#include "dialer/windows/callback_times.h"

namespace dialer {

using namespace foundation;
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder and its own database file, so the rows of one test are not seen by
// another.
class ScheduleCallback : public ::testing::Test {
 protected:
  void SetUp() override {
    store_.Open(path_.string());
    store_.SetErrorReporter([this](const std::string& text) { errors_.push_back(text); });
  }

  // One moment fills both the date and the time field, split in local time, so the expected
  // strings can be made from the same due.
  static ScheduleCallbackValues Values(const std::string& phone, std::time_t due) {
    ScheduleCallbackValues values;
    values.phone = phone;
    values.firstName = "Ann";
    values.lastName = "O'Hara";
    values.notes = "after lunch";
    localtime_r(&due, &values.date);
    localtime_r(&due, &values.time);
    return values;
  }

  // The order of these members matters: path_ is built from folder_, and store_ is destroyed
  // before folder_ because it is declared after it.
  test_support::TempFolder folder_{"schedule"};
  fs::path path_ = folder_.File("callbacks.db");
  CallbackStore store_;
  std::vector<std::string> errors_;
};

TEST_F(ScheduleCallback, NewCallbackIsStoredWithItsUid) {
  const std::time_t now = std::time(nullptr);
  const std::time_t due = now + 3 * 3600;
  ContactRecord record;
  std::string display;
  ASSERT_EQ(SaveScheduledCallback(Values(" ", due), true, now, store_, record, display),
            ScheduleSaveResult::Saved)
      << "a phone of spaces is not empty";
  // The record starts with key 0; the save writes the new row's uid into it, and that key reads
  // the row back below.
  ASSERT_NE(record.key, 0u);
  ContactRecord stored;
  ASSERT_TRUE(store_.GetByUid(static_cast<int>(record.key), stored));
  EXPECT_EQ(stored.lname, "O'Hara");
  EXPECT_EQ(stored.note, "after lunch");
  // The seconds of the picked time are dropped.
  const std::string expectedDue = FormatLocal(due - due % 60, "%Y-%m-%d %H:%M:%S");
  // For example, a due time of 14:20:37 is stored as 14:20:00, both in the row and in the caller's
  // record.
  EXPECT_EQ(stored.cbTime, expectedDue);
  EXPECT_EQ(record.cbTime, expectedDue);
  // The display text has no seconds, so due needs no rounding here.
  EXPECT_EQ(display, FormatLocal(due, "%Y-%m-%d %I:%M %p"));
}

TEST_F(ScheduleCallback, EmptyPhoneChangesNothing) {
  ContactRecord record;
  record.fname = "kept";
  std::string display = "kept";
  const std::time_t now = std::time(nullptr);
  // A refused save must leave the record, the display text and the table as they were; GetLastRow
  // returns false on a table without rows.
  EXPECT_EQ(SaveScheduledCallback(Values("", now), true, now, store_, record, display),
            ScheduleSaveResult::NeedPhone);
  EXPECT_EQ(record.fname, "kept");
  EXPECT_EQ(display, "kept");
  ContactRecord last;
  EXPECT_FALSE(store_.GetLastRow(last));
}

TEST_F(ScheduleCallback, EditStartsFromTheRowsTimeAndUpdatesTheRow) {
  const std::time_t now = std::time(nullptr);
  ContactRecord record;
  record.phone = "5550100";
  int uid = 0;
  ASSERT_TRUE(store_.Insert(record, now + 86400, &uid));
  ASSERT_TRUE(store_.SetCallStart(uid, "2026-03-05 09:00:00"));
  // Reading the row back gives the record its uid, its stored due time and the call start, which
  // the edit below must clear.
  ASSERT_TRUE(store_.GetByUid(uid, record));

  // The flag is true for a new call-back, which starts from now. For an edit the start is parsed
  // from cbTime, and now is used when that text is no time, such as "soon".
  const std::time_t start = InitialCallbackTime(record, false, now);
  EXPECT_EQ(FormatLocal(start, "%Y-%m-%d %H:%M:%S"), record.cbTime)
      << "an edited call-back keeps its time unless the user moves it";
  EXPECT_EQ(InitialCallbackTime(record, true, now), now);
  ContactRecord unreadable;
  unreadable.cbTime = "soon";
  EXPECT_EQ(InitialCallbackTime(unreadable, false, now), now);

  std::string display;
  ASSERT_EQ(SaveScheduledCallback(Values("5550199", start), false, now, store_, record, display),
            ScheduleSaveResult::Saved);
  ContactRecord stored;
  ASSERT_TRUE(store_.GetByUid(uid, stored));
  EXPECT_EQ(stored.phone, "5550199");
  EXPECT_EQ(stored.cbTime, FormatLocal(start - start % 60, "%Y-%m-%d %H:%M:%S"));
  // Saving an edit empties the call start in the row and in the record, so a call-back that was
  // already called counts as not called again.
  EXPECT_EQ(stored.callstart, "");
  EXPECT_EQ(record.callstart, "");
  ContactRecord last;
  ASSERT_TRUE(store_.GetLastRow(last));
  EXPECT_EQ(last.key, static_cast<CallKey>(uid)) << "an edit adds no row";
}

}  // namespace
}  // namespace dialer
