/*
 * Checks the call-back store against real database files in a scratch folder: its table layout,
 * inserts, lookups, day and range queries, updates, deletes and read-only use. Rows go in with a
 * due time, given either as a time_t or as text, and are read back by row id, as the last row or
 * through a query. Most tests share a store that is opened for writing before each one and
 * collects its error reports. The read-only test instead uses separate writers, each closed before
 * the reader opens its file.
 */
#include "dialer/foundation/callback_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "file_test_support.h"

using namespace foundation;

namespace {

using file_test::ScratchFolder;

// Takes calendar values as people write them: March 2026 becomes tm_year 126 and tm_mon 2. With
// tm_isdst at -1, mktime works out daylight saving itself, so the expected texts do not depend on
// the machine's time zone.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// The result, start and duration of the call are filled on purpose: a new row must come back with
// these three empty, while others and recfilepath are kept.
ContactRecord Callee(const std::string& name) {
  ContactRecord r;
  r.fname = name;
  r.phone = "555";
  r.note = "call back";
  r.callresult = "Call Succeeded";
  r.callstart = "earlier";
  r.callduration = "12";
  r.others = "o";
  r.recfilepath = "r.wav";
  return r;
}

// Column 3 holds the first name. The table is left on its last row, so a caller must set the row
// again before reading fields.
std::vector<std::string> Names(CppSQLite3Table& table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.numRows(); ++i) {
    table.setRow(i);
    names.push_back(table.getStringField(3));
  }
  return names;
}

class CallbackStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the store is opened, so that a report made while opening is collected too.
    store_.SetErrorReporter([this](const std::string& text) { errors_.push_back(text); });
    store_.Open(folder_.File("callbacks.db"));
  }
  ScratchFolder folder_;
  CallbackStore store_;
  std::vector<std::string> errors_;
};

TEST_F(CallbackStoreTest, ExactSchemaAndInsertReturnsItsOwnRow) {
  CppSQLite3DB reader;
  reader.open(folder_.File("callbacks.db"));
  CppSQLite3Table schema = reader.getTable("select sql from sqlite_master where name='callbacks';");
  ASSERT_EQ(schema.numRows(), 1);
  std::string ddl = CallbackStore::kCreateTableSql;
  // SQLite keeps the statement without its closing semicolon and with the opening keywords in
  // capitals. The test therefore adds the semicolon and swaps the first 12 characters of the
  // constant, "create table", for capitals; the rest must match exactly.
  EXPECT_EQ(schema.getStringField(0) + ";", "CREATE TABLE" + ddl.substr(12));

  ContactRecord out;
  EXPECT_FALSE(store_.GetLastRow(out));
  std::time_t due = LocalTime(2026, 3, 5, 14, 7, 9);
  int first = 0, second = 0;
  ASSERT_TRUE(store_.Insert(Callee("Ann"), due, &first));
  ASSERT_TRUE(store_.Insert(Callee("Bob"), due, &second));
  EXPECT_NE(first, second);
  // These two fields are filled beforehand to show that a lookup leaves them alone and does not
  // clear the record first.
  out.agent = "kept";
  out.unID = "kept too";
  ASSERT_TRUE(store_.GetByUid(first, out));
  // The row id comes back as the key of the contact.
  EXPECT_EQ(out.key, static_cast<CallKey>(first));
  EXPECT_EQ(out.fname, "Ann");
  EXPECT_EQ(out.cbTime, "2026-03-05 14:07:09");
  // The contact had no setTime, so the store must have stamped it during the insert.
  EXPECT_TRUE(CallbackStore::IsTimeText(out.setTime)) << out.setTime;
  EXPECT_EQ(out.callresult, "");
  EXPECT_EQ(out.callstart, "");
  EXPECT_EQ(out.callduration, "");
  EXPECT_EQ(out.others, "o");
  EXPECT_EQ(out.recfilepath, "r.wav");
  EXPECT_EQ(out.agent, "kept");
  EXPECT_EQ(out.unID, "kept too");
  ASSERT_TRUE(store_.GetLastRow(out));
  EXPECT_EQ(out.key, static_cast<CallKey>(second));
  EXPECT_FALSE(store_.GetByUid(second + 1, out));
}

TEST_F(CallbackStoreTest, DayAndRangeQueries) {
  ASSERT_TRUE(store_.Insert(Callee("before"), LocalTime(2026, 3, 4, 23, 59, 59)));
  ASSERT_TRUE(store_.Insert(Callee("start"), LocalTime(2026, 3, 5, 0, 0, 0)));
  ASSERT_TRUE(store_.Insert(Callee("due"), LocalTime(2026, 3, 5, 14, 7, 9)));
  ASSERT_TRUE(store_.Insert(Callee("end"), LocalTime(2026, 3, 5, 23, 59, 59)));
  ASSERT_TRUE(store_.Insert(Callee("next midnight"), LocalTime(2026, 3, 6, 0, 0, 0)));

  CppSQLite3Table day;
  // The hour given does not matter: 09:00 selects the whole local day, with 00:00:00 and 23:59:59
  // included and the next midnight left out.
  ASSERT_TRUE(store_.QueryDay(day, LocalTime(2026, 3, 5, 9, 0, 0)));
  EXPECT_EQ(Names(day), (std::vector<std::string>{"start", "due", "end"}));
  day.setRow(1);
  EXPECT_EQ(day.getStringField(2), "2026-03-05 14:07:09");
  EXPECT_EQ(day.getStringField(20), "");  // callstart, where the reminder reads it

  CppSQLite3Query range;
  ASSERT_TRUE(
      store_.QueryRange(range, LocalTime(2026, 3, 4, 12, 0, 0), LocalTime(2026, 3, 5, 1, 0, 0)));
  std::vector<std::string> names;
  // The query already stands on its first row, so that row is read before the first step forward.
  for (; !range.eof(); range.nextRow()) names.push_back(range.getStringField(3));
  EXPECT_EQ(names, (std::vector<std::string>{"before", "start", "due", "end"}));
  CppSQLite3Query none;
  // A range without rows gives false, not an empty result that counts as success.
  EXPECT_FALSE(
      store_.QueryRange(none, LocalTime(2027, 1, 1, 0, 0, 0), LocalTime(2027, 1, 2, 0, 0, 0)));
}

TEST_F(CallbackStoreTest, UpdatesStoreQuotesVerbatim) {
  int uid = 0;
  ContactRecord r = Callee("O'Hara");
  // Quotes, semicolons and comment marks must be stored as plain text and never run as part of a
  // statement.
  r.note = "won't; drop table callbacks; --";
  ASSERT_TRUE(store_.Insert(r, LocalTime(2026, 3, 5, 10, 0, 0), &uid));
  ASSERT_TRUE(store_.SetCallStart(uid, "05/03/2026 10:00' --"));
  ContactRecord out;
  ASSERT_TRUE(store_.GetByUid(uid, out));
  EXPECT_EQ(out.fname, "O'Hara");
  EXPECT_EQ(out.note, "won't; drop table callbacks; --");
  EXPECT_EQ(out.callstart, "05/03/2026 10:00' --");

  // Giving a call-back a new time also empties callstart, which was set above.
  ASSERT_TRUE(store_.Update(uid, "D'Arcy", "L'", "5'5", "n'", LocalTime(2026, 3, 7, 8, 30, 0)));
  ASSERT_TRUE(store_.GetByUid(uid, out));
  EXPECT_EQ(out.fname, "D'Arcy");
  EXPECT_EQ(out.phone, "5'5");
  EXPECT_EQ(out.cbTime, "2026-03-07 08:30:00");
  EXPECT_EQ(out.callstart, "");  // emptied again
  EXPECT_TRUE(CallbackStore::IsTimeText(out.setTime));
  ASSERT_TRUE(store_.Delete(uid));
  EXPECT_FALSE(store_.GetByUid(uid, out));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CallbackStoreTest, TimeTextFromOutsideMustHaveTheStoredForm) {
  // Both the exact layout and the calendar are checked: 29 February passes in 2024, a leap year,
  // and fails in 2026. Single-digit months, a "T" separator and trailing characters are refused as
  // well.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"2026-03-05 14:07:09", true},
      {"2024-02-29 00:00:00", true},
      {"2026-02-29 10:00:00", false},
      {"2026-13-01 10:00:00", false},
      {"2026-03-05 24:00:00", false},
      {"2026-3-5 14:07:09", false},
      {"2026-03-05T14:07:09", false},
      {"2026-03-05 14:07:09'", false},
      {"", false},
      {"2026-03-05 14:07:09') or 1=1 --", false}};
  for (const auto& [text, valid] : cases) {
    ContactRecord r = Callee("agent's");
    r.cbTime = text;
    int uid = 0;
    EXPECT_EQ(store_.InsertWithTimeText(r, &uid), valid) << text;
    if (!valid) continue;
    ContactRecord out;
    ASSERT_TRUE(store_.GetByUid(uid, out));
    EXPECT_EQ(out.cbTime, text);
  }
}

TEST(CallbackStoreReadOnlyTest, ReminderReadsWithoutCreatingAnything) {
  ScratchFolder folder;
  CallbackStore reader;
  EXPECT_FALSE(reader.OpenReadOnly(folder.File("callbacks.db")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("callbacks.db")));
  CppSQLite3Table table;
  // After the failed open, a query returns false instead of throwing.
  EXPECT_FALSE(reader.QueryDay(table, std::time(nullptr)));

  {
    // The inner scope closes this connection before the reader opens the file.
    CppSQLite3DB other;
    other.open(folder.File("empty.db"));
    other.execDML("create table other(a);");
  }
  ASSERT_TRUE(reader.OpenReadOnly(folder.File("empty.db")));
  // Opening succeeds on a database without the call-back table; only HasTable and the queries show
  // that it is absent.
  EXPECT_FALSE(reader.HasTable());
  EXPECT_FALSE(reader.QueryDay(table, std::time(nullptr)));

  {
    CallbackStore writer;
    writer.Open(folder.File("callbacks.db"));
    ASSERT_TRUE(writer.Insert(Callee("today"), std::time(nullptr)));
  }
  // The same reader object moves on to another file without an explicit close.
  ASSERT_TRUE(reader.OpenReadOnly(folder.File("callbacks.db")));
  EXPECT_TRUE(reader.HasTable());
  ASSERT_TRUE(reader.QueryDay(table, std::time(nullptr)));
  EXPECT_EQ(Names(table), std::vector<std::string>{"today"});
  EXPECT_FALSE(reader.Delete(1));  // read-only: nothing changes, nothing is shown
  ASSERT_TRUE(reader.QueryDay(table, std::time(nullptr)));
  EXPECT_EQ(table.numRows(), 1);
}

}  // namespace
