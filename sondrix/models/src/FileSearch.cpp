/*
 * Walks one folder, or the local disks when no folder is given, and hands the paths it finds to
 * OnFile. A false result means the search was stopped, by OnFile or by m_cancel, and it travels up
 * through SearchMountPoints so that no further disk is begun.
 */
#include "sondrix/FileSearch.h"

#include "sondrix/LocalFileSystems.h"
#include "sondrix/RecursiveFileFind.h"

namespace sondrix {

bool CFileSearch::Search(const std::string& folder) {
  if (!folder.empty()) return SearchFolder(folder);
  return SearchMountPoints(LocalDiskMountPoints());
}

bool CFileSearch::SearchMountPoints(const std::vector<std::string>& mountPoints) {
  for (const std::string& point : mountPoints)
    if (!SearchFolder(point, true)) return false;
  return true;
}

bool CFileSearch::SearchFolder(const std::string& folder, bool stayOnFileSystem) {
  CRecursiveFileFind find;
  // A folder that cannot be searched counts as finished, not as a stop, so the remaining mount
  // points still get their turn.
  if (!find.FindFile(folder, stayOnFileSystem)) return true;
  std::string path;
  while (find.FindNext(path)) {
    if (!OnFile(path) || m_cancel) return false;
    // The exchange takes the request and clears it in one step, so one request shows one path and
    // a request set meanwhile by another thread is not lost.
    if (m_update.exchange(false)) ShowPath(path);
  }
  return true;
}

}  // namespace sondrix
