/*
 * Asks the user to locate a library that the program needs, by searching folders, browsing to a
 * file or opening a download page. A candidate from the search or the browser must pass
 * CheckVersion before its path reaches m_path and the dialog ends with IDOK. The search walks the
 * disk away from the dialog's thread, so it sends each file with a matching name to its window,
 * whose handler runs the checks and asks the user.
 */
#include "sondrix/MissingLibraryDlg.h"

#include "sondrix/DialogResources.h"
#include "sondrix/Hyperlink.h"
#include "sondrix/LibraryCheck.h"
#include "sondrix/WindowMessages.h"

#include "ui/common_dialogs.h"
#include "ui/ddx.h"
#include "ui/msgbox.h"

#include <strings.h>

namespace sondrix {

CMissingLibraryDlg::CMissingLibraryDlg(const std::string& description, const std::string& fileName,
                                       uint32_t minVersionLow, uint32_t minVersionHigh,
                                       const std::string& downloadUrl, CWnd* pParent)
    : CDialog(IDD_MISSING_LIBRARY, pParent),
      m_fileName(fileName),
      m_platform(std::to_string(sizeof(void*) * 8) + "-bit"),
      m_description(description),
      m_downloadUrl(downloadUrl),
      m_minVersionHigh(minVersionHigh),
      m_minVersionLow(minVersionLow) {
  RegisterDialogResources();
  MapCommand(IDC_MISSING_SEARCH, &CMissingLibraryDlg::OnSearch);
  MapCommand(IDC_MISSING_BROWSE, &CMissingLibraryDlg::OnBrowse);
  MapCommand(IDC_MISSING_DOWNLOAD, &CMissingLibraryDlg::OnDownload);
}

std::string CMissingLibraryDlg::FormatVersion(uint32_t low, uint32_t high) {
  return FormatLibraryVersion(low, high);
}

bool CMissingLibraryDlg::CheckVersion(const std::string& path, uint32_t low, uint32_t high) {
  std::string message;
  // The second check runs only after the version was accepted, so the message shown belongs to the
  // first check that failed.
  if (CheckLibraryVersion(path, low, high, message) != VersionCheck::Accepted ||
      !IsTrustedLibraryFile(path, message)) {
    AfxMessageBox(message);
    return false;
  }
  return true;
}

void CMissingLibraryDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MISSING_FILE_NAME, m_fileName);
  DDX_Text(pDX, IDC_MISSING_PLATFORM, m_platform);
  DDX_Text(pDX, IDC_MISSING_MIN_VERSION, m_minVersion);
  DDX_Text(pDX, IDC_MISSING_DESCRIPTION, m_description);
}

BOOL CMissingLibraryDlg::OnInitDialog() {
  // The text must be ready before the base call, which copies it to the control through
  // DoDataExchange.
  m_minVersion = FormatVersion(m_minVersionLow, m_minVersionHigh);
  return CDialog::OnInitDialog();
}

// On a refusal the dialog stays open and m_path keeps its value, so the user can try another file.
bool CMissingLibraryDlg::Accept(const std::string& path) {
  if (!CheckVersion(path, m_minVersionLow, m_minVersionHigh)) return false;
  m_path = path;
  EndDialog(IDOK);
  return true;
}

void CMissingLibraryDlg::OnSearch() {
  CMyFileSearchDlg search(m_fileName, m_minVersionLow, m_minVersionHigh, m_searchFolder, this);
  search.DoModal();
  if (search.m_foundPath.empty()) {
    AfxMessageBox("Library not found.");
    return;
  }
  // No second check is needed here: the search sets m_foundPath only after CheckVersion has
  // passed.
  m_path = search.m_foundPath;
  EndDialog(IDOK);
}

void CMissingLibraryDlg::OnBrowse() {
  CFileDialog dialog(TRUE, ".so", m_fileName, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "Libraries (*.so*)|*.so*||", this);
  if (dialog.DoModal() == IDOK) Accept(dialog.GetPathName());
}

void CMissingLibraryDlg::OnDownload() {
  CHyperlink::GotoUrl(m_downloadUrl);  // opens the page in the browser; nothing is downloaded
}

CMissingLibraryDlg::CMyFileSearchDlg::CMyFileSearchDlg(const std::string& target, uint32_t low,
                                                       uint32_t high, const std::string& folder,
                                                       CWnd* pParent)
    : CFileSearchDlg(folder, pParent),
      m_target(target),
      m_minVersionLow(low),
      m_minVersionHigh(high) {}

// Returns true to go on with the walk and false to stop it. The name is compared without regard to
// case. If the path has no slash, npos + 1 wraps to 0 and the whole path is the name.
bool CMissingLibraryDlg::CMyFileSearchDlg::OnFile(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (::strcasecmp(name.c_str(), m_target.c_str()) != 0) return true;
  // The checks and the question need the user: the dialog's thread asks while the walk waits.
  return ui::port::Send(GetSafeHwnd(), UWM_SEARCH_ASK, reinterpret_cast<WPARAM>(&path), 0) != 0;
}

// The walk waits in Send, so the string behind wParam stays alive during the call. A failed check
// or a No returns TRUE and the search continues; Yes records the path and stops it; Cancel stops
// it with no path recorded.
LRESULT CMissingLibraryDlg::CMyFileSearchDlg::WindowProc(UINT message, WPARAM wParam,
                                                         LPARAM lParam) {
  if (message != UWM_SEARCH_ASK) return CFileSearchDlg::WindowProc(message, wParam, lParam);
  const std::string& path = *reinterpret_cast<const std::string*>(wParam);
  if (!CheckVersion(path, m_minVersionLow, m_minVersionHigh)) return TRUE;
  switch (AfxMessageBox("OK to use '" + path + "'?", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: m_foundPath = path; return FALSE;
    case IDNO: return TRUE;
    default: return FALSE;
  }
}

}  // namespace sondrix
