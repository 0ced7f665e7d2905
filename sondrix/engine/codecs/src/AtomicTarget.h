// A file that replaces its target only when it was written completely: the writer works on a
// temporary file beside the target, Commit renames it over the target, and a file that was
// never committed is removed.
//
// The temporary file is created at once, exclusively, under a random name and readable by the
// owner only, so that nobody can place a file or a symbolic link under its name beforehand (the
// target's folder may be shared) and a new file is not readable by others.
#pragma once

#include <string>

namespace sondrix::engine {

class CAtomicTarget {
 public:
  // Creates the temporary file in the folder of `target` (of the file it links to, for a
  // symbolic link). Throws CFileException when it cannot be created.
  explicit CAtomicTarget(std::string target);
  CAtomicTarget(const CAtomicTarget&) = delete;
  CAtomicTarget& operator=(const CAtomicTarget&) = delete;
  ~CAtomicTarget();

  const std::string& GetTempPath() const { return m_temp; }
  // The file replaced: the one a symbolic link names.
  const std::string& GetTargetPath() const { return m_target; }
  // Hands the open descriptor of the temporary file to the writer, who closes it; -1 after the
  // first call.
  int ReleaseDescriptor();
  // Gives the written file the target's permissions (when the target exists; a new file stays
  // the owner's only) and renames it over the target. Throws CFileException when the rename
  // fails.
  void Commit();

 private:
  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
  bool m_committed = false;
};

}  // namespace sondrix::engine
