/*
 * Starts a program from its argument list, reads its standard output through a pipe until end of
 * file, then reaps it and reports how it ended.
 */
#include "stalvin/command_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace stalvin {

CommandResult ProcessRunner::Run(const std::vector<std::string>& argv) {
  CommandResult result;
  if (argv.empty()) {
    result.spawnError = EINVAL;
    return result;
  }
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the program; the dup2 copy on its stdout lacks the
  // flag and survives.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.spawnError = errno;
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, the read loop would never see end of file.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    result.spawnError = rc;
    return result;
  }
  char buffer[4096];
  ssize_t n;
  // Drained before waitpid, since a program blocked on a full pipe would never exit.
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) result.output.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else {
    // Death by signal 9 gives 137, as in shells.
    result.exitCode = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  return result;
}

}  // namespace stalvin
