// The missing-library dialog: says which library is missing and lets the user search the
// computer for it, browse for it, or open its project page. A file is accepted only when its
// version is at least the minimum and nobody but its owner can change it; the dialog then ends
// with OK and GetPath answers the file.
#pragma once

#include "sondrix/FileSearchDlg.h"

#include "ui/dialog.h"

#include <cstdint>
#include <string>

namespace sondrix {

class CMissingLibraryDlg : public CDialog {
 public:
  enum {
    IDC_MISSING_BROWSE = 1045,
    IDC_MISSING_DESCRIPTION = 1046,
    IDC_MISSING_DOWNLOAD = 1047,
    IDC_MISSING_FILE_NAME = 1048,
    IDC_MISSING_MIN_VERSION = 1049,
    IDC_MISSING_PLATFORM = 1050,
    IDC_MISSING_SEARCH = 1051,
  };

  CMissingLibraryDlg(const std::string& description, const std::string& fileName,
                     uint32_t minVersionLow, uint32_t minVersionHigh,
                     const std::string& downloadUrl, CWnd* pParent = nullptr);
  const std::string& GetPath() const { return m_path; }

  static std::string FormatVersion(uint32_t low, uint32_t high);
  // Shows why a file is refused (no version, too old, changeable by others); true to accept it.
  static bool CheckVersion(const std::string& path, uint32_t low, uint32_t high);
  // Takes a found or chosen file when CheckVersion accepts it, ending the dialog with OK.
  bool Accept(const std::string& path);

  // The search for the library's file: a file of the target name (any case) and version; each
  // candidate is offered to the user, who may take it, skip it or stop.
  class CMyFileSearchDlg : public CFileSearchDlg {
   public:
    CMyFileSearchDlg(const std::string& target, uint32_t low, uint32_t high,
                     const std::string& folder = {}, CWnd* pParent = nullptr);
    std::string m_target;
    std::string m_foundPath;
    uint32_t m_minVersionLow;
    uint32_t m_minVersionHigh;

   protected:
    bool OnFile(const std::string& path) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  };

  std::string m_fileName;
  std::string m_platform;
  std::string m_minVersion;
  std::string m_description;
  std::string m_path;
  std::string m_downloadUrl;
  uint32_t m_minVersionHigh;
  uint32_t m_minVersionLow;
  // Where Search looks (tests); empty: the whole file system.
  std::string m_searchFolder;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSearch();
  void OnBrowse();
  void OnDownload();
};

}  // namespace sondrix
