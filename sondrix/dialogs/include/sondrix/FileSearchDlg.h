// The file search dialog: walks a folder tree (or the whole file system) on a worker thread and
// calls OnFile for every entry, while the dialog shows the path being examined at most twice a
// second and offers Cancel. It ends with IDOK when the walk ended by itself or OnFile stopped
// it, with IDCANCEL after Cancel; it closes only once the worker has finished.
#pragma once

#include "sondrix/FileSearch.h"

#include "ui/controls.h"
#include "ui/dialog.h"

#include <mutex>
#include <thread>

namespace sondrix {

class CFileSearchDlg : public CDialog, public CFileSearch {
 public:
  enum { IDC_FILE_SEARCH_STATUS = 1028 };
  enum { TIMER_ID = 1789, TIMER_PERIOD = 500 };

  // `folder` empty: the whole file system.
  explicit CFileSearchDlg(const std::string& folder = {}, CWnd* pParent = nullptr);
  ~CFileSearchDlg() override;

  std::string m_folder;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowPath(const std::string& path) override;

  CStatic m_status;

 private:
  std::thread m_worker;
  std::mutex m_pathLock;
  std::string m_pendingPath;
};

}  // namespace sondrix
