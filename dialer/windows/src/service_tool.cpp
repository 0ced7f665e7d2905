/*
 * Builds the argument list that starts the service tool, with pkexec in front when elevation is
 * wanted, and tells whether the process runs without root rights.
 */
#include "dialer/windows/service_tool.h"

#include <unistd.h>

namespace dialer {

std::vector<std::string> ServiceToolStartArgv(const std::string& programFolder, bool elevate) {
  std::vector<std::string> argv;
  if (elevate) argv.push_back("pkexec");
  argv.push_back(programFolder + kServiceToolName);
  argv.push_back("--start");
  return argv;
}

bool ServiceToolNeedsElevation() {
  return ::geteuid() != 0;
}

}  // namespace dialer
