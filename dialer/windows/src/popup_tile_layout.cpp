#include "dialer/windows/popup_tile_layout.h"

#include <algorithm>

namespace dialer {

namespace {

// The left edges of a row of `n` windows of width w across a width W: side by side and centred
// when they fit, else spread from edge to edge, overlapping, so that none leaves the work area.
std::vector<int> RowLefts(int n, int W, int w) {
  std::vector<int> lefts;
  if (n * w <= W) {
    const int start = (W - n * w) / 2;
    for (int i = 0; i < n; ++i) lefts.push_back(start + i * w);
  } else {
    const int step = n > 1 ? std::max(0, W - w) / (n - 1) : 0;
    for (int i = 0; i < n; ++i) lefts.push_back(i * step);
  }
  return lefts;
}

// A top edge kept on the work area (the top itself for a window taller than it).
int KeepTop(int top, int H, int h) {
  return std::max(0, std::min(top, H - h));
}

// Whether two windows overlap by more than a quarter of the smaller one: a layout too wide for
// the work area overlaps its own windows that much, and a frame's width does not count.
bool Covers(const TileRect& a, const TileRect& b) {
  const long long across = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const long long down = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  if (across <= 0 || down <= 0) return false;
  const long long smaller = std::min(static_cast<long long>(a.width) * a.height,
                                     static_cast<long long>(b.width) * b.height);
  return 4 * across * down > smaller;
}

}  // namespace

std::vector<TileRect> TileContactWindows(int count, const TileRect& area, int w, int h) {
  if (count <= 1 || w <= 0 || h <= 0) return {};
  const int W = area.width, H = area.height;
  const std::vector<int> pair = RowLefts(2, W, w), three = RowLefts(3, W, w);
  const int middle = KeepTop((H - h) / 2, H, h);
  const int second = KeepTop(h, H, h);
  auto at = [&](int left, int top) { return TileRect{area.left + left, area.top + top, w, h}; };
  switch (count) {
    case 2: return {at(pair[0], middle), at(pair[1], middle)};
    case 3: return {at(three[0], middle), at(three[1], middle), at(three[2], middle)};
    case 4: return {at(pair[0], 0), at(pair[1], 0), at(pair[0], second), at(pair[1], second)};
    case 5:
      return {at(three[0], 0), at(three[1], 0), at(three[2], 0), at(pair[0], second),
              at(pair[1], second)};
    case 6:
      return {at(three[0], 0),      at(three[1], 0),      at(three[2], 0),
              at(three[0], second), at(three[1], second), at(three[2], second)};
    default: break;
  }
  std::vector<TileRect> places;
  const int laidOut = std::min(count, kMaxTiledWindows);
  for (int i = 0; i < laidOut; ++i) {
    const int row = i / 3, column = i % 3;
    // Rows cascade 100 pixels apart, 60 once that would run to the work area's bottom, and
    // never past it.
    const int y = 100 * row >= H - 100 ? 60 * row : 100 * row;
    places.push_back(at(three[static_cast<size_t>(column)], KeepTop(y, H, h)));
  }
  return places;
}

std::vector<TileRect> TileAroundHeldWindows(int count, const std::vector<TileRect>& held,
                                            const TileRect& area, int w, int h) {
  if (count <= 0) return {};
  const int all = count + static_cast<int>(held.size());
  for (int n = all; n <= kMaxTiledWindows; ++n) {
    std::vector<TileRect> free;
    for (const TileRect& place : TileContactWindows(n, area, w, h)) {
      const bool taken = std::any_of(held.begin(), held.end(),
                                     [&](const TileRect& window) { return Covers(place, window); });
      if (!taken) free.push_back(place);
      if (static_cast<int>(free.size()) == count) return free;
    }
  }
  std::vector<TileRect> places = TileContactWindows(all, area, w, h);
  if (static_cast<int>(places.size()) > count) places.resize(static_cast<size_t>(count));
  return places;
}

}  // namespace dialer
