/*
 * Keeps one SQLite connection for the whole process and reads one local day's rows through it.
 * Open must come before QueryDay, because it sets both the connection and the table flag that
 * QueryDay checks. Two locks divide the work: g_slotMutex guards the creation and removal of the
 * single instance, while mutex_ guards the connection inside it.
 */
#include "callback_day_store.h"

#include <memory>
#include <stdexcept>

namespace norbrel {
namespace {

std::unique_ptr<CallbackStore>& Slot() {
  static std::unique_ptr<CallbackStore> store;
  return store;
}
std::mutex g_slotMutex;

}  // namespace

CallbackStore& CallbackStore::Instance() {
  std::lock_guard lock(g_slotMutex);
  auto& slot = Slot();
  // Plain new, because the constructor is private and std::make_unique could not reach it.
  if (!slot) slot.reset(new CallbackStore());
  return *slot;
}

// References handed out by Instance dangle after this; the next Instance call makes a new,
// unopened store.
void CallbackStore::Destroy() {
  std::lock_guard lock(g_slotMutex);
  Slot().reset();
}

CallbackStore::~CallbackStore() { Close(); }

void CallbackStore::Open(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  hasTable_ = false;
  path_ = path;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close. db_ is still null
    // when this throws, and QueryDay then returns false.
    const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error(message);
  }
  sqlite3_busy_timeout(db, 60000);
  db_ = db;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "select count(*) from sqlite_master where type='table' and name=?", -1, &stmt,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, "callbacks", -1, SQLITE_STATIC);
    // The flag is set only here: a table created after Open is not seen until Open runs again.
    if (sqlite3_step(stmt) == SQLITE_ROW) hasTable_ = sqlite3_column_int(stmt, 0) > 0;
  }
  sqlite3_finalize(stmt);
}

void CallbackStore::Close() {
  std::lock_guard lock(mutex_);
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  hasTable_ = false;
}

bool CallbackStore::QueryDay(std::time_t when, DayTable& table) {
  std::lock_guard lock(mutex_);
  if (!db_ || !hasTable_) return false;
  const std::string day = FormatDate(when);
  if (day.empty()) return false;
  sqlite3_stmt* stmt = nullptr;
  // Both bounds are inclusive and compared as text, which follows time order as long as cbTime is
  // written as "2026-03-04 23:59:59".
  if (sqlite3_prepare_v2(db_, "select * from callbacks where cbTime between datetime(?) and datetime(?);", -1,
                         &stmt, nullptr) != SQLITE_OK) {
    return false;
  }
  const std::string first = day + " 00:00:00";
  const std::string last = day + " 23:59:59";
  sqlite3_bind_text(stmt, 1, first.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, last.c_str(), -1, SQLITE_TRANSIENT);
  // Rows gather in a local table and move to the caller only after SQLITE_DONE, so an error
  // halfway through leaves no partial day behind.
  DayTable rows;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<std::string> row;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
      row.emplace_back(text ? text : "");
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return false;
  table = std::move(rows);
  return true;
}

std::string FormatDate(std::time_t when) {
  std::tm local{};
  if (!localtime_r(&when, &local)) return {};
  char buffer[32];
  if (std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local) == 0) return {};
  return buffer;
}

}  // namespace norbrel
