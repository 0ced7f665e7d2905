// A file system of a few megabytes for tests of a full disk: a tmpfs mounted over a folder in a
// child process of its own mount namespace, so only that child sees it and nothing is left
// mounted when it ends. Needs the right to mount (root, as the tests run here and in CI).
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace dialer::testing {

// Runs `body` in a forked child with a tmpfs of `bytes` mounted at `folder` and answers what the
// body wrote to its pipe (the child cannot report through the test framework), or "<no mount>"
// when the child could not have a mount namespace of its own. Call it from a test whose process
// has no other threads yet (each test runs in a process of its own under ctest).
inline std::string RunOnSmallFileSystem(const std::string& folder, size_t bytes,
                                        const std::function<std::string()>& body) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "<no pipe>";
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    // Private propagation first, so the mount does not reach the parent's namespace.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      const char text[] = "<no mount>";
      (void)!write(pipeEnds[1], text, sizeof text - 1);
      _exit(0);
    }
    const std::string answer = body();
    (void)!write(pipeEnds[1], answer.data(), answer.size());
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string answer;
  char block[4096];
  for (ssize_t n; (n = read(pipeEnds[0], block, sizeof block)) > 0;)
    answer.append(block, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status))
    answer += "<child ended by signal " + std::to_string(WTERMSIG(status)) + ">";
  return answer;
}

}  // namespace dialer::testing
