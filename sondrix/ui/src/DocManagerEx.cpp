/*
 * Gives the file dialogs filters built from the formats the sound library reports, and keeps the
 * save type, the default extension and the file name in step. BuildFilter makes one combined entry
 * for opening or one entry per format for saving. Save entries follow the order of the format
 * array, so the dialog's one-based type index minus one is the array index. The type of the last
 * confirmed save is kept in m_SaveFormatCode and preselected the next time.
 */
#include "sondrix/DocManagerEx.h"

#include "sondrix/ExportFormats.h"
#include "sondrix/Resources.h"
#include "ui/app.h"

#include <algorithm>
#include <filesystem>

namespace sondrix {

using namespace engine;

std::string CDocManagerEx::GetFormatPattern(int majorFormat, const std::string& ext) {
  return CExportFormats::GetFormatPattern(majorFormat, ext);
}

// A filter is a run of text|pattern pairs closed by a double bar; this pair comes last and brings
// the closing bars.
std::string CDocManagerEx::GetAllFilesFilter() {
  return LoadString(IDS_ALL_FILES) + "|*.*||";
}

namespace {

std::string DisplayForm(const std::string& patterns) {
  return CExportFormats::GetPatternDisplayForm(patterns);
}

}  // namespace

std::string CDocManagerEx::MakeOpenFilter(const CSndFileFormatArray& formats) {
  std::vector<std::string> patterns;
  // Formats share extensions (both MATLAB formats read .mat): each pattern is listed once.
  const auto add = [&patterns](const std::string& list) {
    // For "*.aif;*.wav" the first pass takes characters 0 to 4 and moves start to 6; the second
    // finds no semicolon, ends at the length 11, and start becomes 12, which stops the loop.
    for (size_t start = 0; start <= list.size();) {
      const size_t end = std::min(list.find(';', start), list.size());
      const std::string pattern = list.substr(start, end - start);
      if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
        patterns.push_back(pattern);
      start = end + 1;
    }
  };
  for (const CSndFileFormat& f : formats) add(GetFormatPattern(f.m_Code, f.m_Ext));
  add("*.mp1;*.mp2;*.mp3;*.mpa");
  add("*.aac;*.mp4;*.m4a");
  std::string list;
  for (const std::string& pattern : patterns) list += (list.empty() ? "" : ";") + pattern;
  return LoadString(IDS_AUDIO_FILES) + " (" + DisplayForm(list) + ")|" + list + "|" +
         GetAllFilesFilter();
}

std::string CDocManagerEx::MakeSaveFilter(const CSndFileFormatArray& formats) {
  std::string filter;
  for (const CSndFileFormat& f : formats) {
    const std::string pattern = GetFormatPattern(f.m_Code, f.m_Ext);
    filter += f.m_Name + " (" + DisplayForm(pattern) + ")|" + pattern + "|";
  }
  // Each entry already ends in one bar; this second one closes the list.
  return filter + "|";
}

// Both outputs are written only after the library has loaded and listed its formats, so on false
// the caller's values are unchanged.
bool CDocManagerEx::BuildFilter(std::string& filter, bool open, CSndFileFormatArray* formats) {
  CSndFileLib lib;
  if (!lib.Load()) return false;
  CSndFileFormatArray list;
  // MP3 is requested from the library only for saving; MakeOpenFilter adds its patterns itself.
  const unsigned flags =
      open ? CSndFileLib::GMF_WAVE_FIRST : CSndFileLib::GMF_WAVE_FIRST | CSndFileLib::GMF_ADD_MP3;
  if (!lib.GetMajorFormats(list, flags)) return false;
  filter = open ? MakeOpenFilter(list) : MakeSaveFilter(list);
  if (formats) *formats = list;
  return true;
}

// Only the last extension is replaced: "take.1.wav" with ".aif" becomes "take.1.aif". A name
// without one gets it appended.
std::string CDocManagerEx::RenameExtension(const std::string& name, const std::string& ext) {
  std::filesystem::path path(name);
  path.replace_extension(ext);
  return path.string();
}

void CDocManagerEx::CFileDialogEx::OnTypeChange() {
  // Open dialogs carry no format array, so their type changes end here.
  if (!m_pFormats || m_ofn.nFilterIndex < 1 ||
      m_ofn.nFilterIndex > static_cast<DWORD>(m_pFormats->GetSize()))
    return;
  m_defaultExt = "." + (*m_pFormats)[static_cast<int>(m_ofn.nFilterIndex) - 1].m_Ext;
  // The name in the field takes the type's extension, so that what is saved is named for it.
  const std::string name = GetFileName();
  if (!name.empty()) SetFileName(RenameExtension(name, m_defaultExt));
}

BOOL CDocManagerEx::DoPromptFileName(std::string& fileName, UINT nIDSTitle, DWORD lFlags,
                                     BOOL bOpenFileDialog, CDocTemplate* pTemplate) {
  std::string filter;
  CSndFileFormatArray formats;
  // Without the library's formats the framework's own prompt takes over.
  if (!BuildFilter(filter, bOpenFileDialog != FALSE, &formats))
    return CDocManager::DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
  std::string defaultExt = std::filesystem::path(fileName).extension().string();
  if (defaultExt.empty()) defaultExt = ".wav";
  DWORD filterIndex = 1;
  if (!bOpenFileDialog) {
    // If the remembered format is not in the list, the first entry stays selected and the name
    // keeps its extension.
    const int index = formats.FindFormat(m_SaveFormatCode);
    if (index >= 0) {
      filterIndex = static_cast<DWORD>(index) + 1;
      defaultExt = "." + formats[index].m_Ext;
      if (!fileName.empty()) fileName = RenameExtension(fileName, defaultExt);
    }
  }
  CFileDialogEx dialog(bOpenFileDialog, defaultExt, fileName,
                       lFlags | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, AfxGetMainWnd());
  // The dialog borrows the local array, which is declared before it and so outlives it.
  dialog.m_pFormats = bOpenFileDialog ? nullptr : &formats;
  dialog.m_ofn.nFilterIndex = filterIndex;
  if (nIDSTitle) dialog.m_ofn.lpstrTitle = LoadString(nIDSTitle);
  if (dialog.DoModal() != IDOK) return FALSE;
  fileName = dialog.GetPathName();
  if (!bOpenFileDialog) {
    // The user may have switched the type in the dialog, so the index is read back, and only after
    // OK: a cancelled save leaves the remembered format alone.
    const DWORD chosen = dialog.m_ofn.nFilterIndex;
    if (chosen >= 1 && chosen <= static_cast<DWORD>(formats.GetSize()))
      m_SaveFormatCode = formats[static_cast<int>(chosen) - 1].m_Code;
  }
  return TRUE;
}

bool CDocManagerEx::PromptForFiles(std::vector<std::string>& paths, UINT titleId) {
  std::string filter;
  // The dialog still opens when no filter can be built, just with an empty one.
  if (!BuildFilter(filter, true)) filter.clear();
  CFileDialog dialog(TRUE, ".wav", {}, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER,
                     filter, AfxGetMainWnd());
  dialog.m_ofn.lpstrTitle = LoadString(titleId);
  if (dialog.DoModal() != IDOK) return false;
  // The chosen paths are appended, then the whole vector is sorted, including paths the caller had
  // already put there.
  paths.insert(paths.end(), dialog.GetPathNames().begin(), dialog.GetPathNames().end());
  std::sort(paths.begin(), paths.end());
  return true;
}

}  // namespace sondrix
