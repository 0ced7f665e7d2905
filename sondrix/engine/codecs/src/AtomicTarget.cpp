#include "AtomicTarget.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "sondrix/engine/Exceptions.h"

namespace sondrix::engine {

namespace {
// A symbolic link is replaced through the file it points to.
std::string ResolveTarget(const std::string& target) {
  char resolved[PATH_MAX];
  return ::realpath(target.c_str(), resolved) ? std::string(resolved) : target;
}
}  // namespace

CAtomicTarget::CAtomicTarget(std::string target) : m_target(ResolveTarget(target)) {
  const size_t slash = m_target.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
  // A hidden name, so that a half-written file does not show in the folder's listings.
  std::string pattern = folder + "." + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkostemp creates with O_EXCL (an existing name or link is never opened) and mode 0600.
  m_fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (m_fd < 0) throw CFileException::FromErrno(errno, target);
  m_temp = name.data();
}

CAtomicTarget::~CAtomicTarget() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_committed) ::unlink(m_temp.c_str());
}

int CAtomicTarget::ReleaseDescriptor() {
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

void CAtomicTarget::Commit() {
  struct stat st {};
  if (::stat(m_target.c_str(), &st) == 0) ::chmod(m_temp.c_str(), st.st_mode & 07777);
  if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
    throw CFileException::FromErrno(errno, m_target);
  m_committed = true;
}

}  // namespace sondrix::engine
