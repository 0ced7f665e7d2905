// How tiling divides the document area among the document windows: in lines (rows one above
// another when tiled horizontally, columns side by side when tiled vertically) of equal
// thickness, the windows of a line sharing its length equally, neighbours parted by a sash.
#pragma once

#include <vector>

namespace ui {

// How many of `count` windows each line holds, first line first. A few windows get a line each;
// more are put in a grid about as many lines as windows to a line (the whole square root of
// `count` windows to a line, as many lines as that fills), so that each keeps room to show what it
// holds, the last lines taking a window more where the count does not come out even.
std::vector<int> TiledLines(int count);

// The length each of `count` tiled windows or lines gets along the way they are laid out, in an
// area `extent` pixels long in which neighbours are parted by a sash `sash` pixels wide and each
// has a border `border` pixels wide at both ends. Every one gets this length, with fewer than
// `count` pixels left over. 0 when the area is too small.
int TiledWindowLength(int extent, int count, int sash, int border);

}  // namespace ui
