#include "ui/screenshot.h"

#include "ui/wnd.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/window.h>

#include <filesystem>

namespace ui {

bool SaveWindowPng(wxWindow* window, const std::string& path) {
  if (!window || !window->IsShownOnScreen()) return false;
  window->Refresh();
  window->Update();
  // Let the window system finish drawing and show it before reading the pixels back: the
  // toolkit presents painted frames a little later.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
    for (int round = 0; round < 10; ++round) {
      for (int i = 0; i < 50 && loop->Pending(); ++i) loop->Dispatch();
      wxTheApp->ProcessPendingEvents();
      wxMilliSleep(15);
    }
  }
  const wxRect r = window->GetScreenRect();
  return SaveScreenAreaPng(r.x, r.y, r.width, r.height, path);
}

bool SaveScreenAreaPng(int x, int y, int width, int height, const std::string& path) {
  if (width <= 0 || height <= 0) return false;
  wxBitmap bitmap(width, height, 24);
  {
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    if (!memory.Blit(0, 0, width, height, &screen, x, y)) return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

bool SaveWindowPng(CWnd* window, const std::string& path) {
  return window && SaveWindowPng(window->GetWx(), path);
}

}  // namespace ui
