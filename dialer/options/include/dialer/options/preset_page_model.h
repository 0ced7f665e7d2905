// The "Preset" page's values and rules: the preset notes (stored by the options' OK), the call
// dispositions and the preset greeting files (changed in their shared lists at once), and the
// checks of the entry dialog that adds or edits one greeting file or disposition.
#pragma once

#include <cstdint>
#include <string>

#include "dialer/foundation/shared_lists.h"
#include "dialer/options/options_page_model.h"

namespace dialer {

class PresetPageModel : public OptionsPageModel {
 public:
  static constexpr const char* kDeleteQuestion = "Are you sure you want to delete the item?";
  // Codes up to this one are the dialer's own call states and cannot be deleted here.
  static constexpr std::int32_t kLastFixedDisposition = 10;

  void Load(const DialerSettings& settings) override;
  void Store(DialerSettings& settings) const override;

  static bool CanDeleteDisposition(std::int32_t code) { return code > kLastFixedDisposition; }
  // The code of a disposition added now: the number of rows, or, when an entry already has that
  // code (after a deletion), one more than the highest code in the list, so codes stay unique.
  static std::int32_t NewDispositionCode(const foundation::DispositionList& list, int rowCount);

  std::string notes;
};

// The entry dialog's two modes.
enum class GreetingEntryMode { kGreetingFile = 1, kDisposition = 2 };

struct GreetingEntryTexts {
  std::string caption;
  std::string firstLabel;
  std::string secondLabel;
  bool browseShown = true;
};

// Caption and labels of the entry dialog.
GreetingEntryTexts GreetingEntryLook(GreetingEntryMode mode, bool editing);
// Empty when "Save" may close the dialog; otherwise the message. Only the description is
// trimmed before it is checked.
std::string CheckGreetingEntry(GreetingEntryMode mode, const std::string& first,
                               const std::string& second);

}  // namespace dialer
