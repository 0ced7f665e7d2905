// CMagDialog's docking geometry: zones, the side that wins, attached and glued positions.
#include "dialer/controls/mag_dock.h"

#include <gtest/gtest.h>

namespace {

using namespace dialer::controls;

const CRect kOwner(100, 100, 500, 400);

CRect At(int left, int top, int width = 120, int height = 200) {
  return CRect(left, top, left + width, top + height);
}

TEST(MagDock, DraggedNearAnEdgeDocksToThatSide) {
  struct Case {
    CRect proposed;
    int allowed;
    int expected;
  };
  const Case cases[] = {
      {At(515, 150), kDockAny, kDockRight},   // left edge's midpoint 15 px right of the owner
      {At(485, 150), kDockAny, kDockRight},   // and 15 px inside
      {At(521, 150), kDockAny, kDockNone},    // 21 px away: no
      {At(-30, 150), kDockAny, kDockLeft},    // right edge at 90
      {At(200, -95), kDockAny, kDockTop},     // bottom edge at 105
      {At(200, 410), kDockAny, kDockBottom},  // top edge at 410
      {At(500, 150), kDockLeft, kDockNone},   // only the left side allowed
      {At(500, 150), kDockRight, kDockRight},
      {At(500, 150), kDockNone, kDockNone},  // allowed side 0 never docks
      {At(250, 200), kDockAny, kDockNone},   // in the middle of the owner
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseDockSide(c.proposed, kOwner, c.allowed), c.expected)
        << c.proposed.left << "," << c.proposed.top << " allowed " << c.allowed;
  }
}

TEST(MagDock, AtTheTopRightCornerTheTopSideWins) {
  // Left edge's midpoint near the right edge and bottom edge's midpoint near the top edge.
  const CRect proposed(505, 60, 525, 110);  // left-mid (505, 85), bottom-mid (515, 110)
  EXPECT_TRUE(InDockZone(kDockRight, proposed, kOwner));
  EXPECT_TRUE(InDockZone(kDockTop, proposed, kOwner));
  EXPECT_EQ(ChooseDockSide(proposed, kOwner, kDockAny), kDockTop);
}

TEST(MagDock, ADockedDialogIsGluedToItsOwnersSide) {
  int along = 0;
  // Right side: at the owner's top-right corner (gap 0, offset 0) whatever was requested.
  const CRect current = At(515, 150);
  EXPECT_EQ(GlueToOwner(kDockRight, current, kOwner, At(530, 170), 0, 0, &along), At(500, 100));
  EXPECT_EQ(along, 100 - 150);
  EXPECT_EQ(GlueToOwner(kDockRight, current, kOwner, At(530, 170), 6, 12, &along), At(506, 112));
  // Left side: right edge on the owner's left edge, sliding along it.
  EXPECT_EQ(GlueToOwner(kDockLeft, current, kOwner, At(0, 170), 0, 0, &along), At(-20, 170));
  // Top and bottom: sliding along, bottom/top edge on the owner's.
  EXPECT_EQ(GlueToOwner(kDockTop, current, kOwner, At(220, 5), 0, 0, &along), At(220, -100));
  EXPECT_EQ(along, 100 - 515);
  EXPECT_EQ(GlueToOwner(kDockBottom, current, kOwner, At(220, 5), 0, 0, &along), At(220, 400));
}

TEST(MagDock, AttachedDialogsFollowWithTheOffsetCapturedAtTheFirstMove) {
  AttachedPlacement left{kDockLeft};
  // The holder moves to (150, 130); the left dialog sat 20 px lower than the holder's new top.
  const CRect holder(150, 130, 550, 430);
  EXPECT_EQ(MoveAttached(left, holder, At(30, 110), 0, 0), At(30, 110));
  EXPECT_TRUE(left.offsetCaptured);
  EXPECT_EQ(left.offset, 20);
  // Later moves keep that offset.
  const CRect moved(200, 200, 600, 500);
  EXPECT_EQ(MoveAttached(left, moved, At(30, 110), 0, 0), At(80, 180));

  AttachedPlacement right{kDockRight};
  EXPECT_EQ(MoveAttached(right, moved, At(0, 0), 4, 8), At(604, 208));
  EXPECT_FALSE(right.offsetCaptured);

  AttachedPlacement bottom{kDockBottom};
  EXPECT_EQ(MoveAttached(bottom, moved, At(190, 0), 0, 0), At(190, 500));
  EXPECT_EQ(bottom.offset, 10);
}

TEST(MagDock, ShownNextToItsOwner) {
  EXPECT_EQ(PlaceOnShow(kDockRight, At(0, 0), kOwner, 0, 0, 0), At(500, 100));
  EXPECT_EQ(PlaceOnShow(kDockLeft, At(0, 0), kOwner, 0, 0, 30), At(-20, 70));
  EXPECT_EQ(PlaceOnShow(kDockBottom, At(0, 0), kOwner, 0, 0, 0), At(100, 400));
  EXPECT_EQ(PlaceOnShow(kDockNone, At(7, 8), kOwner, 0, 0, 0), At(7, 8));
}

TEST(MagDock, ADockedDialogStaysOnTheWorkArea) {
  // A 1280 x 1024 screen with a 30-pixel panel at the top; the owner is 1066 pixels wide.
  const CRect area(0, 30, 1280, 1024);
  struct Case {
    const char* what;
    int side;
    CRect placed, owner, expected;
  };
  const Case cases[] = {
      {"room on its side: unchanged", kDockRight, At(700, 100), CRect(100, 100, 700, 700),
       At(700, 100)},
      {"no room on the right, room on the left: beside the left side", kDockRight, At(1200, 100),
       CRect(400, 100, 1200, 700), At(280, 100)},
      {"room on neither side: moved onto the work area over the owner", kDockRight,
       At(1066, 100, 250), CRect(0, 100, 1066, 700), At(1030, 100, 250)},
      {"off the bottom: slid up along the side", kDockRight, At(700, 900),
       CRect(100, 800, 700, 1000), At(700, 824)},
      {"above the panel: slid down", kDockLeft, At(0, 0), CRect(120, 0, 700, 500), At(0, 30)},
      {"no room below, room above", kDockBottom, At(300, 900), CRect(300, 500, 900, 900),
       At(300, 300)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepOnWorkArea(c.side, c.placed, c.owner, area), c.expected) << c.what;
  }
  // Larger than the work area: its top-left corner stays on it.
  EXPECT_EQ(KeepOnWorkArea(kDockRight, At(1300, 0, 1400, 1100), CRect(0, 0, 1300, 800), area),
            At(0, 30, 1400, 1100));
}

}  // namespace
