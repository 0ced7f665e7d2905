// The per-user autostart entry that starts the reminder at every logon: an XDG autostart file
// "Norbrel.desktop" in $XDG_CONFIG_HOME/autostart (default ~/.config/autostart).
#pragma once

#include <string>

namespace norbrel {

// The entry's text for the program at `programPath`.
std::string AutostartEntryText(const std::string& programPath);
// The file's path; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string AutostartEntryPath();
// Writes the entry for `programPath` (whatever it held before). True when written.
bool RegisterAutoStart(const std::string& programPath);

}  // namespace norbrel
