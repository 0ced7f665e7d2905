// The recent-file list in the File menus: a separator, the list, a separator, then Exit, in the
// menu of the frame alone and in that of the documents. The toolkit's file history would put the
// entries it adds at a menu's end, below Exit, so it only keeps the list and the frame places
// the entries itself, each time the list changes.
#include "sondrix/CommandIds.h"
#include "sondrix/MainFrame.h"
#include "ui/resources.h"

#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/menu.h>

namespace sondrix {

namespace {

// "&1 name": the name alone where the file lies in the folder of the newest entry, else the
// whole path; '&' doubled, which the menu would take for a mnemonic.
wxString EntryLabel(size_t index, const wxString& path, const wxString& newestFolder) {
  const wxFileName file(path);
  wxString shown = file.HasName() && file.GetPath() == newestFolder ? file.GetFullName() : path;
  shown.Replace("&", "&&");
  return wxString::Format("&%zu %s", index + 1, shown);
}

}  // namespace

void CMainFrame::AppendRecentFilesAndExit(wxMenu* file) {
  file->AppendSeparator();
  const std::string exitText = ui::GetResources().String(ID_APP_EXIT);
  file->Append(ui::WxIdFromCommand(ID_APP_EXIT), "E&xit",
               wxString::FromUTF8(exitText.substr(0, exitText.find('\n'))));
  m_recentPlaces.push_back({file, nullptr});
}

void CMainFrame::ShowRecentFiles() {
  if (!m_history) return;
  const int firstId = ui::WxIdFromCommand(ID_FILE_MRU_FILE1);
  const size_t count = m_history->GetCount();
  const wxString newestFolder =
      count ? wxFileName(m_history->GetHistoryFile(0)).GetPath() : wxString();
  for (RecentFilesPlace& place : m_recentPlaces) {
    wxMenu* menu = place.menu;
    for (size_t i = 0; i < static_cast<size_t>(m_history->GetMaxFiles()); ++i)
      if (wxMenuItem* entry = menu->FindChildItem(firstId + static_cast<int>(i)))
        menu->Destroy(entry);
    if (place.separator) menu->Destroy(place.separator);
    place.separator = nullptr;
    if (!count) continue;
    size_t exitAt = 0;
    if (!menu->FindChildItem(ui::WxIdFromCommand(ID_APP_EXIT), &exitAt)) continue;
    for (size_t i = 0; i < count; ++i)
      menu->Insert(exitAt + i, firstId + static_cast<int>(i),
                   EntryLabel(i, m_history->GetHistoryFile(i), newestFolder));
    place.separator = menu->InsertSeparator(exitAt + count);
  }
}

}  // namespace sondrix
