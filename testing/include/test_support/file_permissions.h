// A file's permissions in force while the object lives, also when the tests run as root, who
// reads and writes any file: the thread that makes it sets aside the capabilities that let it pass
// over permissions, and so do the threads it starts meanwhile (a thread starts with the
// capabilities of the thread that starts it, and the code under test may open the file on one of
// its own). When the object goes, each of them takes them back; one that could not (a thread that
// blocks every signal, which is how it is asked) fails the running test with its name, and so do
// the threads beyond the most it can ask, which are left without them. Threads that were running
// before the object was made keep theirs throughout.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <set>

namespace test_support {

class FilePermissionsInForce {
 public:
  // How many threads started meanwhile it asks, at most: the signal's handler finds its answer's
  // place in a table made before, as it may not allocate.
  static constexpr size_t kMostThreadsAsked = 1024;

  FilePermissionsInForce();
  ~FilePermissionsInForce();
  FilePermissionsInForce(const FilePermissionsInForce&) = delete;
  FilePermissionsInForce& operator=(const FilePermissionsInForce&) = delete;

 private:
  bool m_restore = false;
  unsigned m_effective = 0;         // the thread's first word of effective capabilities before
  std::set<pid_t> m_threadsBefore;  // the process's threads when the object was made
};

}  // namespace test_support
