// Where a floating tool bar docks when let go, from the docking manager's panes alone: a main
// window 600 x 400 inside, with two bars in its top row (A at 0..149, B at 150..349, 30 high); the
// bar let go lies 120 x 30 in a top or bottom row and stands 30 x 120 on a left or right side.
#include "bar_dock_place.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace ui::detail {
namespace {

// Checks how a dock place is picked and how a bar is then put there, with no window and no docking
// manager: Layout fills a pane array by hand, FindBarDockPlace reads it, and DockBarAt or
// DockBarBack changes it. The parameterized test compares the place found for a pointer position
// field by field; the BarDockAt tests pass such a place on and read the panes back. The expected
// numbers follow from the pane rectangles, kClient, kBarSizes and kReach together, so changing one
// means working out the table again.
constexpr int kReach = 24;
const wxSize kClient(600, 400);
const BarSizes kBarSizes{wxSize(120, 30), wxSize(30, 120)};

struct Layout {
  wxAuiPaneInfoArray panes;

  // The bar floats; `anySide` false: it docks at the top and the bottom only.
  explicit Layout(bool anySide) {
    Add("A", wxRect(0, 0, 150, 30), 0);
    Add("B", wxRect(150, 0, 200, 30), 1);
    wxAuiPaneInfo bar;
    // Float() only marks the pane as floating; the side, row and position set before it stay in
    // the pane as its last docked place.
    bar.Name("C").ToolbarPane().Top().Float();
    bar.LeftDockable(anySide).RightDockable(anySide);
    panes.Add(bar);
  }
  void Add(const char* name, const wxRect& rect, int position) {
    wxAuiPaneInfo pane;
    pane.Name(name).ToolbarPane().Top().Row(0).Position(position);
    // A docking manager would fill in the rectangle during its layout; none runs here, so it is
    // set by hand.
    pane.rect = rect;
    panes.Add(pane);
  }
  // Returns a reference into the array, so a test can change a pane in place and read back what
  // the docking functions did to it.
  wxAuiPaneInfo& Pane(const char* name) {
    for (size_t i = 0; i < panes.GetCount(); ++i)
      if (panes[i].name == name) return panes[i];
    // GoogleTest reports the exception as a failure, so a misspelt name cannot pass for another
    // pane.
    throw std::runtime_error(name);
  }
  std::optional<BarDockPlace> PlaceAt(int x, int y) {
    return FindBarDockPlace(panes, Pane("C"), kClient, wxPoint(x, y), kBarSizes, kReach);
  }
};

struct PlaceCase {
  const char* what;
  bool anySide;
  wxPoint pointer;
  std::optional<BarDockPlace> expected;  // direction, layer, row, newRow, index, outline
};

// 10 is the layer wxAUI gives a pane by ToolbarPane(). The index counts places in the row: 0 is
// before A, 1 between A and B, 2 after B.
BarDockPlace Into(int row, int index, wxRect outline) {
  return {wxAUI_DOCK_TOP, 10, row, false, index, outline};
}
// The bar is alone in a new row, so its index is 0.
BarDockPlace NewRow(int direction, int row, wxRect outline) {
  return {direction, 10, row, true, 0, outline};
}

class BarDockPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BarDockPlaceTest, FindsWhereTheBarGoes) {
  const PlaceCase c = GetParam();
  Layout layout(c.anySide);
  const std::optional<BarDockPlace> place = layout.PlaceAt(c.pointer.x, c.pointer.y);
  ASSERT_EQ(place.has_value(), c.expected.has_value()) << c.what;
  // Both are empty here, as the assertion above has compared them, and there are no fields to look
  // at.
  if (!place) return;
  EXPECT_EQ(place->direction, c.expected->direction) << c.what;
  EXPECT_EQ(place->layer, c.expected->layer) << c.what;
  EXPECT_EQ(place->row, c.expected->row) << c.what;
  EXPECT_EQ(place->newRow, c.expected->newRow) << c.what;
  EXPECT_EQ(place->index, c.expected->index) << c.what;
  EXPECT_EQ(place->outline, c.expected->outline) << c.what;
}

// With a reach of 24, y 40 is 10 below the row's end at 30 and makes a new row, while y 60 is 30
// below it and finds nothing. The pointers at y 390 and 410 lie 10 to either side of the bottom
// edge, and both outlines start at 400 - 30 = 370. Side outlines begin at y 30, under the top row,
// the right one at x 600 - 30 = 570.
INSTANTIATE_TEST_SUITE_P(
    Pointer, BarDockPlaceTest,
    ::testing::Values(
        PlaceCase{"over A, left of its middle", false, {10, 15}, Into(0, 0, {0, 0, 120, 30})},
        PlaceCase{"over A, right of its middle", false, {100, 15}, Into(0, 1, {150, 0, 120, 30})},
        PlaceCase{"over the row past B", false, {500, 15}, Into(0, 2, {350, 0, 120, 30})},
        PlaceCase{
            "just below the row", false, {300, 40}, NewRow(wxAUI_DOCK_TOP, 1, {0, 30, 120, 30})},
        PlaceCase{"over the menu bar above the row",
                  false,
                  {300, -10},
                  NewRow(wxAUI_DOCK_TOP, 0, {0, 0, 120, 30})},
        PlaceCase{"near the bottom edge",
                  false,
                  {300, 390},
                  NewRow(wxAUI_DOCK_BOTTOM, 0, {0, 370, 120, 30})},
        PlaceCase{"over the status bar",
                  false,
                  {300, 410},
                  NewRow(wxAUI_DOCK_BOTTOM, 0, {0, 370, 120, 30})},
        PlaceCase{"in the middle", true, {300, 200}, std::nullopt},
        PlaceCase{"too far below the row", false, {300, 60}, std::nullopt},
        PlaceCase{
            "near the left edge", true, {5, 200}, NewRow(wxAUI_DOCK_LEFT, 0, {0, 30, 30, 120})},
        PlaceCase{"near the right edge",
                  true,
                  {595, 200},
                  NewRow(wxAUI_DOCK_RIGHT, 0, {570, 30, 30, 120})},
        PlaceCase{"near the left edge, where only the top and bottom are allowed",
                  false,
                  {5, 200},
                  std::nullopt},
        PlaceCase{"beside the window", true, {700, 15}, std::nullopt}));

TEST(BarDockAt, JoinsTheRowBetweenItsNeighbours) {
  Layout layout(false);
  // x 100 is right of A's middle at 75, so the place has index 1: C takes position 1 and B moves
  // from 1 to 2.
  DockBarAt(layout.panes, layout.Pane("C"), *layout.PlaceAt(100, 15));
  const wxAuiPaneInfo& c = layout.Pane("C");
  EXPECT_FALSE(c.IsFloating());
  EXPECT_EQ(c.dock_direction, wxAUI_DOCK_TOP);
  EXPECT_EQ(c.dock_row, 0);
  EXPECT_EQ(layout.Pane("A").dock_pos, 0);
  EXPECT_EQ(c.dock_pos, 1);
  EXPECT_EQ(layout.Pane("B").dock_pos, 2);
}

TEST(BarDockAt, ARowOfItsOwnAtTheEdgeMovesTheOtherRowsIn) {
  Layout layout(false);
  // The new row takes number 0, so the row of A and B has to become 1 or they would share it.
  DockBarAt(layout.panes, layout.Pane("C"), *layout.PlaceAt(300, -10));
  EXPECT_EQ(layout.Pane("C").dock_row, 0);
  EXPECT_EQ(layout.Pane("A").dock_row, 1);
  EXPECT_EQ(layout.Pane("B").dock_row, 1);
}

TEST(BarDockAt, ARowOfItsOwnBeyondTheRowsLeavesThem) {
  Layout layout(false);
  DockBarAt(layout.panes, layout.Pane("C"), *layout.PlaceAt(300, 40));
  EXPECT_EQ(layout.Pane("C").dock_row, 1);
  EXPECT_EQ(layout.Pane("C").dock_direction, wxAUI_DOCK_TOP);
  EXPECT_EQ(layout.Pane("A").dock_row, 0);
  EXPECT_EQ(layout.Pane("B").dock_row, 0);
}

TEST(BarDockBack, GoesWhereItLastWasDocked) {
  Layout layout(false);
  // Rows 0 and 1 do not exist at the bottom, yet row 2 is expected back unchanged.
  layout.Pane("C").Bottom().Row(2).Position(1).Float();
  DockBarBack(layout.panes, layout.Pane("C"));
  const wxAuiPaneInfo& c = layout.Pane("C");
  EXPECT_FALSE(c.IsFloating());
  EXPECT_EQ(c.dock_direction, wxAUI_DOCK_BOTTOM);
  EXPECT_EQ(c.dock_row, 2);
  EXPECT_EQ(c.dock_pos, 1);
}

TEST(BarDockBack, ABarLastOnASideItMayNotDockOnGoesIntoARowOfItsOwnOnTheFirstItMay) {
  Layout layout(false);
  layout.Pane("C").Left().Float();  // as a pane is made, before it is ever docked
  DockBarBack(layout.panes, layout.Pane("C"));
  const wxAuiPaneInfo& c = layout.Pane("C");
  EXPECT_FALSE(c.IsFloating());
  EXPECT_EQ(c.dock_direction, wxAUI_DOCK_TOP);
  // Row 0 at the top is held by A and B, so the bar's own row is 1.
  EXPECT_EQ(c.dock_row, 1);
}

}  // namespace
}  // namespace ui::detail
