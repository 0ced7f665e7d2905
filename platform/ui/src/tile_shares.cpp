/*
 * Divides windows and pixels in whole numbers, dropping remainders.
 */
#include "tile_shares.h"

#include <cmath>

namespace ui {

std::vector<int> TiledLines(int count) {
  if (count < 1) return {};
  const int perLine = static_cast<int>(std::sqrt(static_cast<double>(count)));
  const int lines = count / perLine;
  std::vector<int> windows(static_cast<size_t>(lines), perLine);
  // Seven windows: two to a line, three lines, one over, so 2, 2, 3.
  for (int extra = count - lines * perLine, line = lines - 1; extra > 0; --extra, --line)
    ++windows[static_cast<size_t>(line)];
  return windows;
}

int TiledWindowLength(int extent, int count, int sash, int border) {
  if (count < 1) return 0;
  // 100 pixels, 3 windows, sash 5, border 2: 78 free, 26 each.
  const int free = extent - (count - 1) * sash - count * 2 * border;
  return free > 0 ? free / count : 0;
}

}  // namespace ui
