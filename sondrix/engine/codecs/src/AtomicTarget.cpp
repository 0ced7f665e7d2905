#include "AtomicTarget.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "engine/Exceptions.h"

namespace {
// A symbolic link is replaced through the file it points to.
std::string ResolveTarget(const std::string& target) {
  char resolved[PATH_MAX];
  return ::realpath(target.c_str(), resolved) ? std::string(resolved) : target;
}
}  // namespace

CAtomicTarget::CAtomicTarget(std::string target) : m_target(ResolveTarget(target)) {
  static std::atomic<unsigned> counter{0};
  m_temp = m_target + ".part" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

CAtomicTarget::~CAtomicTarget() {
  if (!m_committed) ::unlink(m_temp.c_str());
}

void CAtomicTarget::Commit() {
  struct stat st {};
  if (::stat(m_target.c_str(), &st) == 0) ::chmod(m_temp.c_str(), st.st_mode & 07777);
  if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
    throw CFileException::FromErrno(errno, m_target);
  m_committed = true;
}
