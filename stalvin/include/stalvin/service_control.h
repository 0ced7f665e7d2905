// Installs, starts (or restarts) and deletes the telephony engine's service. The service is a
// systemd unit; every systemctl call goes through an ICommandRunner. Each outcome is one line on
// the error stream, worded as the tool has always worded it; codes follow the service manager's
// error numbers where one fits (1060 no such service, 1073 service exists, 1053 no answer in
// time), otherwise they are systemctl's exit status or the errno of a file operation.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "stalvin/command_runner.h"
#include "stalvin/own_folder.h"

namespace stalvin {

inline constexpr const char* kServiceName = "TarvixEngine";
inline constexpr const char* kServiceDisplayName = "Tarvix Gateway Telephony Engine";
inline constexpr const char* kServiceExecutable = "tarvixsipservice";

inline constexpr unsigned kErrorServiceRequestTimeout = 1053;
inline constexpr unsigned kErrorServiceDoesNotExist = 1060;
inline constexpr unsigned kErrorServiceExists = 1073;

enum class ServiceState { Stopped, Running, Pending };

struct ServiceControlOptions {
  std::string unitFolder = "/etc/systemd/system/";  // where the unit file is written
  int waitHintMs = 250;                             // pause between two status reads
  int maxWaitMs = 60000;                            // a state change that takes longer fails
  std::function<void(int ms)> sleep;                // defaults to a real sleep
};

class ServiceControl {
 public:
  ServiceControl(ICommandRunner& runner, std::ostream& err, OwnFolder ownFolder,
                 ServiceControlOptions options = {});

  // Writes and enables the unit. True on success (prints nothing then).
  bool InstallService();
  // Starts a stopped service, or stops and starts a running one; installs a missing one without
  // starting it. True when the service ended up running.
  bool StartOrRestartService();
  // Stops a running service and deletes it; a missing service is not an error.
  bool RemoveService();

  // The unit file's text for the given program folder (ending with '/').
  static std::string UnitFileText(const std::string& programFolder);
  std::string UnitFilePath() const;

 private:
  struct Status {
    bool ok = false;
    unsigned error = 0;
    bool exists = false;
    ServiceState state = ServiceState::Stopped;
  };

  bool OpenManager();
  Status QueryStatus();
  unsigned Systemctl(const std::string& verb, bool withUnit = true);
  // Reads the status until it reaches `wanted`; nullopt on success, else the failing status.
  std::optional<Status> WaitFor(ServiceState wanted);
  void Sleep(int ms);

  ICommandRunner& runner_;
  std::ostream& err_;
  OwnFolder own_;
  ServiceControlOptions options_;
};

}  // namespace stalvin
