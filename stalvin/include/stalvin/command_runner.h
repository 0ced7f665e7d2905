// Runs a program by argv (never through a shell) and collects its exit status and output.
#pragma once

#include <string>
#include <vector>

namespace stalvin {

struct CommandResult {
  int exitCode = -1;   // the program's exit status; -1 when it could not be started
  int spawnError = 0;  // errno of a failed start
  std::string output;  // standard output
};

class ICommandRunner {
 public:
  virtual ~ICommandRunner() = default;
  virtual CommandResult Run(const std::vector<std::string>& argv) = 0;
};

// The real runner: posix_spawnp with the standard output captured.
class ProcessRunner : public ICommandRunner {
 public:
  CommandResult Run(const std::vector<std::string>& argv) override;
};

}  // namespace stalvin
