// A depth-first walk over a folder tree: every entry is handed out once, the files of a folder
// before the folder itself. The walk never follows a symbolic link (a link is handed out like a
// file), never enters /proc, /sys or /dev, and hands out a folder that would lie deeper than
// MAX_LEVELS without entering it, then goes on with the rest of the tree. Asked to stay on one
// file system, it hands out the folders other file systems are mounted on without entering them.
#pragma once

#include <dirent.h>

#include <string>
#include <vector>

namespace sondrix {

class CRecursiveFileFind {
 public:
  // Levels of open folders, the root being level 0.
  static constexpr int MAX_LEVELS = 100;

  CRecursiveFileFind() = default;
  CRecursiveFileFind(const CRecursiveFileFind&) = delete;
  CRecursiveFileFind& operator=(const CRecursiveFileFind&) = delete;
  ~CRecursiveFileFind();

  // Starts the walk at `folder`; false when it cannot be opened as a folder.
  bool FindFile(const std::string& folder, bool stayOnFileSystem = false);
  // The next entry's full path; false when the walk is over (the root itself is not handed out).
  bool FindNext(std::string& path);
  // The level of the entry handed out last (1 = an entry of the root).
  int GetDepth() const { return m_depth; }
  // Folders the walk never enters.
  static bool IsSystemFolder(const std::string& path);

 private:
  struct Level {
    DIR* dir;
    std::string path;
  };
  void Close();

  std::vector<Level> m_levels;
  int m_depth = 0;
  bool m_stayOnFileSystem = false;
  unsigned long m_device = 0;  // the root's file system
};

}  // namespace sondrix
