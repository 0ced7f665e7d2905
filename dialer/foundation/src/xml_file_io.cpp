#include "xml_file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

namespace foundation {

namespace xml_file_io {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".<name>." followed by mkstemp's six characters.
std::string TemporaryPrefixOf(const std::string& path) {
  return "." + NameOf(path) + ".";
}
constexpr size_t kTemporarySuffixLength = 6;

bool WriteAll(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t written = write(fd, contents.data() + done, contents.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename itself durable; a failure here does not undo the save.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

ReadResult ReadWholeFile(const std::string& path, std::string& contents) {
  // O_NONBLOCK: a pipe in the file's place must not hang the reader.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kUnreadable;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return ReadResult::kUnreadable;
  }
  std::string data;
  std::vector<char> block(65536);
  for (;;) {
    ssize_t got = read(fd, block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return ReadResult::kUnreadable;
    }
    if (got == 0) break;
    data.append(block.data(), static_cast<size_t>(got));
  }
  close(fd);
  contents.swap(data);
  return ReadResult::kRead;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, unsigned mode) {
  if (path.empty()) return false;
  std::string folder = FolderOf(path);
  std::string pattern =
      (folder == "/" ? std::string() : folder) + "/" + TemporaryPrefixOf(path) + "XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // Held until the rename is done: a temporary nobody holds belongs to a writer that died.
  bool ok = flock(fd, LOCK_EX) == 0 && fchmod(fd, static_cast<mode_t>(mode)) == 0 &&
            WriteAll(fd, contents) && fsync(fd) == 0;
  if (ok) ok = rename(temp.data(), path.c_str()) == 0;
  if (!ok) unlink(temp.data());
  // After a rename the data are already flushed; close cannot lose them any more.
  ok = (close(fd) == 0) && ok;
  if (!ok) return false;
  SyncFolder(folder);
  return true;
}

void RemoveStaleTemporaries(const std::string& path) {
  if (path.empty()) return;
  const std::string folder = FolderOf(path);
  const std::string prefix = TemporaryPrefixOf(path);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int folderFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kTemporarySuffixLength || name.rfind(prefix, 0) != 0)
      continue;
    int fd = openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlinkat(folderFd, name.c_str(), 0);
    close(fd);
  }
  closedir(dir);
}

bool MoveFileAside(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = path + ".corrupt-" + stamp;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    // link() refuses an existing name, so an older copy is never overwritten.
    if (link(path.c_str(), target.c_str()) == 0) {
      if (unlink(path.c_str()) != 0) return false;
      return true;
    }
    if (errno != EEXIST) break;
  }
  // File systems without hard links: fall back to a rename onto a name that is free now.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    if (lstat(target.c_str(), &info) == 0) continue;
    return rename(path.c_str(), target.c_str()) == 0;
  }
  return false;
}

}  // namespace xml_file_io

}  // namespace foundation
