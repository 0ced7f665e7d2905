// Where a call's result goes: the grid's "Call Disposition" cell, the contact list and the
// campaign store, always in that order, and the file names of call recordings.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <set>
#include <string>

#include "dialer/foundation/contact_record.h"

namespace foundation {
class ContactList;
class ContactStore;
}  // namespace foundation

namespace dialer {

class ContactGridModel;

class CallResultWriter {
 public:
  // `cellChanged` (row, column) redraws a grid cell; may be empty.
  CallResultWriter(ContactGridModel& grid, foundation::ContactList& contacts,
                   foundation::ContactStore& store, std::function<void(int, int)> cellChanged)
      : grid_(grid), contacts_(contacts), store_(store), cellChanged_(std::move(cellChanged)) {}

  // The text into the key's disposition cell (when the row still exists), the contact list and
  // the store (when a campaign is open).
  void WriteResult(foundation::CallKey key, const std::string& text);
  // The duration into the contact list, the store and the key's duration cell.
  void WriteDuration(foundation::CallKey key, const std::string& duration);
  // Only the grid's disposition cell (a state shown while the call lasts).
  void ShowStatus(foundation::CallKey key, const std::string& text);
  // The key's disposition cell; empty when the row is gone.
  std::string CellResult(foundation::CallKey key) const;

 private:
  void SetCell(foundation::CallKey key, int column, const std::string& text);

  ContactGridModel& grid_;
  foundation::ContactList& contacts_;
  foundation::ContactStore& store_;
  std::function<void(int, int)> cellChanged_;
};

// A call's duration as the grid shows it, "%H:%M:%S" (hours past a day wrap round).
std::string FormatCallDuration(std::int64_t seconds);

// Names recordings: the call's own number reduced to characters that are safe in a file name
// (":" shown as a blank, anything else but letters, digits, '+', '-', '#' and '*' as '_'), an
// underscore, the local time "%m-%d-%Y_%H-%M-%S" and ".wav", in the recordings folder. A name
// already handed out or present on disk gets "-2", "-3" ... before ".wav", so two calls to one
// number in the same second never share a file.
class RecordingNamer {
 public:
  std::string PathFor(const std::string& folder, const std::string& number, std::time_t when);
  static std::string SafeNumber(const std::string& number);

 private:
  std::set<std::string> handedOut_;
};

}  // namespace dialer
