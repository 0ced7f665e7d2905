// A file that replaces its target only when it was written completely: the writer works on a
// temporary name beside the target, Commit renames it over the target, and a file that was
// never committed is removed.
#pragma once

#include <string>

class CAtomicTarget {
 public:
  explicit CAtomicTarget(std::string target);
  CAtomicTarget(const CAtomicTarget&) = delete;
  CAtomicTarget& operator=(const CAtomicTarget&) = delete;
  ~CAtomicTarget();

  // The name to write to.
  const std::string& GetTempPath() const { return m_temp; }
  // Gives the written file the target's permissions (when the target exists) and renames it
  // over the target. Throws CFileException when the rename fails.
  void Commit();

 private:
  std::string m_target;
  std::string m_temp;
  bool m_committed = false;
};
