// CLabelEx's state without a window: hover colours, link underline, pressed toggling, pictures.
#include "dialer/controls/label_ex_model.h"

#include <gtest/gtest.h>

using namespace dialer::controls;

namespace {

using dialer::controls::LabelExModel;
using dialer::controls::LabelPicture;

// MouseMove and MouseLeave return whether the state changed, so a caller can tell when a repaint
// is due. The starting colour is green and not the default, so that restoring it differs from
// resetting to black.
TEST(LabelExModel, HoverTurnsTheTextBlueAndLeavingRestoresIt) {
  LabelExModel label;
  label.textColour = RGB(0, 128, 0);
  EXPECT_TRUE(label.MouseMove(true));
  EXPECT_TRUE(label.hover);
  EXPECT_EQ(label.textColour, LabelExModel::kHoverBlue);
  EXPECT_FALSE(label.MouseMove(true));  // still over it: nothing changes
  EXPECT_TRUE(label.MouseMove(false));  // a move outside ends the hover
  EXPECT_FALSE(label.hover);
  EXPECT_EQ(label.textColour, RGB(0, 128, 0));

  // The second round ends with MouseLeave instead of a move outside; both ways out must restore
  // the colour, and leaving twice must report no change.
  EXPECT_TRUE(label.MouseMove(true));
  EXPECT_TRUE(label.MouseLeave());
  EXPECT_EQ(label.textColour, RGB(0, 128, 0));
  EXPECT_FALSE(label.MouseLeave());
}

// The colour is set after switching the highlight off and must come through both entering and
// leaving unchanged.
TEST(LabelExModel, WithoutHighlightTheColourIsNeverTouched) {
  LabelExModel label;
  label.SetHighlightOnHover(false);
  label.textColour = RGB(10, 20, 30);
  label.MouseMove(true);
  EXPECT_EQ(label.textColour, RGB(10, 20, 30));
  label.MouseLeave();
  EXPECT_EQ(label.textColour, RGB(10, 20, 30));
}

// The underline and its colour switch together: blue during the hover, kUnderlineOff after it.
TEST(LabelExModel, LinkModeUnderlinesWhileHovered) {
  LabelExModel label;
  label.SetUnderlineOnHover(true);
  EXPECT_FALSE(label.underline);
  label.MouseMove(true);
  EXPECT_TRUE(label.underline);
  EXPECT_EQ(label.underlineColour, LabelExModel::kHoverBlue);
  label.MouseLeave();
  EXPECT_FALSE(label.underline);
  EXPECT_EQ(label.underlineColour, LabelExModel::kUnderlineOff);
}

TEST(LabelExModel, SwitchingLinkModeHidesAndRestoresTheUnderline) {
  LabelExModel label;
  label.underline = true;
  label.SetUnderlineOnHover(true);
  EXPECT_FALSE(label.underline);  // hidden until the next hover
  label.SetUnderlineOnHover(false);
  EXPECT_TRUE(label.underline);  // the state saved when it was switched on
}

// Link mode is on here to show that tracking overrides it: neither hover, underline nor colour
// reacts.
TEST(LabelExModel, TrackingOffIgnoresTheMouse) {
  LabelExModel label;
  label.tracking = false;
  label.SetUnderlineOnHover(true);
  EXPECT_FALSE(label.MouseMove(true));
  EXPECT_FALSE(label.hover);
  EXPECT_FALSE(label.underline);
  EXPECT_EQ(label.textColour, 0u);
}

// Grey is chosen only at paint time. The stored colour stays as it was, so enabling the label
// again brings it back.
TEST(LabelExModel, ADisabledLabelPaintsItsTextGrey) {
  LabelExModel label;
  for (COLORREF colour : {RGB(0, 0, 0), RGB(255, 0, 0), LabelExModel::kHoverBlue}) {
    label.textColour = colour;
    EXPECT_EQ(label.PaintTextColour(false), RGB(189, 189, 189));
    EXPECT_EQ(label.PaintTextColour(true), colour);
  }
}

TEST(LabelExModel, EachClickAlternatesThePressedBackground) {
  LabelExModel label;
  // The arguments of BackgroundPicture say whether a pressed, a hovered and a normal picture
  // exist, in that order. With no hovered picture the result alternates between the other two.
  const LabelPicture expected[] = {LabelPicture::Pressed, LabelPicture::Normal,
                                   LabelPicture::Pressed, LabelPicture::Normal};
  for (LabelPicture want : expected) {
    label.Click();
    EXPECT_EQ(label.BackgroundPicture(true, false, true), want);
  }
  // Hovered beats normal, pressed beats hovered; missing pictures fall through.
  label.hover = true;
  EXPECT_EQ(label.BackgroundPicture(true, true, true), LabelPicture::Hovered);
  label.pressed = true;
  EXPECT_EQ(label.BackgroundPicture(true, true, true), LabelPicture::Pressed);
  EXPECT_EQ(label.BackgroundPicture(false, true, true), LabelPicture::Hovered);
  EXPECT_EQ(label.BackgroundPicture(false, false, false), LabelPicture::None);
}

TEST(LabelExModel, LeftPictureDecidesWhereTheTextStarts) {
  const CRect area(0, 0, 200, 20);
  // An empty size means that the label has no such picture.
  const CSize none;
  LabelExModel label;
  // Nothing: 4 pixels in. Icon only: 20. Normal picture: its width + 4.
  EXPECT_EQ(label.PlanLeft(area, none, none, none, false).textX, 4);
  EXPECT_EQ(label.PlanLeft(area, none, none, none, true).textX, 20);
  // The picture wins over the icon: the text starts at 30 + 4 = 34, not at the icon's 20.
  const auto normal = label.PlanLeft(area, none, none, CSize(30, 10), true);
  EXPECT_EQ(normal.picture, LabelPicture::Normal);
  EXPECT_EQ(normal.textX, 34);
  // Hovered with a hovered picture and an icon: the hovered picture, scaled to the height.
  label.hover = true;
  // A 10 x 10 picture in an area 20 high is scaled to 20 x 20, so the text starts at 20 + 4 = 24.
  // The icon is dropped although the label has one.
  const auto hovered = label.PlanLeft(area, none, CSize(10, 10), none, true);
  EXPECT_EQ(hovered.picture, LabelPicture::Hovered);
  EXPECT_TRUE(hovered.scaled);
  EXPECT_FALSE(hovered.icon);
  EXPECT_EQ(hovered.pictureRect, CRect(0, 0, 20, 20));
  EXPECT_EQ(hovered.textX, 24);
}

}  // namespace
