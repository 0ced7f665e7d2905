// Small helpers for the platform tests: environment variables that are restored when the test
// ends, a private runtime folder, waiting for a condition.
#pragma once

#include <sys/wait.h>
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_support/temp_folder.h"

namespace platform_test {

using test_support::TempFolder;

class ScopedEnv {
 public:
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  void Set(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    unsetenv(name.c_str());
  }

 private:
  void Save(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Points XDG_RUNTIME_DIR (the home of sockets and named objects) at a private temporary folder
// for the rest of the test program, so tests never meet the user's real objects.
inline std::string UseTestRuntimeFolder() {
  static const test_support::TempFolder folder("tarvix-runtime", "/tmp");
  static const bool pointed = setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1) == 0;
  (void)pointed;
  return folder.Path();
}

// Calls `check` until it answers true or ten seconds have passed.
inline bool WaitUntil(const std::function<bool()>& check,
                      std::chrono::milliseconds step = std::chrono::milliseconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

inline std::string HelperPath() {
  return std::string(TARVIX_BIN_DIR) + "/platform_test_helper";
}

// A child process that is killed and reaped when the test ends.
class ChildProcess {
 public:
  explicit ChildProcess(int pid = 0) : pid_(pid) {}
  ~ChildProcess() { Kill(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  int Pid() const { return pid_; }
  // Kills with SIGKILL and waits for the end.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Wait();
  }
  // Waits for the end; the exit code, or -1 when it did not exit normally.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int pid_;
};

}  // namespace platform_test
