// The dialer's crash reporter: when the program dies of a fatal signal (a bad memory access, an
// illegal instruction, an arithmetic fault, an abort), a short report is written into a folder
// only the user may enter: the program's name and version, the signal, the faulting address and
// the call stack. Then the signal takes its default course, so the program still ends as it
// would without the reporter. The handler uses only calls that are safe inside a signal
// handler; on the installing thread it runs on a stack of its own, so that a stack overflow of
// the user-interface thread is reported too.
#pragma once

#include <string>

namespace dialer {

class CrashReporter {
 public:
  // Installs the handlers; the reports go to `folder` (created owner-only when missing) as
  // "crash-<pid>-<seconds>.txt", each file owner-only. Only one reporter is installed at a time;
  // false when the folder cannot be made or another reporter is installed.
  bool Install(const std::string& folder, const std::string& application,
               const std::string& version);
  // Restores the handlers that were there before.
  void Uninstall();
  ~CrashReporter() { Uninstall(); }

  bool IsInstalled() const { return installed_; }

 private:
  bool installed_ = false;
};

}  // namespace dialer
