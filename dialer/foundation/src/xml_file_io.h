// File helpers of XmlDocument: whole-file read, atomic replace and moving a broken file aside.
#pragma once

#include <string>

namespace foundation {

namespace xml_file_io {

// Reads the whole file. False when it cannot be opened or read (the caller treats it as missing).
bool ReadWholeFile(const std::string& path, std::string& contents);

// Writes the bytes to a temporary file in the target's folder (created with `mode`), flushes it
// to disk and renames it over the target. On any failure the target is left as it was and the
// temporary file is removed.
bool WriteFileAtomically(const std::string& path, const std::string& contents, unsigned mode);

// Renames the file to "<path>.corrupt-YYYYMMDD-HHMMSS" (with a counter when that name is taken).
// True when the file was moved or is no longer there.
bool MoveFileAside(const std::string& path);

}  // namespace xml_file_io

}  // namespace foundation
