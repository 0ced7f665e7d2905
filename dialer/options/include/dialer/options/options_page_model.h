// The choices of one option page without its window, and the OK of the options dialog: every page
// is checked before any is stored, then the pages are stored in their save order and the settings
// file is written once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialer/foundation/dialer_settings.h"

namespace dialer {

using foundation::DialerSettings;

class OptionsPageModel {
 public:
  virtual ~OptionsPageModel() = default;
  // Takes the page's values from the settings.
  virtual void Load(const DialerSettings& settings) = 0;
  // Empty when the values may be stored; otherwise the warning the user sees.
  virtual std::string Check() const { return {}; }
  // Copies the page's values into the settings.
  virtual void Store(DialerSettings& settings) const = 0;
};

struct OptionsCommitResult {
  // Index (in the order given) of the page that refused its values, or -1; nothing was stored.
  int refusedPage = -1;
  std::string refusal;
  // The settings file was written.
  bool saved = false;
  // The Do-Not-Call file differs from the one at opening (letter case not counted).
  bool dncFileChanged = false;
};

// Checks every page, and only when all accept stores them in the given order and calls save once.
// `beforeStore` runs after the checks, before anything is stored (pages that write files of
// their own, such as the call script, do it there).
OptionsCommitResult CommitOptionsPages(const std::vector<const OptionsPageModel*>& pagesInSaveOrder,
                                       DialerSettings& settings,
                                       const std::string& dncFileAtOpening,
                                       const std::function<bool()>& save,
                                       const std::function<void()>& beforeStore = {});

// Compares two texts without regard to the case of ASCII letters.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

// Whether the path names an existing file (not a folder); wildcards are plain characters here.
bool IsExistingFile(const std::string& path);

// Writes the settings file; false when it could not be written.
bool SaveDialerSettings();

}  // namespace dialer
