/*
 * Checks a library file before use: its version against a required minimum, and who is able to
 * change it on disk. The two checks are independent of each other, and both fill the caller's
 * message only when they refuse the file.
 */
#include "sondrix/LibraryCheck.h"

#include "sondrix/engine/FileInfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace sondrix {

namespace {

// Replaces only the first "%1" and returns a text without one unchanged.
std::string Replace1(std::string text, const std::string& arg) {
  const size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, arg);
  return text;
}

// Owned by the user or root, and nobody else may write it (a sticky folder such as /tmp still
// lets others replace what they own there, so it does not count as safe).
bool OwnedAndLocked(const struct stat& st) {
  const bool owner = st.st_uid == ::geteuid() || st.st_uid == 0;
  return owner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string FormatLibraryVersion(uint32_t low, uint32_t high) {
  char text[64];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", high >> 16, high & 0xFFFF, low >> 16,
                low & 0xFFFF);
  return text;
}

VersionCheck CheckLibraryVersion(const std::string& path, uint32_t low, uint32_t high,
                                 std::string& message) {
  engine::VS_FIXEDFILEINFO info;
  if (!engine::GetFixedFileInfo(path.c_str(), info)) {
    message = Replace1("Can't get version from '%1'.", path);
    return VersionCheck::NoVersion;
  }
  const uint32_t fileHigh = info.dwFileVersionMS;
  const uint32_t fileLow = info.dwFileVersionLS;
  if (fileHigh > high || (fileHigh == high && fileLow >= low)) return VersionCheck::Accepted;
  message = Replace1("'%1' version %2 is too old.", path);
  const size_t at = message.find("%2");
  if (at != std::string::npos) message.replace(at, 2, FormatLibraryVersion(fileLow, fileHigh));
  return VersionCheck::TooOld;
}

bool IsTrustedLibraryFile(const std::string& path, std::string& message) {
  char resolved[PATH_MAX];
  struct stat st;
  // realpath follows symbolic links, so owner and mode are read from the file the path finally
  // leads to. The order matters: resolved and st hold usable values only after the calls before
  // them succeeded.
  bool trusted = ::realpath(path.c_str(), resolved) && ::stat(resolved, &st) == 0 &&
                 S_ISREG(st.st_mode) && OwnedAndLocked(st);
  if (trusted) {
    std::string folder(resolved);
    // Keeps the closing slash, so a file directly in the root folder gives "/" and not an empty
    // path. The folder is tested too because whoever may write in it can put another file in place
    // of this one.
    folder.erase(folder.find_last_of('/') + 1);
    struct stat dir;
    trusted = ::stat(folder.c_str(), &dir) == 0 && OwnedAndLocked(dir);
  }
  if (!trusted) message = Replace1("'%1' can be changed by another user and is not loaded.", path);
  return trusted;
}

}  // namespace sondrix
