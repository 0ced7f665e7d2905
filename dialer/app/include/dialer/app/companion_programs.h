// Starting the dialer's companion programs from the program folder: the wave editor (recording
// greetings) and the MySQL import. Both start by argument vector without arguments; a missing
// program or a failed start is silent, as the commands have nothing to report.
#pragma once

#include <string>

namespace dialer {

inline constexpr const char* kWaveEditorProgram = "Sondrix";
inline constexpr const char* kImportProgram = "Lumtrex";
// The page the "Online Help" command opens, under the maker's web address.
inline constexpr const char* kSupportPage = "support.html";

// Starts <programFolder><name>; false when the folder is empty or the program did not start.
bool StartCompanionProgram(const std::string& programFolder, const std::string& name);

}  // namespace dialer
