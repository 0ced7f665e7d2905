// File helpers of XmlDocument: whole-file read, atomic replace and moving a broken file aside.
#pragma once

#include <string>

namespace foundation {

namespace xml_file_io {

enum class ReadResult {
  kRead,
  kMissing,     // nothing at the path: the only case in which a new file may take its place
  kUnreadable,  // something is there but could not be read (permission, I/O error, a folder...)
};

// Reads the whole file.
ReadResult ReadWholeFile(const std::string& path, std::string& contents);

// Writes the bytes to a temporary file in the target's folder (created with `mode`), flushes it
// to disk and renames it over the target. On any failure the target is left as it was and the
// temporary file is removed. The temporary file is locked while it exists, so that
// RemoveStaleTemporaries can tell the ones of a writer that died from those being written.
bool WriteFileAtomically(const std::string& path, const std::string& contents, unsigned mode);

// Removes the temporary files of the path (".<name>.XXXXXX" beside it) that no live writer holds:
// what a writer killed during a save leaves behind (it may hold the file's passwords).
void RemoveStaleTemporaries(const std::string& path);

// Renames the file to "<path>.corrupt-YYYYMMDD-HHMMSS" (with a counter when that name is taken).
// True when the file was moved or is no longer there.
bool MoveFileAside(const std::string& path);

}  // namespace xml_file_io

}  // namespace foundation
