/*
 * Starts a program from folder and name joined as they stand, so the folder must end with its own
 * separator.
 */
#include "dialer/app/companion_programs.h"

#include "platform/processes.h"

namespace dialer {

bool StartCompanionProgram(const std::string& programFolder, const std::string& name) {
  if (programFolder.empty() || name.empty()) return false;
  return platform::StartProgram({programFolder + name}) != 0;
}

}  // namespace dialer
