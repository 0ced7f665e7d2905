// The checks the missing-library dialog and the MP3 export make before a library file the user
// supplied is loaded: its version, and that nobody but its owner (the user or root) can change it.
#pragma once

#include <cstdint>
#include <string>

namespace sondrix {

// "major.minor.build.revision" of a version's two halves (high = major << 16 | minor).
std::string FormatLibraryVersion(uint32_t low, uint32_t high);

enum class VersionCheck { Accepted, NoVersion, TooOld };
// Compares the version carried by the library file at `path` with the minimum; `message` gets
// the text to show when it is refused.
VersionCheck CheckLibraryVersion(const std::string& path, uint32_t low, uint32_t high,
                                 std::string& message);

// True when the file (after following its links) is a regular file owned by the user or root
// that neither its group nor others may write, in a folder that only its owner (the user or
// root) may change. A library anybody else can replace would run their code in the editor.
bool IsTrustedLibraryFile(const std::string& path, std::string& message);

}  // namespace sondrix
