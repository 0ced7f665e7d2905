// Where the contact windows go when several are open: rows of 496 x 530 windows centred on the
// work area, cascading in rows of three from seven windows on, every window inside the work area
// (a row too wide for it overlaps). Computed without a display.
#pragma once

#include <vector>

namespace dialer {

struct TileRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TileRect&) const = default;
};

inline constexpr int kContactWindowWidth = 496;
inline constexpr int kContactWindowHeight = 530;
// The layout table holds this many places (whole rows of three); windows beyond stay where they
// are.
inline constexpr int kMaxTiledWindows = 66;

// The places of `count` windows, in list order, on the work area (the part of the desktop that
// panels leave free). Empty for one window or none (a single window stays where it was put). The
// windows are 496 x 530 pixels unless given: the contact window's dialog units follow the
// desktop's font, so the program passes the size its windows really have.
std::vector<TileRect> TileContactWindows(int count, const TileRect& workArea,
                                         int windowWidth = kContactWindowWidth,
                                         int windowHeight = kContactWindowHeight);

// The places of `count` windows when the windows in `held` keep theirs (a person has moved them
// or works in them): the places of the layout above, for as many windows as it takes, that no
// held window covers by more than a quarter, in order.
// When no layout leaves enough free places, the places of the layout for all the windows.
std::vector<TileRect> TileAroundHeldWindows(int count, const std::vector<TileRect>& held,
                                            const TileRect& workArea,
                                            int windowWidth = kContactWindowWidth,
                                            int windowHeight = kContactWindowHeight);

}  // namespace dialer
