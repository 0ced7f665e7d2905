/*
 * Installs, starts, restarts and removes a systemd service by writing its unit file directly and
 * running systemctl for the rest. Before touching the unit, each operation checks that the service
 * manager answers; starting and removing then read the unit's state and choose their steps by it.
 * After a start or stop command the state is polled until the wanted one shows or the wait runs
 * out. Messages go to the error stream, those for a successful start or removal included.
 */
#include "stalvin/service_control.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

namespace stalvin {
namespace {

const std::string kUnit = std::string(kServiceName) + ".service";

void Print(std::ostream& out, const char* format, unsigned code) {
  char line[160];
  std::snprintf(line, sizeof line, format, code);
  out << line << std::flush;
}

// Merges the two ways a command can fail into one number, 0 meaning success: a negative exit code
// gives way to spawnError.
unsigned CodeOf(const CommandResult& r) {
  if (r.exitCode < 0) return static_cast<unsigned>(r.spawnError);
  return static_cast<unsigned>(r.exitCode);
}

// systemd's ExecStart takes a C-style quoted word; '%' and '$' are its specifier characters.
std::string QuoteForExecStart(const std::string& path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '\\') out += '\\';
    // Doubling makes the character literal: a folder named 100% becomes 100%%.
    if (c == '%') out += '%';
    if (c == '$') out += '$';
    out += c;
  }
  return out + "\"";
}

// Returns what follows "name=" on the first line that starts with it: asked for LoadState,
// "LoadState=loaded" gives "loaded". A missing property and an empty one both give an empty
// string.
std::string PropertyValue(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
  }
  return {};
}

}  // namespace

ServiceControl::ServiceControl(ICommandRunner& runner, std::ostream& err, OwnFolder ownFolder,
                               ServiceControlOptions options)
    : runner_(runner), err_(err), own_(std::move(ownFolder)), options_(std::move(options)) {}

// programFolder must end in '/', as the executable's name is appended directly.
std::string ServiceControl::UnitFileText(const std::string& programFolder) {
  std::string text;
  text += "[Unit]\n";
  text += "Description=" + std::string(kServiceDisplayName) + "\n";
  text += "After=network-online.target\n";
  text += "Wants=network-online.target\n\n";
  text += "[Service]\n";
  text += "Type=simple\n";
  text += "ExecStart=" + QuoteForExecStart(programFolder + kServiceExecutable) + " -- run\n";
  // The engine runs as a user of its own, never as root.
  text += "DynamicUser=yes\n";
  text += "Restart=on-failure\n\n";
  text += "[Install]\n";
  text += "WantedBy=multi-user.target\n";
  return text;
}

// unitFolder needs its trailing '/' because nothing is put between it and the unit name.
std::string ServiceControl::UnitFilePath() const {
  return options_.unitFolder + kUnit;
}

void ServiceControl::Sleep(int ms) {
  if (options_.sleep) {
    options_.sleep(ms);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

// Reading the manager's version changes nothing but needs a reply from it, so it serves as a
// reachability check.
bool ServiceControl::OpenManager() {
  const CommandResult r = runner_.Run({"systemctl", "show", "--property=Version"});
  if (r.exitCode == 0) return true;
  Print(err_, "Could not open Service Manager, code %u\n", CodeOf(r));
  return false;
}

unsigned ServiceControl::Systemctl(const std::string& verb, bool withUnit) {
  std::vector<std::string> argv = {"systemctl", verb};
  if (withUnit) argv.push_back(kUnit);
  return CodeOf(runner_.Run(argv));
}

// systemctl show exits with 0 even for an unknown unit, so a missing service is told by the
// LoadState not-found and not by the exit code. The state and exists fields count only when ok is
// set.
ServiceControl::Status ServiceControl::QueryStatus() {
  Status s;
  const CommandResult r =
      runner_.Run({"systemctl", "show", "--property=LoadState", "--property=ActiveState", kUnit});
  if (r.exitCode != 0) {
    s.error = CodeOf(r);
    return s;
  }
  const std::string load = PropertyValue(r.output, "LoadState");
  const std::string active = PropertyValue(r.output, "ActiveState");
  if (load.empty() || active.empty()) {
    s.error = EPROTO;
    return s;
  }
  s.ok = true;
  s.exists = load != "not-found";
  if (active == "active") {
    s.state = ServiceState::Running;
  } else if (active == "inactive" || active == "failed") {
    s.state = ServiceState::Stopped;
  } else {
    // Covers the states on the way, such as activating and deactivating.
    s.state = ServiceState::Pending;
  }
  return s;
}

// Returns nothing on success, else a Status whose error says why. Only the sleeps count towards
// the limit: with a hint of 10 ms and a limit of 100 ms it reads the state up to 11 times and
// sleeps 10 times. waitHintMs must be above 0, or waited would never grow.
std::optional<ServiceControl::Status> ServiceControl::WaitFor(ServiceState wanted) {
  for (int waited = 0;; waited += options_.waitHintMs) {
    Status s = QueryStatus();
    if (!s.ok) return s;
    if (s.state == wanted) return std::nullopt;
    // A service that never gets there must not hang the tool for ever.
    if (waited >= options_.maxWaitMs) {
      s.ok = false;
      s.error = kErrorServiceRequestTimeout;
      return s;
    }
    Sleep(options_.waitHintMs);
  }
}

bool ServiceControl::InstallService() {
  if (own_.path.empty()) {
    Print(err_, "Could not find service file, code %u\n", static_cast<unsigned>(own_.error));
    return false;
  }
  if (!OpenManager()) return false;

  const std::string path = UnitFilePath();
  // O_EXCL makes the check for an existing unit and the creation a single step, so an installed
  // unit is not overwritten.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    const unsigned code = errno == EEXIST ? kErrorServiceExists : static_cast<unsigned>(errno);
    Print(err_, "Could not create Service, code %u\n", code);
    return false;
  }
  const std::string text = UnitFileText(own_.path);
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Kept before close, which may change errno.
  const int writeError = errno;
  close(fd);
  unsigned code = written ? 0 : static_cast<unsigned>(writeError);
  // The reload makes systemd see the new file. Each step runs only if those before it succeeded,
  // so code holds the first failure.
  if (code == 0) code = Systemctl("daemon-reload", false);
  if (code == 0) code = Systemctl("enable");  // started automatically at boot
  if (code != 0) {
    // Undo: the unit file goes and systemd reloads to forget it. The result of this reload is
    // dropped, so the code reported is that of the step that failed.
    unlink(path.c_str());
    Systemctl("daemon-reload", false);
    Print(err_, "Could not create Service, code %u\n", code);
    return false;
  }
  return true;
}

bool ServiceControl::StartOrRestartService() {
  if (!OpenManager()) return false;
  Status s = QueryStatus();
  if (s.ok && !s.exists) {
    Print(err_, "Could not open Tarvix Engine, code %u\n", kErrorServiceDoesNotExist);
    // Installs the service for a later start; this call still returns false because nothing was
    // started.
    InstallService();
    return false;
  }
  if (!s.ok) {
    Print(err_, "Get Service state error, code %u\n", s.error);
    return false;
  }
  if (s.state == ServiceState::Pending) {
    Print(err_, "start service error, code %u\n", 0);
    return false;
  }
  if (s.state == ServiceState::Stopped) {
    if (unsigned code = Systemctl("start")) {
      Print(err_, "start service error, code %u\n", code);
      return false;
    }
    if (auto failed = WaitFor(ServiceState::Running)) {
      Print(err_, "start service error, code %u\n", failed->error);
      return false;
    }
    Print(err_, "start service success\n", 0);
    return true;
  }
  // Running: stop, wait until stopped, start again.
  if (unsigned code = Systemctl("stop")) {
    Print(err_, "stop service error, code %u\n", code);
    return false;
  }
  if (auto failed = WaitFor(ServiceState::Stopped)) {
    Print(err_, "start service error, code %u\n", failed->error);
    return false;
  }
  if (unsigned code = Systemctl("start")) {
    Print(err_, "start service error, code %u\n", code);
    return false;
  }
  if (auto failed = WaitFor(ServiceState::Running)) {
    if (failed->error == kErrorServiceRequestTimeout) {
      Print(err_, "start service error, code %u\n", failed->error);
      return false;
    }
    Print(err_, "stop service success\n", 0);
    return false;
  }
  Print(err_, "start service success\n", 0);
  return true;
}

// A running service must be seen stopped before its unit file goes; a stopped or failed one goes
// straight to disable.
bool ServiceControl::RemoveService() {
  if (!OpenManager()) return false;
  Status s = QueryStatus();
  if (s.ok && !s.exists) return true;  // nothing to delete
  if (!s.ok) {
    Print(err_, "Get Service state error, code %u\n", s.error);
    return false;
  }
  if (s.state == ServiceState::Running) {
    if (unsigned code = Systemctl("stop")) {
      Print(err_, "stop service error, code %u\n", code);
      return false;
    }
    if (auto failed = WaitFor(ServiceState::Stopped)) {
      if (failed->error == kErrorServiceRequestTimeout) {
        Print(err_, "stop service error, code %u\n", failed->error);
      }
      return false;
    }
  } else if (s.state == ServiceState::Pending) {
    return false;
  }
  // disable comes before unlink because systemctl wants the unit file present for it.
  unsigned code = Systemctl("disable");
  // A unit file that is already gone counts as deleted; any other unlink error is reported.
  if (code == 0 && unlink(UnitFilePath().c_str()) != 0 && errno != ENOENT)
    code = static_cast<unsigned>(errno);
  if (code == 0) code = Systemctl("daemon-reload", false);
  if (code != 0) {
    Print(err_, "Could not delete Service, code %u\n", code);
    return false;
  }
  Print(err_, "delete service success\n", 0);
  return true;
}

}  // namespace stalvin
