/*
 * Finds the folder the running program lies in, through the /proc/self/exe link, and returns its
 * path or an error code.
 */
#include "stalvin/own_folder.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

namespace stalvin {

OwnFolder ReadOwnFolder() {
  OwnFolder result;
  char buffer[2048];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink cuts a long target short without an error, so a full buffer of 2047 bytes counts as
  // too long.
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer - 1)) {
    result.error = n < 0 ? errno : ENAMETOOLONG;
    return result;
  }
  std::string path(buffer, static_cast<size_t>(n));
  // Keeps the trailing '/', so that file names can be appended directly: "/opt/tarvix/stalvin"
  // gives "/opt/tarvix/".
  result.path = path.substr(0, path.rfind('/') + 1);
  return result;
}

}  // namespace stalvin
