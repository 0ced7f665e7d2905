// Where the contact windows go on the desktop when several are open.
#include "dialer/windows/popup_tile_layout.h"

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
    EXPECT_EQ(TileContactWindows(c.count, {0, 0, 1920, 1080}), Expected(c.places)) << c.count;
  }
}

TEST(TileContactWindows, OneWindowStaysAndMoreAreNotLaidOut) {
  EXPECT_TRUE(TileContactWindows(0, {0, 0, 1920, 1080}).empty());
  EXPECT_TRUE(TileContactWindows(1, {0, 0, 1920, 1080}).empty());
  // Windows of another size are laid out by their own size.
  EXPECT_EQ(TileContactWindows(2, {0, 0, 1920, 1080}, 640, 640),
            (std::vector<TileRect>{{320, 220, 640, 640}, {960, 220, 640, 640}}));
  // The table holds 66 places; more windows are not laid out.
  EXPECT_EQ(TileContactWindows(70, {0, 0, 1920, 1080}).size(), 66u);
}

// Every window lies inside the work area, whatever its size: a row too wide overlaps from edge
// to edge, rows too tall overlap from top to bottom, and a panel's strip is left free.
TEST(TileContactWindows, EveryWindowLiesInsideTheWorkArea) {
  struct Case {
    TileRect area;
    int count;
  };
  const Case cases[] = {
      {{0, 0, 1280, 1024}, 3}, {{0, 0, 1280, 1024}, 6}, {{0, 0, 1024, 768}, 2},
      {{0, 0, 1024, 768}, 3},  {{0, 0, 1024, 768}, 5},  {{0, 0, 1024, 768}, 12},
      {{0, 0, 800, 600}, 4},   {{0, 30, 1280, 994}, 9}, {{60, 0, 1220, 1024}, 3},
  };
  for (const Case& c : cases) {
    const std::vector<TileRect> places = TileContactWindows(c.count, c.area);
    ASSERT_EQ(places.size(), static_cast<size_t>(c.count));
    for (const TileRect& p : places) {
      EXPECT_GE(p.left, c.area.left) << c.count << " on " << c.area.width << "x" << c.area.height;
      EXPECT_GE(p.top, c.area.top);
      EXPECT_LE(p.left + p.width, c.area.left + c.area.width);
      EXPECT_LE(p.top + p.height, c.area.top + c.area.height);
    }
  }
  // Three 496-pixel windows on 1280 pixels overlap evenly from edge to edge; the pair of a
  // 1024-pixel work area still fits side by side.
  EXPECT_EQ(TileContactWindows(3, {0, 0, 1280, 1024}),
            Expected({{0, 247}, {392, 247}, {784, 247}}));
  EXPECT_EQ(TileContactWindows(4, {0, 0, 1024, 768}),
            Expected({{16, 0}, {512, 0}, {16, 238}, {512, 238}}));
  // Under a 30-pixel panel the places move down with the work area.
  EXPECT_EQ(TileContactWindows(2, {0, 30, 1920, 1050})[0], (TileRect{464, 290, 496, 530}));
}

// The windows a person holds keep their places; the others take the free places of the layout
// for as many windows as it takes.
TEST(TileAroundHeldWindows, OthersTakeThePlacesNoHeldWindowCovers) {
  struct Case {
    const char* what;
    int count;
    std::vector<TileRect> held;
    std::vector<Place> places;
  };
  const Case cases[] = {
      {"nothing held: the usual layout", 2, {}, {{464, 275}, {960, 275}}},
      {"held where the second of two goes", 1, {{960, 275, 496, 530}}, {{464, 275}}},
      {"held a frame's width off the first place", 1, {{474, 285, 496, 530}}, {{960, 275}}},
      {"held in the middle of three", 2, {{712, 275, 496, 530}}, {{216, 275}, {1208, 275}}},
      {"two held: the layout for four leaves its lower row",
       2,
       {{216, 0, 496, 530}, {1208, 0, 496, 530}},
       {{464, 530}, {960, 530}}},
      {"held over the whole desktop: the usual places",
       2,
       {{0, 0, 1920, 1080}},
       {{216, 275}, {712, 275}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TileAroundHeldWindows(c.count, c.held, {0, 0, 1920, 1080}), Expected(c.places))
        << c.what;
  }
  EXPECT_TRUE(TileAroundHeldWindows(0, {{464, 275, 496, 530}}, {0, 0, 1920, 1080}).empty());
  // Where three windows overlap each other on the work area, a place beside the held middle one
  // that it covers as much is free.
  EXPECT_EQ(TileAroundHeldWindows(1, {{392, 247, 496, 530}}, {0, 0, 1280, 1024}),
            Expected({{0, 247}}));
}

}  // namespace
}  // namespace dialer
