#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "stalvin/command_runner.h"

// Plays the service manager: answers status reads from a script of ActiveState values and every
// other systemctl verb with a configured exit code; records every command line.
class FakeRunner : public stalvin::ICommandRunner {
 public:
  std::vector<std::string> calls;
  std::deque<std::string> states;  // ActiveState per status read; the last one repeats
  std::string loadState = "loaded";
  int statusExit = 0;
  int managerExit = 0;
  std::map<std::string, int> verbExit;  // e.g. {"start", 5}

  stalvin::CommandResult Run(const std::vector<std::string>& argv) override {
    std::string line;
    for (const auto& a : argv) line += (line.empty() ? "" : " ") + a;
    calls.push_back(line);
    stalvin::CommandResult r;
    r.exitCode = 0;
    if (argv.size() >= 3 && argv[1] == "show" && argv[2] == "--property=Version") {
      r.exitCode = managerExit;
    } else if (argv.size() >= 2 && argv[1] == "show") {
      r.exitCode = statusExit;
      std::string state = states.empty() ? "inactive" : states.front();
      if (states.size() > 1) states.pop_front();
      r.output = "LoadState=" + loadState + "\nActiveState=" + state + "\n";
    } else if (argv.size() >= 2) {
      auto it = verbExit.find(argv[1]);
      if (it != verbExit.end()) r.exitCode = it->second;
      if (argv[0] == "nft") {
        auto n = verbExit.find("nft");
        r.exitCode = n == verbExit.end() ? 0 : n->second;
      }
    }
    return r;
  }

  // The systemctl verbs that changed something, in order.
  std::vector<std::string> Actions() const {
    std::vector<std::string> out;
    for (const auto& c : calls) {
      if (c.find(" show ") != std::string::npos) continue;
      out.push_back(c);
    }
    return out;
  }
};
