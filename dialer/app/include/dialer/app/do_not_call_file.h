// The Do-Not-Call list's file, as the main window reads and extends it: loading the list from
// the file the settings name, and adding one number to both the list and the file.
#pragma once

#include <string>

namespace foundation {
class DialerSettings;
class DncNumberList;
}  // namespace foundation

namespace dialer {

// Clears the list, then adds every line of the file the setting "donotcallfile" names. A file
// that is not named, missing or unreadable leaves the list empty.
void LoadDoNotCallFile(foundation::DncNumberList& list, const foundation::DialerSettings& settings);

// Adds the number to the list and appends it, with "\r\n", to the Do-Not-Call file. With no file
// named yet, "DoNotCall.csv" in `dataFolder` becomes the file (created anew), the Do-Not-Call
// check is switched on and both settings are saved with `saveSettings`. False, with the reason in
// `error`, when the file cannot be written; the number stays on the list either way.
bool AddDoNotCallNumber(foundation::DncNumberList& list, foundation::DialerSettings& settings,
                        const std::string& number, const std::string& dataFolder,
                        bool (*saveSettings)(), std::string& error);

}  // namespace dialer
