/*
 * Reads a version out of a shared library's file name and packs it into a Windows-style version
 * record. Links are resolved first, so a short link name leads to the full version; a null path
 * means the running program.
 */
#include "sondrix/engine/FileInfo.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace sondrix::engine {

bool GetFixedFileInfo(const char* path, VS_FIXEDFILEINFO& info) {
  std::memset(&info, 0, sizeof info);
  char resolved[PATH_MAX];
  if (!::realpath(path ? path : "/proc/self/exe", resolved)) return false;
  std::string name(resolved);
  name = name.substr(name.find_last_of('/') + 1);
  const size_t so = name.rfind(".so.");
  if (so == std::string::npos) return false;
  std::vector<uint32_t> parts;
  const char* p = name.c_str() + so + 4;
  while (*p) {
    char* endp = nullptr;
    const unsigned long value = std::strtoul(p, &endp, 10);
    if (endp == p || value > 0xFFFF || (*endp && *endp != '.')) return false;
    parts.push_back(static_cast<uint32_t>(value));
    p = *endp ? endp + 1 : endp;
  }
  // One to four numbers are accepted, and absent ones become zero.
  if (parts.empty() || parts.size() > 4) return false;
  parts.resize(4, 0);
  info.dwSignature = 0xFEEF04BD;
  info.dwStrucVersion = 0x00010000;
  // Two 16-bit numbers share a word: ".so.1.2.3" gives 0x00010002 here and 0x00030000 below.
  info.dwFileVersionMS = info.dwProductVersionMS = parts[0] << 16 | parts[1];
  info.dwFileVersionLS = info.dwProductVersionLS = parts[2] << 16 | parts[3];
  return true;
}

}  // namespace sondrix::engine
