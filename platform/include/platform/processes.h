// Finding and starting programs. Lookups see only the processes of the calling user in the
// calling session (those started with the same runtime folder, $XDG_RUNTIME_DIR, where the
// programs' sockets and named objects live); programs start by argument vector, never through a
// shell.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The first process of this user and session whose executable file name (the name of the file
// behind /proc/<pid>/exe, not the 15-character command name) equals `exeName` without regard to
// case.
bool FindProcessByExeName(const std::string& exeName, int& pid);
// The same search; 0 when no process matches.
int FindProcessId(const std::string& exeName);
// The folder (with the trailing '/') of the executable of the process FindProcessId finds;
// false when none runs or its path cannot be read.
bool GetProcessExeFolder(const std::string& exeName, std::string& folder);

// Starts argv[0] (a path; a bare name is looked up in PATH) with the remaining arguments. The
// child is reaped in the background. Returns its process id, or 0 when it could not start.
int StartProgram(const std::vector<std::string>& argv);
// The same, but the caller reaps the child (waitpid) and may learn its exit status.
int SpawnProcess(const std::vector<std::string>& argv);

// Opens a file, folder or web address with the desktop's default application ("xdg-open" with
// that one argument). False when xdg-open could not be started.
bool ShellOpen(const std::string& target);

}  // namespace platform
