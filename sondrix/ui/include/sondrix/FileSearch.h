// The walk behind the file search dialog, without a display. It runs on a worker thread and
// calls OnFile for every entry; the user-interface thread may set the cancel flag at any time
// and the update flag whenever it wants to show the next path (ShowPath then receives it).
#pragma once

#include <atomic>
#include <string>

namespace sondrix {

class CFileSearch {
 public:
  virtual ~CFileSearch() = default;

  // Walks `folder`, or the whole file system when it is empty; false when it was stopped by
  // OnFile or by the cancel flag.
  bool Search(const std::string& folder);
  bool SearchFolder(const std::string& folder);

  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_update{false};

 protected:
  // True: go on; false: stop (the entry sought was found, or the user gave up).
  virtual bool OnFile(const std::string& path) = 0;
  // The path being examined, offered while the update flag is set (the flag is then cleared).
  virtual void ShowPath(const std::string& path) { (void)path; }
};

}  // namespace sondrix
