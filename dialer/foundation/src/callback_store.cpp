/*
 * Keeps scheduled callbacks as rows of the SQLite table `callbacks` and reads them back by uid, by
 * day or by a span of days. The store is opened first, either with Open, which creates a missing
 * table, or with OpenReadOnly, which creates nothing and silences error reports. The row
 * operations hold mutex_ throughout and turn a CppSQLite3Exception into a report and a false
 * result. Due times are stored as local "YYYY-MM-DD HH:MM:SS" text, whose alphabetical order is
 * also time order, and the range queries rest on that.
 */
#include "dialer/foundation/callback_store.h"

#include <iostream>

#include "singleton_holder.h"

namespace foundation {

namespace {

SingletonHolder<CallbackStore> gCallbackStore;

// NULL lets SQLite assign the uid, and the second value stamps the row with the local time of
// insertion. The placeholders are cbTime followed by the texts in kTexts order.
const char* kInsertSql =
    "insert into callbacks values(NULL,strftime('%Y-%m-%d %H:%M:%S','now','localtime'),"
    "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";

// Both ends belong to the range. datetime() brings the bounds into the same fixed-width form as
// cbTime, so comparing texts compares times.
const char* kRangeSql = "select * from callbacks where cbTime between datetime(?) and datetime(?);";

// The contact texts of a row in table order after uid, setTime and cbTime.
std::string ContactRecord::*const kTexts[21] = {
    &ContactRecord::fname,        &ContactRecord::lname,      &ContactRecord::phone,
    &ContactRecord::mobilephone,  &ContactRecord::otherphone, &ContactRecord::email,
    &ContactRecord::website,      &ContactRecord::fax,        &ContactRecord::company,
    &ContactRecord::jobtitle,     &ContactRecord::street,     &ContactRecord::city,
    &ContactRecord::state,        &ContactRecord::country,    &ContactRecord::zip,
    &ContactRecord::note,         &ContactRecord::callresult, &ContactRecord::callstart,
    &ContactRecord::callduration, &ContactRecord::others,     &ContactRecord::recfilepath,
};

// A time that cannot be converted gives an empty text. So does a result too long for the buffer,
// because strftime then returns 0 and no character is taken from it.
std::string Format(std::time_t time, const char* format) {
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return {};
  char text[64];
  size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

}  // namespace

CallbackStore* GetCallbackStore() {
  return gCallbackStore.Get();
}
void DestroyCallbackStore() {
  gCallbackStore.Destroy();
}
CallbackStore* CallbackStore::Instance() {
  return GetCallbackStore();
}

CallbackStore::CallbackStore() {
  // Milliseconds: a statement that meets another connection's lock keeps trying for up to a minute
  // before it fails. mutex_ stays held during that wait.
  db_.setBusyTimeout(60000);
}
CallbackStore::~CallbackStore() = default;

void CallbackStore::SetErrorReporter(ErrorReporter reporter) {
  std::lock_guard lock(mutex_);
  reporter_ = std::move(reporter);
}

// Runs with mutex_ held by the caller, so reporter_ cannot be replaced during the call, and other
// threads' store operations wait until it returns.
void CallbackStore::Report(const std::string& text) const {
  if (quiet_) return;
  if (reporter_)
    reporter_(text);
  else
    std::cerr << text << '\n';
}

std::string CallbackStore::FormatTime(std::time_t time) {
  return Format(time, "%Y-%m-%d %H:%M:%S");
}
std::string CallbackStore::FormatDay(std::time_t time) {
  return Format(time, "%Y-%m-%d");
}

// Checks the shape first and the calendar second, so "2024-02-29 08:00:00" passes while
// "2023-02-29 08:00:00" and "2024-2-29 08:00:00" do not.
bool CallbackStore::IsTimeText(const std::string& text) {
  static const char kShape[] = "dddd-dd-dd dd:dd:dd";
  if (text.size() != sizeof kShape - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  // The loop above has proved that these positions hold digits, so stoi cannot throw here.
  auto number = [&](size_t at, size_t length) { return std::stoi(text.substr(at, length)); };
  int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  // February has 29 here; the leap-year test below turns that day down for other years, such as
  // 1900, which divides by 100 but not by 400.
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  return hour <= 23 && minute <= 59 && second <= 59;
}

// Catches nothing, so a database error reaches the caller as an exception, unlike in OpenReadOnly.
void CallbackStore::Open(const std::string& path) {
  std::lock_guard lock(mutex_);
  path_ = path;
  quiet_ = false;
  db_.open(path);
  if (!db_.tableExists("callbacks")) db_.execDML(kCreateTableSql);
  hasTable_ = true;
}

// True means only that the file could be opened. A missing table is no failure here, so ask
// HasTable afterwards. hasTable_ is cleared before the attempt so that a failed one cannot leave
// an earlier file's answer behind.
bool CallbackStore::OpenReadOnly(const std::string& path) {
  std::lock_guard lock(mutex_);
  path_ = path;
  quiet_ = true;
  hasTable_ = false;
  try {
    db_.openReadOnly(path);
    hasTable_ = db_.tableExists("callbacks");
    return true;
  } catch (const CppSQLite3Exception&) {
    db_.close();
    return false;
  }
}

bool CallbackStore::HasTable() const {
  std::lock_guard lock(mutex_);
  return hasTable_;
}

// Both insert methods end here; `due` is what gets stored, and the record's own cbTime is not
// read.
bool CallbackStore::InsertRow(const ContactRecord& record, const std::string& due, int* uid) {
  std::lock_guard lock(mutex_);
  try {
    CppSQLite3Statement s = db_.compileStatement(kInsertSql);
    s.bind(1, due);
    // Text c goes to parameter c + 2, since parameter 1 is the due time: fname is 2 and
    // recfilepath is 22. The three call columns start out empty whatever the record holds.
    for (int c = 0; c < 21; ++c) {
      bool alwaysEmpty = c >= 16 && c <= 18;  // callresult, callstart, callduration
      s.bind(c + 2, alwaysEmpty ? std::string() : record.*kTexts[c]);
    }
    s.execDML();
    // Read under the same lock as the insert, so a row added by another thread through this store
    // cannot slip in between and supply its uid.
    if (uid != nullptr) *uid = static_cast<int>(db_.lastRowId());
    return true;
  } catch (const CppSQLite3Exception& e) {
    Report(e.what());
    return false;
  }
}

bool CallbackStore::Insert(const ContactRecord& record, std::time_t due, int* uid) {
  return InsertRow(record, FormatTime(due), uid);
}

bool CallbackStore::InsertWithTimeText(const ContactRecord& record, int* uid) {
  // Checked before anything is written, because the text is stored as it stands and a differently
  // shaped one would sort wrongly in the range queries.
  if (!IsTimeText(record.cbTime)) return false;
  return InsertRow(record, record.cbTime, uid);
}

// Rescheduling also renews setTime and empties callstart; columns not named keep their contents. A
// uid without a row changes nothing and still returns true, as SQLite does not treat that as an
// error.
bool CallbackStore::Update(int uid, const std::string& fname, const std::string& lname,
                           const std::string& phone, const std::string& note, std::time_t due) {
  std::lock_guard lock(mutex_);
  try {
    CppSQLite3Statement s = db_.compileStatement(
        "update callbacks set setTime = strftime('%Y-%m-%d %H:%M:%S','now','localtime'),"
        "cbTime = ?, fname = ?, lname = ?, phone = ?, note = ?, callstart = '' where uid=?;");
    s.bind(1, FormatTime(due));
    s.bind(2, fname);
    s.bind(3, lname);
    s.bind(4, phone);
    s.bind(5, note);
    s.bind(6, uid);
    s.execDML();
    return true;
  } catch (const CppSQLite3Exception& e) {
    Report(e.what());
    return false;
  }
}

bool CallbackStore::SetCallStart(int uid, const std::string& text) {
  std::lock_guard lock(mutex_);
  try {
    CppSQLite3Statement s = db_.compileStatement("update callbacks set callstart = ? where uid=?;");
    s.bind(1, text);
    s.bind(2, uid);
    s.execDML();
    return true;
  } catch (const CppSQLite3Exception& e) {
    Report(e.what());
    return false;
  }
}

bool CallbackStore::Delete(int uid) {
  std::lock_guard lock(mutex_);
  try {
    CppSQLite3Statement s = db_.compileStatement("delete from callbacks where uid=?;");
    s.bind(1, uid);
    s.execDML();
    return true;
  } catch (const CppSQLite3Exception& e) {
    Report(e.what());
    return false;
  }
}

// Relies on the column order of `select *`: uid, setTime, cbTime, then the 21 texts from column 3
// on. The uid becomes the record's key.
void CallbackStore::ReadRow(const CppSQLite3Query& query, ContactRecord& record) {
  record.key = static_cast<CallKey>(query.getIntField(0, 0));
  record.setTime = query.getStringField(1);
  record.cbTime = query.getStringField(2);
  for (int c = 0; c < 21; ++c) record.*kTexts[c] = query.getStringField(c + 3);
}

// False means either no such row or a database error, and only the error is reported. The record
// is untouched when no row is found.
bool CallbackStore::GetByUid(int uid, ContactRecord& record) {
  std::lock_guard lock(mutex_);
  try {
    CppSQLite3Statement s = db_.compileStatement("select * from callbacks where uid=?;");
    s.bind(1, uid);
    CppSQLite3Query query = s.execQuery();
    if (query.eof()) return false;
    ReadRow(query, record);
    return true;
  } catch (const CppSQLite3Exception& e) {
    Report(e.what());
    return false;
  }
}

bool CallbackStore::GetLastRow(ContactRecord& record) {
  std::lock_guard lock(mutex_);
  try {
    // The last row in table order: uid is the row id, so the highest uid.
    CppSQLite3Query query = db_.execQuery("select * from callbacks order by uid desc limit 1;");
    if (query.eof()) return false;
    ReadRow(query, record);
    return true;
  } catch (const CppSQLite3Exception& e) {
    Report(e.what());
    return false;
  }
}

// Widens both times to whole local days: from 10 May 15:00 to 12 May 09:00 covers 10 May 00:00:00
// through 12 May 23:59:59. An empty range returns false just as an error does, but without a
// report. The caller steps through the rows after mutex_ has been released.
bool CallbackStore::QueryRange(CppSQLite3Query& query, std::time_t firstDay, std::time_t lastDay) {
  std::lock_guard lock(mutex_);
  try {
    CppSQLite3Statement s = db_.compileStatement(kRangeSql);
    s.bind(1, FormatDay(firstDay) + " 00:00:00");
    s.bind(2, FormatDay(lastDay) + " 23:59:59");
    query = s.takeQuery();  // the query owns its statement and outlives this call
    return !query.eof();
  } catch (const CppSQLite3Exception& e) {
    Report(e.what());
    return false;
  }
}

bool CallbackStore::QueryDay(CppSQLite3Table& table, std::time_t day) {
  std::lock_guard lock(mutex_);
  // A file opened read-only may lack the table, and then there is no point in running the query. A
  // store opened with Open goes on and has its errors reported.
  if (!db_.isOpen() || (quiet_ && !hasTable_)) return false;
  try {
    CppSQLite3Statement s = db_.compileStatement(kRangeSql);
    std::string date = FormatDay(day);
    s.bind(1, date + " 00:00:00");
    s.bind(2, date + " 23:59:59");
    // The table receives the whole result before the lock is released. A day without callbacks is
    // therefore true with no rows, unlike in QueryRange.
    table = s.getTable();
    return true;
  } catch (const CppSQLite3Exception& e) {
    Report(e.what());
    return false;
  }
}

}  // namespace foundation
