#include "platform/processes.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "platform/text.h"
#include "runtime_folder.h"

extern char** environ;

namespace platform {
namespace {

// The executable's full path of a process of this user; empty for other users' processes,
// kernel threads and processes that ended meanwhile.
std::string ExePathOf(const std::string& pidText) {
  const std::string procFolder = "/proc/" + pidText;
  struct stat info {};
  if (stat(procFolder.c_str(), &info) != 0 || info.st_uid != geteuid()) return {};
  char buffer[4096];
  ssize_t length = readlink((procFolder + "/exe").c_str(), buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<size_t>(length));
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() &&
      path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  return path;
}

// The runtime folder the process uses, read from the environment it started with; nothing when
// that cannot be read (the process ended, or the kernel hides it) or is empty. A process caught
// between its exec and the kernel's setting of its new environment shows an empty one: read as
// "XDG_RUNTIME_DIR unset" it would pass for ours whenever ours is unset.
std::optional<std::string> RuntimeFolderOf(const std::string& pidText) {
  std::ifstream file("/proc/" + pidText + "/environ", std::ios::binary);
  if (!file) return std::nullopt;
  const std::string environment((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  if (file.bad() || environment.empty()) return std::nullopt;
  const std::string key = "XDG_RUNTIME_DIR=";
  std::optional<std::string> value;
  for (size_t start = 0; start < environment.size();) {
    size_t end = environment.find('\0', start);
    if (end == std::string::npos) end = environment.size();
    if (environment.compare(start, key.size(), key) == 0)
      value = environment.substr(start + key.size(), end - start - key.size());
    start = end + 1;
  }
  return detail::RuntimeFolderFor(value ? value->c_str() : nullptr, geteuid());
}

// A process belongs to this session when it shares our runtime folder, where the named objects
// and sockets the programs talk through live: a program of another desktop session (another
// XDG_RUNTIME_DIR) cannot be reached through ours, so it does not count as running.
bool InOurSession(const std::string& pidText) {
  const auto theirs = RuntimeFolderOf(pidText);
  return theirs && *theirs == detail::RuntimeFolderFor(std::getenv("XDG_RUNTIME_DIR"), geteuid());
}

bool FindByExeName(const std::string& exeName, int* pid, std::string* exePath) {
  if (exeName.empty()) return false;
  DIR* proc = opendir("/proc");
  if (!proc) return false;
  bool found = false;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    long number = std::strtol(entry->d_name, &end, 10);
    if (number <= 0 || !end || *end != '\0') continue;
    std::string path = ExePathOf(entry->d_name);
    if (path.empty()) continue;
    if (EqualsNoCase(path.substr(path.rfind('/') + 1), exeName) && InOurSession(entry->d_name)) {
      *pid = static_cast<int>(number);
      if (exePath) *exePath = path;
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

int Spawn(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return 0;
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const bool hasPath = argv[0].find('/') != std::string::npos;
  int error = hasPath ? posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ)
                      : posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  return error == 0 ? static_cast<int>(pid) : 0;
}

}  // namespace

bool FindProcessByExeName(const std::string& exeName, int& pid) {
  return FindByExeName(exeName, &pid, nullptr);
}

int FindProcessId(const std::string& exeName) {
  int pid = 0;
  return FindByExeName(exeName, &pid, nullptr) ? pid : 0;
}

bool GetProcessExeFolder(const std::string& exeName, std::string& folder) {
  int pid = 0;
  std::string path;
  if (!FindByExeName(exeName, &pid, &path)) return false;
  folder = path.substr(0, path.rfind('/') + 1);
  return true;
}

int SpawnProcess(const std::vector<std::string>& argv) {
  return Spawn(argv);
}

int StartProgram(const std::vector<std::string>& argv) {
  int pid = Spawn(argv);
  if (pid > 0) {
    std::thread([pid] {  // thread "reaper": collects the child's exit so no zombie stays
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    })
        .detach();
  }
  return pid;
}

bool ShellOpen(const std::string& target) {
  if (target.empty()) return false;
  // A target that begins with '-' would read as an option of xdg-open.
  std::string argument = target[0] == '-' ? "./" + target : target;
  return StartProgram({"xdg-open", argument}) != 0;
}

}  // namespace platform
