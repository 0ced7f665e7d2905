// Running the service control tool "Stalvin --start" after the agent accounts changed, so the
// telephony engine restarts and reads them. The tool drives system services, which needs
// administrator rights: a dialer that does not run as root starts it through pkexec.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dialer {

inline constexpr const char* kServiceToolName = "Stalvin";

// The argument vector that restarts the engine: the tool in the program folder (ending with
// '/') with "--start", behind "pkexec" when `elevate` is set.
std::vector<std::string> ServiceToolStartArgv(const std::string& programFolder, bool elevate);

// Whether the tool must be elevated: true unless this process already runs as root.
bool ServiceToolNeedsElevation();

// Starts a program by argument vector; answers its process id, 0 when it did not start.
using ProgramStarter = std::function<int(const std::vector<std::string>& argv)>;

}  // namespace dialer
