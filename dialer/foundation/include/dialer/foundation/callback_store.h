// The call-back database "callbacks.db": one row of `callbacks` per contact to be called again
// at a set time. The dialer inserts, edits, deletes, lists and calls call-backs through it; the
// callback reminder opens it for reading only and fetches a day's rows.
//
// Every value reaches SQL as a bound parameter. Times are local time as "%Y-%m-%d %H:%M:%S".
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>

#include "dialer/foundation/contact_record.h"
#include "dialer/foundation/cppsqlite3.h"

namespace foundation {

class CallbackStore {
 public:
  using ErrorReporter = std::function<void(const std::string& text)>;

  static constexpr const char* kCreateTableSql =
      "create table callbacks(uid INTEGER PRIMARY KEY AUTOINCREMENT, setTime varchar(128), cbTime "
      "varchar(128), "
      "fname varchar(512), lname varchar(512), phone varchar(128), mobilephone varchar(128), "
      "otherphone varchar(128), email varchar(512), website varchar(512), fax varchar(128), "
      "company varchar(1024), jobtitle varchar(512), street varchar(2048), city varchar(512), "
      "state varchar(512), country varchar(1024), zip varchar(128), note varchar(3096), "
      "callresult varchar(2048), callstart varchar(512), callduration varchar(128), others "
      "varchar(2048), "
      "recfilepath varchar(1024));";

  CallbackStore();
  ~CallbackStore();

  // The reminder's name for the getter.
  static CallbackStore* Instance();

  // Where error texts go; by default to standard error. A store opened for reading reports
  // nothing.
  void SetErrorReporter(ErrorReporter reporter);

  // Opens the file (created when missing) and creates `callbacks` when it is not there. Throws
  // CppSQLite3Exception when the database cannot be opened or created.
  void Open(const std::string& path);
  // The reminder's use: opens an existing file read-only and creates nothing. False when the
  // file cannot be opened; a file without `callbacks` opens, and every day has no rows.
  bool OpenReadOnly(const std::string& path);
  bool HasTable() const;

  // Inserts the record due at `due`; the contact texts go in as they are, callresult, callstart
  // and callduration empty, setTime the database's local now. `uid` (when given) gets the new
  // row's uid.
  bool Insert(const ContactRecord& record, std::time_t due, int* uid = nullptr);
  // The same with the record's own cbTime text, which must read "%Y-%m-%d %H:%M:%S" (a call-back
  // sent by an agent); any other text is refused (false) and nothing is stored.
  bool InsertWithTimeText(const ContactRecord& record, int* uid = nullptr);
  bool Update(int uid, const std::string& fname, const std::string& lname, const std::string& phone,
              const std::string& note, std::time_t due);
  bool SetCallStart(int uid, const std::string& text);
  bool Delete(int uid);
  // Reads the row into the record (uid into key); the record's agent and unID stay.
  bool GetByUid(int uid, ContactRecord& record);
  // Reads the last row in table order.
  bool GetLastRow(ContactRecord& record);
  // The rows due from the first day's 00:00:00 to the last day's 23:59:59 (local time), as an open
  // query; true when there is at least one.
  bool QueryRange(CppSQLite3Query& query, std::time_t firstDay, std::time_t lastDay);
  // The rows due on the day of `day` (00:00:00 to 23:59:59) as a whole table; true when fetched.
  bool QueryDay(CppSQLite3Table& table, std::time_t day);

  // A time as local "%Y-%m-%d %H:%M:%S" ("%Y-%m-%d" for a day); empty when it cannot be converted.
  static std::string FormatTime(std::time_t time);
  static std::string FormatDay(std::time_t time);
  // True for a text of the exact form "YYYY-MM-DD hh:mm:ss" with a real date and time of day.
  static bool IsTimeText(const std::string& text);
  // Fills the record from the current row: uid, setTime, cbTime, fname .. callduration, others,
  // recfilepath. NULL reads as empty.
  static void ReadRow(const CppSQLite3Query& query, ContactRecord& record);

 private:
  bool InsertRow(const ContactRecord& record, const std::string& due, int* uid);
  void Report(const std::string& text) const;

  std::string path_;
  mutable std::mutex mutex_;
  CppSQLite3DB db_;
  bool hasTable_ = false;
  bool quiet_ = false;
  ErrorReporter reporter_;
};

CallbackStore* GetCallbackStore();
void DestroyCallbackStore();

}  // namespace foundation
