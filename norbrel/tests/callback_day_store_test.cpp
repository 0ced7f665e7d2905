/*
 * Runs the store against a real SQLite file. Each test gets a fresh path and, because TearDown
 * destroys the single instance, a fresh store. Rows are written through a separate connection
 * before the store opens the file, since Open is the moment at which the store looks for the
 * table.
 */
#include "callback_day_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace norbrel {
namespace {

// The order of the 24 columns matters, as rows are read by position: cbTime is index 2, fname 3
// and callstart 20.
constexpr const char* kCreate =
    "create table callbacks(uid INTEGER PRIMARY KEY AUTOINCREMENT, setTime varchar(128), cbTime varchar(128), "
    "fname varchar(512), lname varchar(512), phone varchar(128), mobilephone varchar(128), otherphone varchar(128), "
    "email varchar(512), website varchar(512), fax varchar(128), company varchar(1024), jobtitle varchar(512), "
    "street varchar(2048), city varchar(512), state varchar(512), country varchar(1024), zip varchar(128), note "
    "varchar(3096), callresult varchar(2048), callstart varchar(512), callduration varchar(128), others "
    "varchar(2048), recfilepath varchar(1024));";

class CallbackDayStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store works with local dates, so a fixed zone keeps the chosen timestamp on 4 March on
    // every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    // The process id keeps test programs running at the same time from sharing one file.
    path_ = std::filesystem::temp_directory_path() / ("norbrel-store-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(path_);
  }
  void TearDown() override {
    // Closes the connection before the file is removed.
    CallbackStore::Destroy();
    std::filesystem::remove(path_);
  }
  void Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  void Insert(const std::string& due, const std::string& name) {
    Exec("insert into callbacks (setTime, cbTime, fname, callstart) values ('2026-03-01 10:00:00', '" + due + "', '" +
         name + "', '')");
  }
  std::filesystem::path path_;
};

TEST_F(CallbackDayStoreTest, QueryDayHoldsExactlyThatDaysRows) {
  Exec(kCreate);
  // The first and last second of the day, then one second beyond each end: the two inside must be
  // found and the two outside left out.
  Insert("2026-03-04 00:00:00", "first");
  Insert("2026-03-04 23:59:59", "last");
  Insert("2026-03-05 00:00:00", "next day");
  Insert("2026-03-03 23:59:59", "day before");
  auto& store = CallbackStore::Instance();
  store.Open(path_.string());
  DayTable table;
  ASSERT_TRUE(store.QueryDay(1772625600 /* 2026-03-04 12:00 */, table));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0][3], "first");
  EXPECT_EQ(table[1][3], "last");
  EXPECT_EQ(table[0].size(), 24u);
  EXPECT_EQ(table[0][20], "");
}

TEST_F(CallbackDayStoreTest, WithoutTheTableTheDayIsEmptyAndTheCallersTableStays) {
  auto& store = CallbackStore::Instance();
  store.Open(path_.string());  // creates an empty file
  EXPECT_TRUE(std::filesystem::exists(path_));
  // A marker row, to show that a failed query does not clear the caller's table.
  DayTable table = {{"kept"}};
  EXPECT_FALSE(store.QueryDay(1772625600, table));
  EXPECT_EQ(table.size(), 1u);
}

TEST_F(CallbackDayStoreTest, OpeningInAMissingFolderThrows) {
  // SQLite can create a missing file but not a missing folder, so the open itself fails.
  EXPECT_THROW(CallbackStore::Instance().Open("/nonexistent-folder/x/callbacks.db"), std::runtime_error);
}

}  // namespace
}  // namespace norbrel
