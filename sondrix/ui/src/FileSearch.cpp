#include "sondrix/FileSearch.h"

#include "sondrix/RecursiveFileFind.h"

namespace sondrix {

bool CFileSearch::Search(const std::string& folder) {
  // Without a folder the whole file system is searched: on this platform every drive hangs
  // below the root.
  return SearchFolder(folder.empty() ? std::string("/") : folder);
}

bool CFileSearch::SearchFolder(const std::string& folder) {
  CRecursiveFileFind find;
  if (!find.FindFile(folder)) return true;
  std::string path;
  while (find.FindNext(path)) {
    if (!OnFile(path) || m_cancel) return false;
    if (m_update.exchange(false)) ShowPath(path);
  }
  return true;
}

}  // namespace sondrix
