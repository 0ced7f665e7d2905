// Saving what a window shows as a PNG file, for people who check windows by eye.
#pragma once

#include <string>

class wxWindow;
class CWnd;

namespace ui {
// Paints the window now and saves its pixels (client area and children) as PNG at the path;
// false when the window is not shown or the file cannot be written.
bool SaveWindowPng(wxWindow* window, const std::string& path);
bool SaveWindowPng(CWnd* window, const std::string& path);
// Saves an area of the screen (screen coordinates), e.g. a window with the windows docked to it.
bool SaveScreenAreaPng(int x, int y, int width, int height, const std::string& path);
}  // namespace ui
