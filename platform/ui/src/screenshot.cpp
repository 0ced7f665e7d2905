#include "ui/screenshot.h"

#include "ui/wnd.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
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
  // The pixels are read from the X server over a connection of their own: GTK's screen context
  // hands back what an earlier grab of the same process saw, so a second picture would be stale.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes rootAttributes{};
  XGetWindowAttributes(display, root, &rootAttributes);
  // X refuses an area reaching past the screen: clip it, the rest stays black.
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, rootAttributes.width);
  const int bottom = std::min(y + height, rootAttributes.height);
  wxImage image(width, height, true);
  bool read = right <= left || bottom <= top;
  if (!read) {
    if (XImage* pixels = XGetImage(display, root, left, top, static_cast<unsigned>(right - left),
                                   static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap)) {
      // Each colour's bits as the visual places them, scaled to 8 bits.
      auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) return static_cast<unsigned char>(0);
        const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
        const unsigned long maximum = mask >> std::countr_zero(mask);
        return static_cast<unsigned char>(value * 255 / maximum);
      };
      for (int row = 0; row < bottom - top; ++row) {
        for (int column = 0; column < right - left; ++column) {
          const unsigned long pixel = XGetPixel(pixels, column, row);
          image.SetRGB(column + left - x, row + top - y, channel(pixel, pixels->red_mask),
                       channel(pixel, pixels->green_mask), channel(pixel, pixels->blue_mask));
        }
      }
      XDestroyImage(pixels);
      read = true;
    }
  }
  XCloseDisplay(display);
  if (!read) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

bool SaveWindowPng(CWnd* window, const std::string& path) {
  return window && SaveWindowPng(window->GetWx(), path);
}

}  // namespace ui
