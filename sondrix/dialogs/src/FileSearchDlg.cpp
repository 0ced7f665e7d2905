/*
 * Runs a file search on a worker thread while a modal dialog shows its progress. The worker calls
 * Search() and then posts UWM_SEARCH_DONE, on which the dialog joins the thread and closes. Paths
 * travel through m_pendingPath under m_pathLock, with a posted message as the signal, so the
 * status control is written in WindowProc().
 */
#include "sondrix/FileSearchDlg.h"

#include "sondrix/DialogResources.h"
#include "sondrix/WindowMessages.h"

#include "ui/ddx.h"

namespace sondrix {

CFileSearchDlg::CFileSearchDlg(const std::string& folder, CWnd* pParent)
    : CDialog(IDD_FILE_SEARCH, pParent), m_folder(folder) {
  RegisterDialogResources();
}

CFileSearchDlg::~CFileSearchDlg() {
  // The flag comes before the join so that a search still running can end early. Destroying a
  // joinable std::thread would terminate the program.
  m_cancel = true;
  if (m_worker.joinable()) m_worker.join();
}

void CFileSearchDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FILE_SEARCH_STATUS, m_status);
}

BOOL CFileSearchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_cancel = false;
  m_update = true;
  const HWND dialog = GetSafeHwnd();
  m_worker = std::thread([this, dialog] {
    Search(m_folder);
    ui::port::Post(dialog, UWM_SEARCH_DONE, 0, 0);
  });
  SetTimer(TIMER_ID, TIMER_PERIOD);
  return TRUE;
}

void CFileSearchDlg::ShowPath(const std::string& path) {
  // The path waits in the dialog; a message that arrives after the dialog has gone costs nothing.
  {
    std::lock_guard<std::mutex> lock(m_pathLock);
    m_pendingPath = path;
  }
  ui::port::Post(GetSafeHwnd(), UWM_SEARCH_PATH, 0, 0);
}

void CFileSearchDlg::OnCancel() {
  m_cancel = true;  // the dialog stays until the worker has finished the entry it examines
}

void CFileSearchDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == TIMER_ID) m_update = true;
  CDialog::OnTimer(nIDEvent);
}

void CFileSearchDlg::OnDestroy() {
  CDialog::OnDestroy();
  KillTimer(TIMER_ID);
}

LRESULT CFileSearchDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case UWM_SEARCH_DONE:
      if (m_worker.joinable()) m_worker.join();
      // A cancel that arrives before this message is handled still gives IDCANCEL, even if the
      // search has finished.
      EndDialog(m_cancel ? IDCANCEL : IDOK);
      return 0;
    case UWM_SEARCH_PATH: {
      std::string path;
      {
        std::lock_guard<std::mutex> lock(m_pathLock);
        // Swapping empties the pending path. If A and B are stored before the first message is
        // handled, that message shows B and the second finds nothing to do.
        path.swap(m_pendingPath);
      }
      if (!path.empty()) m_status.SetWindowText(path);
      return 0;
    }
    default: return CDialog::WindowProc(message, wParam, lParam);
  }
}

}  // namespace sondrix
