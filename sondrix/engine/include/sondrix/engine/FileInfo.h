// Version information of a module file.
#pragma once

#include <cstdint>

namespace sondrix::engine {

// The fixed version record: thirteen 32-bit words.
struct VS_FIXEDFILEINFO {
  uint32_t dwSignature;      // 0xFEEF04BD
  uint32_t dwStrucVersion;   // 0x00010000
  uint32_t dwFileVersionMS;  // major << 16 | minor
  uint32_t dwFileVersionLS;  // patch << 16 | build
  uint32_t dwProductVersionMS;
  uint32_t dwProductVersionLS;
  uint32_t dwFileFlagsMask;
  uint32_t dwFileFlags;
  uint32_t dwFileOS;
  uint32_t dwFileType;
  uint32_t dwFileSubtype;
  uint32_t dwFileDateMS;
  uint32_t dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// Fills `info` (zeroed first) with the version of the module at `path` (null: the running
// program). Shared libraries carry their version in their real file name, as in
// "libmp3lame.so.0.0.0" reached through any symbolic link: "A.B.C[.D]" after ".so." gives file
// and product version A.B and C.D. False, with an all-zero record, when the file does not exist
// or its name carries no version.
bool GetFixedFileInfo(const char* path, VS_FIXEDFILEINFO& info);

}  // namespace sondrix::engine
