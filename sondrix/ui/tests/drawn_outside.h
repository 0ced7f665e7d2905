// What a ruler paints past the edges of its window. On the screen the window cuts such a label
// off; drawn into a picture with room around the ruler's client area, every pixel that lands in
// that room shows.
#pragma once

#include "sondrix/RulerCtrl.h"
#include "ui/gdi.h"

#include <wx/dc.h>
#include <wx/image.h>

#include <algorithm>
#include <string>

namespace sondrix {

// Empty when the ruler keeps within its client area, else the span of the pixels drawn outside.
inline std::string DrawnOutside(CRulerCtrl& ruler) {
  constexpr int kRoom = 80;
  constexpr COLORREF kUntouched = RGB(255, 0, 255);
  CRect client;
  ruler.GetClientRect(&client);
  const int width = client.Width() + 2 * kRoom;
  const int height = client.Height() + 2 * kRoom;
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&memory, width, height);
  memory.SelectObject(&bitmap);
  memory.FillSolidRect(CRect(0, 0, width, height), kUntouched);
  memory.Wx()->SetDeviceOrigin(kRoom, kRoom);
  ruler.DrawTo(memory, client.Size());
  memory.SelectObject(static_cast<CBitmap*>(nullptr));
  const wxImage image = bitmap.Wx().ConvertToImage();
  CRect outside(width, height, -1, -1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool inside =
          x >= kRoom && x < kRoom + client.Width() && y >= kRoom && y < kRoom + client.Height();
      if (inside ||
          RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == kUntouched)
        continue;
      outside.left = std::min<int>(outside.left, x - kRoom);
      outside.top = std::min<int>(outside.top, y - kRoom);
      outside.right = std::max<int>(outside.right, x - kRoom + 1);
      outside.bottom = std::max<int>(outside.bottom, y - kRoom + 1);
    }
  if (outside.right < 0) return {};
  return "drawn at x " + std::to_string(outside.left) + ".." + std::to_string(outside.right) +
         ", y " + std::to_string(outside.top) + ".." + std::to_string(outside.bottom) +
         " outside a client area of " + std::to_string(client.Width()) + "x" +
         std::to_string(client.Height());
}

}  // namespace sondrix
