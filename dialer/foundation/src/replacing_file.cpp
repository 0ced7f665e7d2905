/*
 * Replaces a file in one step: the constructor makes a locked temporary beside the target, and
 * Commit renames it over the target. Until the rename succeeds the old target stays untouched, and
 * destruction without a commit removes the temporary.
 */
#include "dialer/foundation/replacing_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dialer/foundation/utf16_file.h"
#include "xml_file_io.h"

namespace foundation {

ReplacingFile::ReplacingFile(const std::string& target) : target_(target) {
  xml_file_io::RemoveStaleTemporaries(target);
  // The temporary shares the target's folder because rename cannot cross file systems. For
  // "data/a.txt" the pattern is "data/.a.txt.XXXXXX".
  const size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // The same names as the settings and campaign files' temporaries, so one cleaner serves all.
  std::string pattern = folder + "." + name + ".XXXXXX";
  // mkostemp writes the final name over the X characters, so it needs a writable, null-terminated
  // copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  lock_ = mkostemp(buffer.data(), O_CLOEXEC);
  if (lock_ < 0) throw CFileException(target, errno);
  temp_ = buffer.data();
  flock(lock_, LOCK_EX);
}

ReplacingFile::~ReplacingFile() {
  if (!committed_) unlink(temp_.c_str());
  // Closing the descriptor also releases the lock.
  if (lock_ >= 0) close(lock_);
}

void ReplacingFile::Commit() {
  struct stat info {};
  // The temporary starts as owner-only, so an existing target's permission bits are copied first.
  if (stat(target_.c_str(), &info) == 0) chmod(temp_.c_str(), info.st_mode & 07777);
  // The data must reach the disk before the name changes, or a crash could leave an incomplete
  // target.
  if (fsync(lock_) != 0 || rename(temp_.c_str(), target_.c_str()) != 0)
    throw CFileException(target_, errno);
  committed_ = true;
}

}  // namespace foundation
