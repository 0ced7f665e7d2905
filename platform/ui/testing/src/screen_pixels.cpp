/*
 * Reads pixels back from the X server's screen and judges by their colours whether a window has
 * drawn itself. ReadScreen copies an area of the root window into 0xRRGGBB values, and the two
 * window checks count the distinct colours in such a copy. Since the root is read, whatever covers
 * a window is counted with it.
 */
#include "ui_test/screen.h"

#include "ui/screenshot.h"
#include "ui/testing.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <unordered_set>

namespace ui_test {

size_t ScreenPixels::CountColours() const {
  return std::unordered_set<std::uint32_t>(rgb.begin(), rgb.end()).size();
}

// The colour must match exactly, as 0xRRGGBB. An empty picture gives 0 instead of a division by
// zero.
double ScreenPixels::ShareOf(std::uint32_t colour) const {
  if (rgb.empty()) return 0.0;
  return static_cast<double>(std::count(rgb.begin(), rgb.end(), colour)) /
         static_cast<double>(rgb.size());
}

ScreenPixels ReadScreen(const ScreenRect& area) {
  ScreenPixels out;
  // A connection of its own: what the toolkit last drew is on the server, not in this process.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return out;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes rootAttributes{};
  XGetWindowAttributes(display, root, &rootAttributes);
  // The server refuses an image request that reaches outside the root window, so the area is
  // clipped first. An area at x -10 and 50 wide is read from 0 to 40, so the result can be smaller
  // than what was asked for.
  const int left = std::max(area.x, 0), top = std::max(area.y, 0);
  const int right = std::min(area.Right(), rootAttributes.width);
  const int bottom = std::min(area.Bottom(), rootAttributes.height);
  if (right > left && bottom > top) {
    if (XImage* image = XGetImage(display, root, left, top, static_cast<unsigned>(right - left),
                                  static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap)) {
      // Scales a channel of any width to 0..255. For the mask 0xf800 the maximum is 31, so a value
      // of 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255.
      auto channel = [](unsigned long pixel, unsigned long mask) -> std::uint32_t {
        if (mask == 0) return 0;
        const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
        const unsigned long maximum = mask >> std::countr_zero(mask);
        return static_cast<std::uint32_t>(value * 255 / maximum);
      };
      out.width = right - left;
      out.height = bottom - top;
      out.rgb.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
      // Row by row from the top left: the pixel at (column, row) is at row * width + column.
      for (int row = 0; row < out.height; ++row) {
        for (int column = 0; column < out.width; ++column) {
          const unsigned long pixel = XGetPixel(image, column, row);
          out.rgb.push_back(channel(pixel, image->red_mask) << 16 |
                            channel(pixel, image->green_mask) << 8 |
                            channel(pixel, image->blue_mask));
        }
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return out;
}

bool ShowsPainted(unsigned long xWindow) {
  const ScreenRect area = ScreenRectOf(xWindow);
  return !area.Empty() && ReadScreen(area).CountColours() > 8;
}

bool ShowsMenuBar(unsigned long xWindow) {
  const ScreenRect area = ScreenRectOf(xWindow);
  // The first title's text, left at the top of the window.
  return !area.Empty() && ReadScreen({area.x + 4, area.y + 2, 40, 20}).CountColours() > 3;
}

// Returns the path of the written file, or an empty string when saving failed.
std::string SaveScreenshot(const ScreenRect& area, const std::string& name) {
  const std::string path = ui::testing::ScreenshotPath(name);
  return ui::SaveScreenAreaPng(area.x, area.y, area.width, area.height, path) ? path
                                                                              : std::string();
}

}  // namespace ui_test
