// Stalvin: installs, starts (or restarts) and deletes the telephony engine's service.
// Usage: Stalvin --install | --start | --delete
#include <iostream>
#include <string>
#include <vector>

#include "stalvin/command_line.h"
#include "stalvin/command_runner.h"
#include "stalvin/firewall_rule.h"
#include "stalvin/own_folder.h"
#include "stalvin/service_control.h"

// Exits with 0 when the chosen command succeeds and also when no command is recognised, else with
// 1. A failed folder lookup does not end the program here: the calls that need the folder report
// it.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  stalvin::ProcessRunner runner;
  const stalvin::OwnFolder own = stalvin::ReadOwnFolder();
  stalvin::ServiceControl service(runner, std::cerr, own);
  bool ok = true;
  switch (stalvin::ParseCommand(args)) {
    case stalvin::Command::Install:
      // The rule is added only after a successful install; if adding it fails, the exit code is 1
      // but the service stays installed.
      ok = service.InstallService() && stalvin::AddFirewallRule(runner, std::cout, std::cerr, own);
      break;
    case stalvin::Command::Start: ok = service.StartOrRestartService(); break;
    case stalvin::Command::Delete: ok = service.RemoveService(); break;
    case stalvin::Command::None: break;
  }
  return ok ? 0 : 1;
}
