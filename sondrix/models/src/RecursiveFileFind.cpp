#include "sondrix/RecursiveFileFind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace sondrix {

namespace {

std::string Join(const std::string& folder, const char* name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool IsFolderEntry(DIR* parent, const dirent* entry) {
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_UNKNOWN) return false;  // links included: they are never entered
  struct stat st;
  return ::fstatat(::dirfd(parent), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(st.st_mode);
}

}  // namespace

CRecursiveFileFind::~CRecursiveFileFind() {
  Close();
}

void CRecursiveFileFind::Close() {
  for (Level& level : m_levels) ::closedir(level.dir);
  m_levels.clear();
}

bool CRecursiveFileFind::IsSystemFolder(const std::string& path) {
  return path == "/proc" || path == "/sys" || path == "/dev";
}

bool CRecursiveFileFind::FindFile(const std::string& folder, bool stayOnFileSystem) {
  Close();
  if (IsSystemFolder(folder)) return false;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  m_stayOnFileSystem = stayOnFileSystem && ::fstat(fd, &st) == 0;
  m_device = m_stayOnFileSystem ? st.st_dev : 0;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  m_levels.push_back({dir, folder});
  return true;
}

bool CRecursiveFileFind::FindNext(std::string& path) {
  while (!m_levels.empty()) {
    Level& top = m_levels.back();
    const dirent* entry = ::readdir(top.dir);
    if (!entry) {
      // A finished folder is handed out after its contents; the root is not handed out.
      ::closedir(top.dir);
      path = top.path;
      m_levels.pop_back();
      if (m_levels.empty()) return false;
      m_depth = static_cast<int>(m_levels.size());
      return true;
    }
    if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
    const std::string full = Join(top.path, entry->d_name);
    m_depth = static_cast<int>(m_levels.size());
    // Files, links, system folders and folders too deep to enter are handed out as they are.
    if (!IsFolderEntry(top.dir, entry) || IsSystemFolder(full) ||
        static_cast<int>(m_levels.size()) >= MAX_LEVELS) {
      path = full;
      return true;
    }
    // O_NOFOLLOW: a folder replaced by a link since it was listed is not entered either.
    const int fd =
        ::openat(::dirfd(top.dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && m_stayOnFileSystem && (::fstat(fd, &st) != 0 || st.st_dev != m_device)) {
      ::close(fd);
      path = full;  // another file system's mount point
      return true;
    }
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
      if (fd >= 0) ::close(fd);
      path = full;  // an unreadable folder is still an entry
      return true;
    }
    m_levels.push_back({dir, full});
  }
  return false;
}

}  // namespace sondrix
