#include "ui/common_dialogs.h"

#include "ui/app.h"
#include "ui/msgbox.h"
#include "ui/wnd.h"
#include "toolkit_calls.h"

#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>

#include <cstdlib>
#include <filesystem>

namespace {

wxWindow* ParentOf(CWnd* wnd) {
  if (wnd && wnd->GetWx()) return wnd->GetWx();
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetWx() : nullptr;
}

bool CurrentFolderExists() {
  std::error_code error;
  return !std::filesystem::current_path(error).empty() && !error;
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const std::string& defaultExt,
                         const std::string& fileName, DWORD flags, const std::string& filter,
                         CWnd* parent)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_defaultExt(defaultExt),
      m_fileName(fileName),
      m_filter(filter),
      m_parent(parent) {
  m_ofn.Flags = flags;
}

std::string CFileDialog::WildcardFromFilter(const std::string& filter) {
  std::string w = filter;
  while (!w.empty() && w.back() == '|') w.pop_back();
  return w.empty() ? std::string("*") : w;
}

std::string CFileDialog::WithDefaultExtension(const std::string& path,
                                              const std::string& defaultExt) {
  if (defaultExt.empty() || path.empty()) return path;
  const std::filesystem::path p(path);
  if (p.has_extension()) return path;
  return path + "." + (defaultExt[0] == '.' ? defaultExt.substr(1) : defaultExt);
}

std::string CFileDialog::FolderToEnter(const std::vector<std::string>& paths) {
  if (paths.empty()) return {};
  return std::filesystem::path(paths.front()).parent_path().string();
}

std::string CFileDialog::TypedFile(const std::string& typed, const std::string& folderShown) {
  if (typed.empty()) return {};
  std::filesystem::path path(typed);
  if (typed == "~" || typed.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    path = std::filesystem::path(home) / typed.substr(typed.size() > 1 ? 2 : 1);
  } else if (path.is_relative()) {
    if (folderShown.empty()) return {};
    path = std::filesystem::path(folderShown) / path;
  }
  path = path.lexically_normal();
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? path.string() : std::string();
}

std::intptr_t CFileDialog::DoModal() {
  // The current folder changes below, to the folder of the file answered, not by the toolkit:
  // its chooser now and then answers a path typed into its field (Return pressed) before it
  // knows the file, and wx then changed to the folder of no file, which failed with an error
  // box ("Changing current directory to "" failed").
  const std::filesystem::path start(m_fileName);
  std::string folder =
      m_ofn.lpstrInitialDir.empty() ? start.parent_path().string() : m_ofn.lpstrInitialDir;
  // With no folder given the dialog starts in the current one, which another program may have
  // removed (the folder of the file last opened): wx then showed an error box before the
  // dialog. It starts in the home folder instead.
  if (folder.empty() && !CurrentFolderExists())
    folder = std::getenv("HOME") ? std::getenv("HOME") : "/";
  std::string name = start.filename().string();
  // A save asks before it replaces a file, once, about the file it would write (the name with
  // its extension added), in a box captioned as the program's other boxes (no caption given: the
  // box caption of the program's application object). The toolkit's own question is not asked:
  // it knows nothing of the extension, and a No keeps the file and brings the chooser back for
  // another name.
  while (ShowChooser(folder, name) == IDOK) {
    if (!AsksBeforeReplacing() || !std::filesystem::exists(m_paths.front())) {
      if (!(m_ofn.Flags & OFN_NOCHANGEDIR)) {
        std::error_code ignored;  // a folder that cannot be entered leaves the current one
        std::filesystem::current_path(FolderToEnter(m_paths), ignored);
      }
      return IDOK;
    }
    const std::filesystem::path existing(m_paths.front());
    const std::string question =
        existing.filename().string() + " already exists.\nDo you want to replace it?";
    // No is the default, as in the program's other questions before something is lost: a Return
    // pressed once more than the chooser took (its completion popup asks for one now and then)
    // keeps the file.
    const UINT type = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;
    if ((m_parent && m_parent->GetSafeHwnd() ? m_parent->MessageBox(question, {}, type)
                                             : AfxMessageBox(question, type)) == IDYES)
      return IDOK;  // the folder stays: the file is not written yet, and may never be
    folder = existing.parent_path().string();
    name = existing.filename().string();
  }
  m_paths.clear();
  return IDCANCEL;
}

bool CFileDialog::AsksBeforeReplacing() const {
  return !m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && m_paths.size() == 1;
}

std::intptr_t CFileDialog::ShowChooser(const std::string& folder, const std::string& name) {
  long style = m_bOpenFileDialog ? wxFD_OPEN : wxFD_SAVE;
  if (m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST)) style |= wxFD_FILE_MUST_EXIST;
  if (m_bOpenFileDialog && (m_ofn.Flags & OFN_ALLOWMULTISELECT)) style |= wxFD_MULTIPLE;
  // Declared before the dialog, which its watch below outlives.
  std::string typedFile;
  wxString title = wxString::FromUTF8(m_ofn.lpstrTitle);
  if (title.empty()) title = m_bOpenFileDialog ? "Open" : "Save As";
  wxFileDialog dialog(ParentOf(m_parent), title, wxString::FromUTF8(folder),
                      wxString::FromUTF8(name), wxString::FromUTF8(WildcardFromFilter(m_filter)),
                      style);
  dialog.SetFilterIndex(m_ofn.nFilterIndex > 0 ? static_cast<int>(m_ofn.nFilterIndex) - 1 : 0);
  // wx reports no change of type from the toolkit's chooser: its "filter" property tells.
  ui::toolkit::OnPropertyChange(dialog.GetHandle(), "filter", [this, &dialog] {
    if (m_shown != &dialog) return;
    m_ofn.nFilterIndex = static_cast<DWORD>(dialog.GetFilterIndex() + 1);
    OnTypeChange();
  });
  // A path to an existing file typed into the location field opens it at the first Return. The
  // toolkit's chooser lets that Return go by now and then (seen where the folder it shows lists
  // no file of the chosen type) and answers only a second one; it also opens a typed file that
  // the chosen type hides, as a person who typed the whole name expects.
  if (m_bOpenFileDialog) {
    ui::toolkit::OnLocationReturn(
        dialog.GetHandle(),
        [&dialog, &typedFile](const std::string& text, const std::string& folder) {
          typedFile = TypedFile(text, folder);
          if (typedFile.empty()) return false;  // a folder, or no such file: the chooser answers
          dialog.EndModal(wxID_OK);
          return true;
        });
  }
  m_shown = &dialog;
  const ui::toolkit::ModalTips tips;
  const int answer = dialog.ShowModal();
  m_shown = nullptr;
  m_paths.clear();
  if (answer != wxID_OK) return IDCANCEL;
  m_ofn.nFilterIndex = static_cast<DWORD>(dialog.GetFilterIndex() + 1);
  if (!typedFile.empty()) {
    m_paths.push_back(typedFile);
  } else if (style & wxFD_MULTIPLE) {
    wxArrayString paths;
    dialog.GetPaths(paths);
    for (const auto& p : paths) m_paths.push_back(p.utf8_string());
  } else {
    const std::string path = dialog.GetPath().utf8_string();
    m_paths.push_back(m_bOpenFileDialog ? path : WithDefaultExtension(path, m_defaultExt));
  }
  std::erase(m_paths, std::string());
  // Answered without a file: nothing to open or write.
  return m_paths.empty() ? IDCANCEL : IDOK;
}

std::string CFileDialog::GetPathName() const {
  return m_paths.empty() ? std::string() : m_paths.front();
}
std::string CFileDialog::GetFileName() const {
  if (m_shown) {
    // A save dialog's name field, as typed so far; an open dialog's chosen file.
    if (!m_bOpenFileDialog) return ui::toolkit::FileChooserName(m_shown->GetHandle());
    return m_shown->GetFilename().utf8_string();
  }
  return std::filesystem::path(GetPathName()).filename().string();
}

bool CFileDialog::SetFileName(const std::string& name) {
  if (!m_shown) return false;
  // A save dialog's field takes the text as a person would type it, a folder included ("take1"
  // typed as "~/recordings/take1"); wx takes only a plain name and asserts on a folder.
  if (!m_bOpenFileDialog && ui::toolkit::SetFileChooserName(m_shown->GetHandle(), name))
    return true;
  if (std::filesystem::path(name).has_parent_path()) return false;
  m_shown->SetFilename(wxString::FromUTF8(name));
  return true;
}

std::string CFileDialog::GetFileExt() const {
  const std::string ext = std::filesystem::path(GetPathName()).extension().string();
  return ext.empty() ? ext : ext.substr(1);
}

std::string CFileDialog::GetFileTitle() const {
  return std::filesystem::path(GetPathName()).stem().string();
}
std::string CFileDialog::GetFolderPath() const {
  return std::filesystem::path(GetPathName()).parent_path().string();
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
    : m_colour(initial), m_flags(flags), m_parent(parent) {}

std::intptr_t CColorDialog::DoModal() {
  wxColourData data;
  data.SetChooseFull((m_flags & CC_FULLOPEN) != 0);
  data.SetColour(ToWxColour(m_colour));
  if (m_customColours) {
    for (int i = 0; i < 16; ++i)
      data.SetCustomColour(i, ToWxColour((*m_customColours)[static_cast<size_t>(i)]));
  }
  wxColourDialog dialog(ParentOf(m_parent), &data);
  const ui::toolkit::ModalTips tips;
  if (dialog.ShowModal() != wxID_OK) return IDCANCEL;
  const wxColourData& result = dialog.GetColourData();
  m_colour = FromWxColour(result.GetColour());
  if (m_customColours) {
    for (int i = 0; i < 16; ++i) {
      const wxColour c = result.GetCustomColour(i);
      if (c.IsOk()) (*m_customColours)[static_cast<size_t>(i)] = FromWxColour(c);
    }
  }
  return IDOK;
}

CFontDialog::CFontDialog(const wxFont& initial, CWnd* parent) : m_font(initial), m_parent(parent) {}

std::intptr_t CFontDialog::DoModal() {
  wxFontData data;
  if (m_font.IsOk()) data.SetInitialFont(m_font);
  data.SetColour(ToWxColour(m_colour));
  wxFontDialog dialog(ParentOf(m_parent), data);
  const ui::toolkit::ModalTips tips;
  if (dialog.ShowModal() != wxID_OK) return IDCANCEL;
  m_font = dialog.GetFontData().GetChosenFont();
  m_colour = FromWxColour(dialog.GetFontData().GetColour());
  return IDOK;
}

std::string CFontDialog::GetFaceName() const {
  return m_font.IsOk() ? m_font.GetFaceName().utf8_string() : std::string();
}
int CFontDialog::GetSize() const {
  return m_font.IsOk() ? static_cast<int>(m_font.GetFractionalPointSize() * 10 + 0.5) : 0;
}
BOOL CFontDialog::IsBold() const {
  return m_font.IsOk() && m_font.GetWeight() >= wxFONTWEIGHT_BOLD;
}
BOOL CFontDialog::IsItalic() const {
  return m_font.IsOk() && m_font.GetStyle() == wxFONTSTYLE_ITALIC;
}
