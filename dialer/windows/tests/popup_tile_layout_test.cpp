// Where the contact windows go on the desktop when several are open.
#include "windows/popup_tile_layout.h"

#include <gtest/gtest.h>

namespace dialer {
namespace {

struct Place {
  int left, top;
};

std::vector<TileRect> Expected(const std::vector<Place>& places) {
  std::vector<TileRect> rects;
  for (const Place& p : places) rects.push_back({p.left, p.top, 496, 530});
  return rects;
}

TEST(TileContactWindows, PlacesOnAFullHdDesktop) {
  struct Case {
    int count;
    std::vector<Place> places;
  };
  const Case cases[] = {
      {2, {{464, 275}, {960, 275}}},
      {3, {{216, 275}, {712, 275}, {1208, 275}}},
      {4, {{464, 0}, {960, 0}, {464, 530}, {960, 530}}},
      {5, {{216, 0}, {712, 0}, {1208, 0}, {464, 530}, {960, 530}}},
      {6, {{216, 0}, {712, 0}, {1208, 0}, {216, 530}, {712, 530}, {1208, 530}}},
      // Rows of three, 100 pixels apart: windows 6 and 7 open the third row.
      {8,
       {{216, 0},
        {712, 0},
        {1208, 0},
        {216, 100},
        {712, 100},
        {1208, 100},
        {216, 200},
        {712, 200}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TileContactWindows(c.count, 1920, 1080), Expected(c.places)) << c.count;
  }
}

TEST(TileContactWindows, OneWindowStaysAndSmallDesktopsStayOnScreen) {
  EXPECT_TRUE(TileContactWindows(0, 1920, 1080).empty());
  EXPECT_TRUE(TileContactWindows(1, 1920, 1080).empty());
  // 800 pixels wide: the pair starts at half the shortfall of 192, not off the left edge.
  EXPECT_EQ(TileContactWindows(2, 800, 600), Expected({{96, 35}, {592, 35}}));
  // On a low desktop the cascade tightens to 60 pixels once rows would reach the bottom.
  const auto rows = TileContactWindows(12, 1920, 400);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[3].top, 100);
  EXPECT_EQ(rows[6].top, 200);
  EXPECT_EQ(rows[9].top, 180);  // 300 would be at 400 - 100: 60 * 3
  // Windows of another size are laid out by their own size.
  EXPECT_EQ(TileContactWindows(2, 1920, 1080, 640, 640),
            (std::vector<TileRect>{{320, 220, 640, 640}, {960, 220, 640, 640}}));
  // The table holds 66 places; more windows are not laid out.
  EXPECT_EQ(TileContactWindows(70, 1920, 1080).size(), 66u);
}

}  // namespace
}  // namespace dialer
