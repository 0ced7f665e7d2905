/*
 * Ties an object's lifetime to locks on byte 0 of its file. Every successfully created or opened
 * ObjectFile holds a shared lock there, and Create takes an exclusive one while it initializes.
 * The kernel drops these locks with the descriptor, so a file left on disk with no lock counts as
 * no object.
 */
#include "object_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime_folder.h"

namespace platform::detail {
namespace {

constexpr long kExistenceByte = 0;

// The zeroed struct matters: the F_OFD_ commands require l_pid to be 0.
flock Range(long offset, short type) {
  flock range{};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = offset;
  range.l_len = 1;
  return range;
}

int OpenObjectFile(const std::string& kind, const std::string& name, bool create) {
  std::string folder = RuntimeFolder();
  if (folder.empty()) return -1;
  std::string path = folder + kind + "." + EscapeObjectName(name);
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
  if (fd < 0) return -1;
  struct stat info {};
  // Checks the opened descriptor, not the path, so the file examined is the one used. Mode 0640 is
  // refused, for instance, since 0640 & 077 is 040.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 077) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool LockRange(int fd, long offset, bool exclusive, bool wait) {
  flock range = Range(offset, exclusive ? F_WRLCK : F_RDLCK);
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) == 0) return true;
    // A signal can interrupt a waiting lock, which is then retried; without `wait`, a conflicting
    // lock gives false at once.
    if (errno != EINTR) return false;
  }
}

bool UnlockRange(int fd, long offset) {
  flock range = Range(offset, F_UNLCK);
  return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

ObjectFile::~ObjectFile() {
  if (fd_ >= 0) close(fd_);
}

bool ObjectFile::Create(const std::string& kind, const std::string& name,
                        const std::function<bool(int fd)>& initialize, bool* alreadyExisted) {
  fd_ = OpenObjectFile(kind, name, true);
  if (fd_ < 0) return false;
  bool existed;
  if (LockRange(fd_, kExistenceByte, true, false)) {
    // Nobody else holds it: start it afresh, then let the others in (the switch from the write
    // lock to the shared lock is atomic, so nobody sees it half made).
    existed = false;
    // If either step fails, closing the descriptor also drops the write lock.
    if (!initialize(fd_) || !LockRange(fd_, kExistenceByte, false, false)) {
      close(fd_);
      fd_ = -1;
      return false;
    }
  } else {
    existed = true;  // held: wait until its creator has finished making it
    if (!LockRange(fd_, kExistenceByte, false, true)) {
      close(fd_);
      fd_ = -1;
      return false;
    }
  }
  if (alreadyExisted) *alreadyExisted = existed;
  return true;
}

bool ObjectFile::Open(const std::string& kind, const std::string& name) {
  fd_ = OpenObjectFile(kind, name, false);
  if (fd_ < 0) return false;
  // A write lock conflicts with shared and exclusive locks alike, so asking about one finds any
  // other holder without taking anything. The shared lock below then waits out a creator that is
  // still initializing.
  flock probe = Range(kExistenceByte, F_WRLCK);
  bool held = fcntl(fd_, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  if (!held || !LockRange(fd_, kExistenceByte, false, true)) {
    close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

}  // namespace platform::detail
