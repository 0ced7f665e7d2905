// What the schedule call-back dialog does with its values, without a display: where its pickers
// start, and how Save fills the record and stores the call-back.
#pragma once

#include <ctime>
#include <string>

#include "dialer/foundation/contact_record.h"

namespace foundation {
class CallbackStore;
}  // namespace foundation

namespace dialer {

using foundation::ContactRecord;

struct ScheduleCallbackValues {
  std::string phone;
  std::string firstName;
  std::string lastName;
  std::string notes;
  std::tm date{};  // year, month and day are used
  std::tm time{};  // hour and minute are used; the second is always 0
};

// The pickers' first time: a new call-back starts at `now`, an edited one at its own due time
// (now when that does not read).
std::time_t InitialCallbackTime(const ContactRecord& record, bool newMode, std::time_t now);
// The due time from the date picker's day and the time picker's hour and minute, second 0.
std::time_t DueTime(const std::tm& date, const std::tm& time);

enum class ScheduleSaveResult { NeedPhone, Saved, StoreFailed };

// Save: an empty phone is refused (nothing changes). Otherwise the record takes the four texts,
// cbTime and setTime (and an empty callstart when edited); `displayText` the due time as
// "%Y-%m-%d %I:%M %p"; the call-back is inserted (new, the record's key then holds the new uid)
// or updated by the record's key (edit).
// StoreFailed when the store refused: the store has already reported it.
ScheduleSaveResult SaveScheduledCallback(const ScheduleCallbackValues& values, bool newMode,
                                         std::time_t now, foundation::CallbackStore& store,
                                         ContactRecord& record, std::string& displayText);

}  // namespace dialer
