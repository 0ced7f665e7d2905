// A file written whole or not at all: the writer writes to TempPath(), a hidden temporary beside
// the target (".<name>.XXXXXX", owner-only, locked while it lives), and Commit renames it over
// the target. A writer that fails or is killed part-way leaves the target as it was; its
// temporary goes with the object, or at the next write to the same target when the writer died.
#pragma once

#include <string>

namespace foundation {

class ReplacingFile {
 public:
  // Makes the temporary, after removing the ones of writers that died; throws CFileException.
  explicit ReplacingFile(const std::string& target);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  const std::string& TempPath() const { return temp_; }
  // Puts the written temporary in the target's place (a target that exists passes its
  // permissions on); throws CFileException.
  void Commit();

 private:
  std::string target_;
  std::string temp_;
  int lock_ = -1;  // the temporary's descriptor, holding its lock
  bool committed_ = false;
};

}  // namespace foundation
