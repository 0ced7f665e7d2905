/*
 * Wraps a POSIX file descriptor and turns failed system calls into CFileException carrying the
 * path. Open or Attach gives the object a descriptor, which it then owns until Close, Detach or
 * the destructor. Reads, writes and seeks share the descriptor's one file position.
 */
#include "sondrix/engine/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "sondrix/engine/Exceptions.h"

namespace sondrix::engine {

CFile::~CFile() {
  if (m_fd >= 0) ::close(m_fd);
}

// Must be called straight after the failing call, before anything else can change errno.
void CFile::ThrowErrno() const {
  throw CFileException::FromErrno(errno, m_path);
}

void CFile::Open(const std::string& path, unsigned flags) {
  Close();
  int oflags = O_CLOEXEC;
  // The low two bits select the access mode, and anything but the two writing modes opens
  // read-only. O_CLOEXEC above keeps the descriptor out of programs started with exec.
  switch (flags & 0x3) {
    case modeWrite: oflags |= O_WRONLY; break;
    case modeReadWrite: oflags |= O_RDWR; break;
    default: oflags |= O_RDONLY; break;
  }
  if (flags & modeCreate) oflags |= O_CREAT | O_TRUNC;
  // Set before the open so that a failure names this file.
  m_path = path;
  // New files hold audio that may be personal (recordings): the owner's only.
  const int fd = ::open(path.c_str(), oflags, 0600);
  if (fd < 0) ThrowErrno();
  m_fd = fd;
}

void CFile::Attach(int fd, const std::string& name) {
  Close();
  m_fd = fd;
  m_path = name;
}

// Hands the descriptor to the caller, who must now close it.
int CFile::Detach() {
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

void CFile::Close() {
  if (m_fd >= 0) {
    const int fd = m_fd;
    m_fd = -1;
    ::close(fd);
  }
}

// Loops because read may deliver less than asked. A result below count therefore means the file
// ended, not an error.
uint64_t CFile::Read(void* buffer, uint64_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  uint64_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(m_fd, out + done, static_cast<size_t>(count - done));
    if (n < 0) {
      // A signal interrupted the call before any data moved, so it is simply repeated.
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, uint64_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  uint64_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_fd, in + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    done += static_cast<uint64_t>(n);
  }
}

uint64_t CFile::Seek(int64_t offset, SeekPosition from) {
  const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
  const off_t pos = ::lseek(m_fd, offset, whence);
  if (pos < 0) ThrowErrno();
  return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetPosition() const {
  const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
  if (pos < 0) ThrowErrno();
  return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetLength() const {
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) ThrowErrno();
  return static_cast<uint64_t>(st.st_size);
}

void CFile::Flush() {
  // fsync answers EINVAL for descriptors that can't be synchronised, such as pipes; that doesn't
  // count as a failure.
  if (::fsync(m_fd) != 0 && errno != EINVAL) ThrowErrno();
}

}  // namespace sondrix::engine
