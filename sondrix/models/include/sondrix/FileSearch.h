// The walk behind the file search dialog, without a display. It runs on a worker thread and
// calls OnFile for every entry; the user-interface thread may set the cancel flag at any time
// and the update flag whenever it wants to show the next path (ShowPath then receives it).
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace sondrix {

class CFileSearch {
 public:
  virtual ~CFileSearch() = default;

  // Walks `folder`, or every local disk when it is empty (see LocalFileSystems.h); false when it
  // was stopped by OnFile or by the cancel flag.
  bool Search(const std::string& folder);
  // Walks one folder; with `stayOnFileSystem` it does not enter what is mounted below it.
  bool SearchFolder(const std::string& folder, bool stayOnFileSystem = false);
  // Walks each of these mount points without leaving its file system.
  bool SearchMountPoints(const std::vector<std::string>& mountPoints);

  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_update{false};

 protected:
  // True: go on; false: stop (the entry sought was found, or the user gave up).
  virtual bool OnFile(const std::string& path) = 0;
  // The path being examined, offered while the update flag is set (the flag is then cleared).
  virtual void ShowPath(const std::string& path) { (void)path; }
};

}  // namespace sondrix
