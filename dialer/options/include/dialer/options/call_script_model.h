// The "Call Script" page's values: whether the script is shown when a call connects and the RTF
// file it is kept in; and when OK may write the editor's content into that file.
#pragma once

#include <string>

#include "dialer/options/options_page_model.h"

namespace dialer {

class CallScriptModel : public OptionsPageModel {
 public:
  static constexpr const char* kPlaceholders =
      "{$first_name} {$last_name} {$phone} {$email} {$company} {$job} {$address} {$city} "
      "{$state} {$country} {$zip} {$website} {$fax} {$other}";
  static constexpr const char* kSaveRequest = "Please save the call script file.";
  static constexpr const char* kOverwriteQuestion =
      "This file already exists!\n Do you want to overwrite it?";

  void Load(const DialerSettings& settings) override;
  void Store(DialerSettings& settings) const override;

  // The editor's content may go into the script file: there is a file, and the content came
  // from it or was changed by the user. A script that could not be read is never replaced by the
  // empty editor.
  bool MayWriteScript(bool editorChanged) const {
    return !scriptPath.empty() && (scriptLoaded || editorChanged);
  }
  // OK has to ask for a file first: the script is shown but has none.
  bool NeedsScriptFile() const { return showScript && scriptPath.empty(); }

  bool showScript = false;
  std::string scriptPath;
  // The editor holds the content of scriptPath (loaded or saved there).
  bool scriptLoaded = false;
};

}  // namespace dialer
