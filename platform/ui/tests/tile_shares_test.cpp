// How tiling divides the document area: a line each for a few windows, a grid for many, every
// line (and window of a line) the same length, and all of them, their borders and the sashes
// between them inside the area, with fewer pixels than lines left over.
#include "tile_shares.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TEST(TiledLines, GivesAFewWindowsALineEachAndManyAGrid) {
  const struct {
    int count;
    std::vector<int> lines;
  } cases[] = {{0, {}},
               {1, {1}},
               {2, {1, 1}},
               {3, {1, 1, 1}},
               {4, {2, 2}},
               {5, {2, 3}},
               {7, {2, 2, 3}},
               {10, {3, 3, 4}},
               {12, {3, 3, 3, 3}},
               {20, {4, 4, 4, 4, 4}},
               {23, {4, 4, 5, 5, 5}}};
  for (const auto& c : cases) {
    const std::vector<int> lines = ui::TiledLines(c.count);
    EXPECT_EQ(lines, c.lines) << c.count;
    EXPECT_EQ(std::accumulate(lines.begin(), lines.end(), 0), c.count);
  }
}

TEST(TiledWindowLength, GivesEveryOneAnEqualShareThatFitsTheArea) {
  const struct {
    int extent, count, sash, border;
  } cases[] = {{837, 20, 5, 1}, {1278, 5, 5, 1}, {291, 3, 5, 1}, {1085, 3, 5, 1}, {291, 20, 5, 1},
               {100, 2, 0, 0},  {101, 2, 5, 0},  {600, 1, 5, 1}, {837, 19, 4, 2}};
  for (const auto& c : cases) {
    const int length = ui::TiledWindowLength(c.extent, c.count, c.sash, c.border);
    const int used = c.count * (length + 2 * c.border) + (c.count - 1) * c.sash;
    EXPECT_GT(length, 0) << c.extent << " for " << c.count;
    EXPECT_LE(used, c.extent) << c.extent << " for " << c.count;
    EXPECT_LT(c.extent - used, c.count) << c.extent << " for " << c.count;
  }
}

TEST(TiledWindowLength, IsNothingWhereTheSashesAndBordersTakeTheWholeArea) {
  EXPECT_EQ(ui::TiledWindowLength(40, 10, 5, 1), 0);
  EXPECT_EQ(ui::TiledWindowLength(0, 3, 5, 1), 0);
  EXPECT_EQ(ui::TiledWindowLength(500, 0, 5, 1), 0);
}

}  // namespace
