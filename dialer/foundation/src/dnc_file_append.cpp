// Adding one number to the Do-Not-Call file: the file is copied beside itself with the line
// appended (in the file's own encoding, which the text file class works out) and the copy takes
// the file's place in one rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/utf16_file.h"

namespace foundation {

namespace {

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw CFileException(path, errno);
    done += static_cast<size_t>(n);
  }
}

// The file's bytes and permissions; an absent file has none and is owner-only.
struct Existing {
  std::string bytes;
  mode_t mode = 0600;
};

Existing ReadExisting(const std::string& path) {
  Existing existing;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return existing;
    throw CFileException(path, errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0) existing.mode = info.st_mode & 07777;
  std::vector<char> block(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw CFileException(path, error);
    }
    if (n == 0) break;
    existing.bytes.append(block.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return existing;
}

// A temporary file beside `target`; removed again unless Commit renamed it over the target.
class Replacement {
 public:
  explicit Replacement(const std::string& target) : target_(target) {
    const std::filesystem::path where(target);
    const std::string folder = where.has_parent_path() ? where.parent_path().string() : ".";
    std::string pattern = folder + "/." + where.filename().string() + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) throw CFileException(target, errno);
    path_ = pattern;
  }
  ~Replacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  void Commit() {
    if (::fsync(fd_) != 0) throw CFileException(path_, errno);
    if (::rename(path_.c_str(), target_.c_str()) != 0) throw CFileException(target_, errno);
    committed_ = true;
  }

 private:
  std::string target_;
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

void AppendNumberToDncFile(const std::string& path, const std::string& number, bool startAnew) {
  std::error_code ignored;
  std::string target = path;
  if (std::filesystem::is_symlink(path, ignored)) {
    const auto resolved = std::filesystem::canonical(path, ignored);
    if (!resolved.empty()) target = resolved.string();
  }
  Existing existing = startAnew ? Existing{} : ReadExisting(target);
  if (startAnew) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) existing.mode = info.st_mode & 07777;
  }
  Replacement replacement(target);
  if (::fchmod(replacement.fd(), existing.mode) != 0) throw CFileException(target, errno);
  WriteAll(replacement.fd(), existing.bytes, replacement.path());
  {
    CUTF16File copy(replacement.path(),
                    CUTF16File::modeReadWrite | CUTF16File::modeNoTruncate | CUTF16File::typeText);
    copy.AppendLine(number);
  }
  replacement.Commit();
}

}  // namespace foundation
