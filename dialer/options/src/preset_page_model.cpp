/*
 * Keeps the preset notes, chooses codes for new call dispositions, and supplies the texts and
 * checks of the entry dialog that dispositions and greeting files share.
 */
#include "dialer/options/preset_page_model.h"

#include <algorithm>

namespace dialer {

using namespace foundation;

void PresetPageModel::Load(const DialerSettings& settings) {
  notes = settings.GetPresetNotes();
}

void PresetPageModel::Store(DialerSettings& settings) const {
  settings.notes = notes;
}

// Prefers the row count as the code and falls back to one above the highest. Codes 0, 1, 2 with
// three rows give 3; codes 0, 2, 3 give 4, since 3 is taken. An empty list gives the row count.
std::int32_t PresetPageModel::NewDispositionCode(const DispositionList& list, int rowCount) {
  bool taken = false;
  std::int32_t highest = -1;
  DispositionEntry entry;
  for (int i = 0; list.GetAt(i, entry); ++i) {
    taken = taken || entry.code == rowCount;
    highest = std::max(highest, entry.code);
  }
  return taken ? highest + 1 : rowCount;
}

GreetingEntryTexts GreetingEntryLook(GreetingEntryMode mode, bool editing) {
  if (mode == GreetingEntryMode::kDisposition)
    return {editing ? "Edit Call Disposition" : "Add New Call Disposition",
            "Call Disposition:", "Description:", false};
  return {editing ? "Edit Greeting File" : "Add New Greeting File",
          "File Path:", "File Description:", true};
}

// An empty result means accepted. A description made only of spaces, tabs or line breaks counts as
// empty.
std::string CheckGreetingEntry(GreetingEntryMode mode, const std::string& first,
                               const std::string& second) {
  const size_t start = second.find_first_not_of(" \t\r\n");
  const bool noDescription = start == std::string::npos;
  if (mode == GreetingEntryMode::kDisposition) {
    if (first.empty()) return "The call disposition can not be empty!";
    if (noDescription) return "The description can not be empty!";
    return {};
  }
  if (first.empty()) return "The file path can not be empty!";
  if (noDescription) return "The file description can not be empty!";
  return {};
}

}  // namespace dialer
