/*
 * Turns the values of a callback form into a due time, fills the contact record and stores it. New
 * mode inserts an entry and keeps its id as the record's key, and otherwise that key selects the
 * entry to update.
 */
#include "dialer/windows/schedule_callback.h"

#include "dialer/foundation/callback_store.h"
#include "dialer/windows/callback_times.h"

namespace dialer {

using namespace foundation;

std::time_t InitialCallbackTime(const ContactRecord& record, bool newMode, std::time_t now) {
  if (newMode) return now;
  return ParseCallbackTime(record.cbTime).value_or(now);
}

std::time_t DueTime(const std::tm& date, const std::tm& time) {
  std::tm due{};
  due.tm_year = date.tm_year;
  due.tm_mon = date.tm_mon;
  due.tm_mday = date.tm_mday;
  due.tm_hour = time.tm_hour;
  due.tm_min = time.tm_min;
  due.tm_sec = 0;
  // With -1 mktime works out daylight saving for that date, so 14:30 means 14:30 local time in
  // summer and winter.
  due.tm_isdst = -1;
  return std::mktime(&due);
}

ScheduleSaveResult SaveScheduledCallback(const ScheduleCallbackValues& values, bool newMode,
                                         std::time_t now, CallbackStore& store,
                                         ContactRecord& record, std::string& displayText) {
  // Checked before anything is assigned, so a refused save leaves the record and displayText as
  // they were.
  if (values.phone.empty()) return ScheduleSaveResult::NeedPhone;
  record.phone = values.phone;
  record.fname = values.firstName;
  record.lname = values.lastName;
  record.note = values.notes;
  std::time_t due = DueTime(values.date, values.time);
  // A due time of 15:05 reads "03:05 PM" here and "15:05:00" in cbTime.
  displayText = FormatLocal(due, "%Y-%m-%d %I:%M %p");
  record.cbTime = FormatLocal(due, "%Y-%m-%d %H:%M:%S");
  record.setTime = FormatLocal(now, "%Y-%m-%d %H:%M:%S");
  bool stored;
  if (newMode) {
    int uid = 0;
    stored = store.Insert(record, due, &uid);
    if (stored) record.key = static_cast<CallKey>(uid);
  } else {
    record.callstart.clear();
    stored = store.Update(static_cast<int>(record.key), record.fname, record.lname, record.phone,
                          record.note, due);
  }
  return stored ? ScheduleSaveResult::Saved : ScheduleSaveResult::StoreFailed;
}

}  // namespace dialer
