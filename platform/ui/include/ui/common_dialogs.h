// Common dialogs: file open and save (filters, default extension, overwrite prompt, a hook when
// the file type changes), the colour chooser with 16 custom colours and the font chooser. The
// folder browser is the platform's BrowseForFolder (the kit installs the real one).
#pragma once

#include "ui/gdi.h"
#include "ui/types.h"

#include <array>
#include <string>
#include <vector>

class CWnd;
class wxFileDialog;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// The record the windows read after the dialog (filter index from 1).
struct OPENFILENAME {
  DWORD Flags = 0;
  DWORD nFilterIndex = 1;
  std::string lpstrInitialDir;
  std::string lpstrTitle;
};

class CFileDialog {
 public:
  // filter: "Description|*.ext;*.ex2|All Files (*.*)|*.*||" as the windows write it.
  CFileDialog(BOOL bOpenFileDialog, const std::string& defaultExt = {},
              const std::string& fileName = {},
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const std::string& filter = {},
              CWnd* parent = nullptr);
  virtual ~CFileDialog() = default;
  // IDOK or IDCANCEL. A save dialog with OFN_OVERWRITEPROMPT asks before it answers an existing
  // file; No shows the chooser again.
  virtual std::intptr_t DoModal();
  std::string GetPathName() const;
  // The chosen file's name; while the dialog is shown, the name in its name field.
  std::string GetFileName() const;
  std::string GetFileExt() const;
  std::string GetFileTitle() const;
  std::string GetFolderPath() const;
  // All chosen files (OFN_ALLOWMULTISELECT).
  const std::vector<std::string>& GetPathNames() const { return m_paths; }
  // Called while the dialog is shown when the user picks another file type (m_ofn.nFilterIndex
  // holds the new one).
  virtual void OnTypeChange() {}
  // While the dialog is shown: puts the name into its name field (save dialogs), a folder in it
  // kept as typed; false when no dialog is shown.
  bool SetFileName(const std::string& name);

  OPENFILENAME m_ofn;

  // Pure helpers, kept public for tests: the wx wildcard of a filter text, the name with the
  // default extension added when it has none, and the folder that becomes the current one after
  // the dialog answered `paths` (that of the first file; empty, no change, when there is none),
  // and the existing file a path typed into an open dialog's location field names (empty when
  // it names none), a relative one read in the folder the dialog shows.
  static std::string WildcardFromFilter(const std::string& filter);
  static std::string WithDefaultExtension(const std::string& path, const std::string& defaultExt);
  static std::string FolderToEnter(const std::vector<std::string>& paths);
  static std::string TypedFile(const std::string& typed, const std::string& folderShown);

 protected:
  BOOL m_bOpenFileDialog;
  std::string m_defaultExt;
  std::string m_fileName;
  std::string m_filter;
  CWnd* m_parent;
  std::vector<std::string> m_paths;

 private:
  // Shows the toolkit's chooser once, in the folder with the name in its field; IDOK with the
  // answered paths in m_paths, IDCANCEL.
  std::intptr_t ShowChooser(const std::string& folder, const std::string& name);
  // Whether the one answered path is a file to be written that may replace another.
  bool AsksBeforeReplacing() const;

  // The toolkit's dialog while it is shown.
  wxFileDialog* m_shown = nullptr;
};

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  std::intptr_t DoModal();
  COLORREF GetColor() const { return m_colour; }
  // The 16 custom colours, kept between calls by the caller as with the framework.
  std::array<COLORREF, 16>* m_customColours = nullptr;

 private:
  COLORREF m_colour;
  DWORD m_flags;
  CWnd* m_parent;
};

class CFontDialog {
 public:
  explicit CFontDialog(const wxFont& initial = wxFont(), CWnd* parent = nullptr);
  std::intptr_t DoModal();
  wxFont GetFont() const { return m_font; }
  std::string GetFaceName() const;
  int GetSize() const;  // tenths of a point
  BOOL IsBold() const;
  BOOL IsItalic() const;
  COLORREF GetColor() const { return m_colour; }

 private:
  wxFont m_font;
  COLORREF m_colour = 0;
  CWnd* m_parent;
};
