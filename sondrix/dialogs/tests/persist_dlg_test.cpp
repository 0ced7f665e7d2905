// A persistent dialog comes back inside the work area wherever its placement was saved.
#include "sondrix/PersistDlg.h"

#include <gtest/gtest.h>

namespace sondrix {
namespace {

TEST(PersistDlg, WindowsAreMovedBackInsideTheWorkArea) {
  const CRect work(0, 0, 1280, 1000);
  const struct {
    CRect window;
    CRect expected;
  } cases[] = {
      {{100, 100, 400, 300}, {100, 100, 400, 300}},     // inside: stays
      {{3000, 200, 3300, 400}, {980, 200, 1280, 400}},  // on a monitor that is gone
      {{-500, -400, -200, -200}, {0, 0, 300, 200}},     // above and left
      {{100, 990, 400, 1190}, {100, 800, 400, 1000}},   // corner under the caption margin
      {{1270, 10, 2770, 110}, {-220, 10, 1280, 110}},   // wider than the area: flush right
  };
  for (const auto& c : cases) {
    const CRect moved = KeepInsideWorkArea(c.window, work, 16, 24);
    EXPECT_EQ(moved, c.expected) << c.window.left << "," << c.window.top;
    EXPECT_EQ(moved.Width(), c.window.Width());
  }
}

}  // namespace
}  // namespace sondrix
