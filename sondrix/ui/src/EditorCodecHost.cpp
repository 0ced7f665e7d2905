/*
 * Answers what the MP3 codec needs from the user interface: encoding quality, encoder settings,
 * the plug-in folder and the path of the LAME library. Values come from the main frame, a dialog
 * or the profile store. The library search goes from the cheapest source to the most intrusive,
 * and the user is asked only when the others found nothing.
 */
#include "sondrix/EditorCodecHost.h"

#include "sondrix/AppHelpers.h"
#include "sondrix/MP3EncoderDlg.h"
#include "sondrix/MP3EncoderSettings.h"
#include "sondrix/MainFrame.h"
#include "sondrix/MissingLibraryDlg.h"

#include "sondrix/engine/LameLib.h"
#include "ui/app.h"
#include "ui/msgbox.h"
#include "ui/profile.h"

#include <dlfcn.h>

namespace sondrix {

namespace {

constexpr const char* kLameUrl = "https://lame.sourceforge.io/";

// Probes by loading the library and releasing it at once; RTLD_LOCAL keeps its symbols out of
// later lookups.
bool SystemHasLibrary(const std::string& soname) {
  void* handle = ::dlopen(soname.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) return false;
  ::dlclose(handle);
  return true;
}

}  // namespace

ui::ProfileStore& CEditorCodecHost::Store() {
  // A store given to the host takes precedence over the application's profile.
  return m_store ? *m_store : AfxGetApp()->Profile();
}

int CEditorCodecHost::GetVBREncodingQuality() {
  if (CMainFrame* frame = CMainFrame::Get()) return frame->GetOptions().VBREncodingQuality;
  return COptionsInfo::Defaults().VBREncodingQuality;
}

bool CEditorCodecHost::GetMP3EncoderSettings(engine::LAME_ENC_SETTINGS& settings) {
  CMP3EncoderDlg dialog(CMainFrame::Get(), m_store);
  // On cancel the caller's settings stay untouched.
  if (dialog.DoModal() != IDOK) return false;
  dialog.GetSettings(settings);
  return true;
}

std::string CEditorCodecHost::GetPluginFolder() {
  return Store().ReadString("Settings", "PluginFolder").value_or(std::string());
}

std::string CEditorCodecHost::GetLameLibPath() {
  const std::string soname = engine::CLameLib::GetLibName();
  std::string refusal;
  const std::string found = FindLameLibrary(CWinAppEx::GetAppFolder(), Store(), refusal);
  if (!found.empty()) return found;
  // A remembered copy that others could have replaced is named, then never loaded.
  if (!refusal.empty()) AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
  // The bare name is enough here, because the system loader finds the library by its own search
  // path.
  if (m_systemHasLibrary ? m_systemHasLibrary(soname) : SystemHasLibrary(soname)) return soname;
  std::string located;
  if (m_locateLibrary) {
    located = m_locateLibrary();
  } else {
    CMissingLibraryDlg dialog("LAME MP3 encoder", soname, 0, 0, kLameUrl, CMainFrame::Get());
    if (dialog.DoModal() == IDOK) located = dialog.GetPath();
  }
  // A cancelled dialog leaves the path empty: nothing is remembered, and the caller gets the empty
  // string.
  if (!located.empty()) RememberLamePath(Store(), located);
  return located;
}

}  // namespace sondrix
