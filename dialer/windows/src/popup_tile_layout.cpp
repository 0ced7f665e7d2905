#include "windows/popup_tile_layout.h"

#include <algorithm>
#include <cstdlib>

namespace dialer {

std::vector<TileRect> TileContactWindows(int count, int W, int H, int w, int h) {
  if (count <= 1 || w <= 0 || h <= 0) return {};
  // A desktop narrower than a row starts the row at half the shortfall (never off screen).
  const int a = std::abs(W - 2 * w) / 2;
  const int b = std::abs(W - 3 * w) / 2;
  const int t = (H - h) / 2;
  auto at = [w, h](int left, int top) { return TileRect{left, top, w, h}; };
  switch (count) {
    case 2: return {at(a, t), at(a + w, t)};
    case 3: return {at(b, t), at(b + w, t), at(b + 2 * w, t)};
    case 4: return {at(a, 0), at(a + w, 0), at(a, h), at(a + w, h)};
    case 5: return {at(b, 0), at(b + w, 0), at(b + 2 * w, 0), at(a, h), at(a + w, h)};
    case 6:
      return {at(b, 0), at(b + w, 0), at(b + 2 * w, 0), at(b, h), at(b + w, h), at(b + 2 * w, h)};
    default: break;
  }
  std::vector<TileRect> places;
  const int laidOut = std::min(count, kMaxTiledWindows);
  for (int i = 0; i < laidOut; ++i) {
    const int row = i / 3, column = i % 3;
    // Rows cascade 100 pixels apart, 60 once that would run to the desktop's bottom.
    const int y = 100 * row >= H - 100 ? 60 * row : 100 * row;
    places.push_back(at(b + w * column, y));
  }
  return places;
}

}  // namespace dialer
