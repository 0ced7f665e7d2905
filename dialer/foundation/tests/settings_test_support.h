// Helpers of the settings and XML tests: a temporary folder and whole-file read and write.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/temp_folder.h"

namespace settings_test {

using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

inline bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

inline unsigned PermissionBits(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0xFFFF;
  return info.st_mode & 07777;
}

// While it lives, no file of the process can grow past `bytes`: a write beyond fails as on a
// full disk (EFBIG instead of ENOSPC, SIGXFSZ ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

}  // namespace settings_test
