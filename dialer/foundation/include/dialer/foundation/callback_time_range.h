// CallbackTimeRange: the weekdays and hours in which scheduled call-backs may run, kept in
// "cbtrange.xml" in the per-user data folder. The dialer writes the file; the callback reminder
// reads the same file with this same class.
//
// File: root "dialer", element "conf" with
//   "cbentrange"  "true" when the range applies, "false" when call-backs may run at any time
//   "cbweeks"     allowed weekdays, one digit per day in ascending order, 0 Sunday .. 6 Saturday
//                 ("12345" is Monday to Friday; empty allows no day)
//   "cbtstart"    start of the allowed time of day, "H:MM:SS" or "HH:MM:SS" (24-hour clock)
//   "cbtend"      end of the allowed time of day, same form (the end itself is outside)
#pragma once

#include <string>

#include "dialer/foundation/setting_values.h"
#include "dialer/foundation/settings_file.h"

namespace foundation {

class CallbackTimeRange : public SettingsFile {
 public:
  CallbackTimeRange();

  // Reads the four values from the loaded document. A missing, empty or unreadable
  // "cbentrange" gives false; an empty text keeps the current value. Defaults are written into
  // the document in memory only.
  void Load();
  // Writes the four values and saves the file to the stored path. False when the file was not
  // written (it then stays as it was).
  bool Save();

  std::string GetWeekdays() const { return weekdays.Get(); }
  std::string GetStartTime() const { return start.Get(); }
  std::string GetEndTime() const { return end.Get(); }

  // Set directly by the time-range window before it calls Save.
  SettingFlag enabled{false};
  SettingText weekdays;
  SettingText start{"9:00:00"};
  SettingText end{"18:00:00"};
};

// The one object, created with the construction values on first use; never null.
CallbackTimeRange* GetCallbackTimeRange();
void DestroyCallbackTimeRange();

}  // namespace foundation
