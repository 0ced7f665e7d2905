// Read-only access to the dialer's call-back database "callbacks.db": the rows due on one day.
#pragma once

#include <sqlite3.h>

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace norbrel {

// One day's rows, every column as text (a NULL reads as the empty text).
using DayTable = std::vector<std::vector<std::string>>;

class CallbackStore {
 public:
  static CallbackStore& Instance();
  static void Destroy();

  // Opens (creating an empty file when missing) with a busy time-out of 60000 ms and notes whether
  // the table `callbacks` exists. Throws std::runtime_error when the file cannot be opened.
  void Open(const std::string& path);
  void Close();

  // Replaces `table` with the rows whose due time lies on the local day of `when`. False, with the
  // table unchanged, when there is no table `callbacks` or the database reports an error.
  bool QueryDay(std::time_t when, DayTable& table);

  ~CallbackStore();

 private:
  CallbackStore() = default;
  std::mutex mutex_;
  std::string path_;
  sqlite3* db_ = nullptr;
  bool hasTable_ = false;
};

// The local date of `when` as "%Y-%m-%d".
std::string FormatDate(std::time_t when);

}  // namespace norbrel
