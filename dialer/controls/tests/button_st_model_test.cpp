// CMyButtonST's choices without a window: picture slot by state, layout, hover, greying.
#include "dialer/controls/button_st_model.h"

#include <gtest/gtest.h>

using namespace dialer::controls;

namespace {

using dialer::controls::ButtonSlot;

// The rows pin down an order of choice: Pressed needs the mouse over the button and its own
// picture, Out needs the mouse elsewhere and its own picture, and In is the fallback.
TEST(ButtonSTModel, SlotByStateAndWhichPicturesExist) {
  struct Case {
    bool pressed, hovered, haveOut, havePressed;
    ButtonSlot expected;
  };
  const Case cases[] = {
      {false, true, true, true, ButtonSlot::In},
      {false, false, true, true, ButtonSlot::Out},
      {false, false, false, false, ButtonSlot::In},
      {true, true, true, true, ButtonSlot::Pressed},
      {true, true, true, false, ButtonSlot::In},   // In and Out only: In while pressed under the
                                                   // mouse
      {true, false, true, true, ButtonSlot::Out},  // pressed and dragged off: Out
      {true, false, false, true, ButtonSlot::In},
  };
  for (const Case& c : cases) {
    // The streamed flags print as digits such as 1011, which identifies the failing row.
    EXPECT_EQ(dialer::controls::ChooseButtonSlot(c.pressed, c.hovered, c.haveOut, c.havePressed),
              c.expected)
        << c.pressed << c.hovered << c.haveOut << c.havePressed;
  }
}

TEST(ButtonSTModel, PictureCentredWithoutTextAndBesideTheCaptionWithText) {
  const CRect item(0, 0, 40, 30);
  const auto alone = dialer::controls::LayOutButton(item, CSize(16, 16), false);
  // Centred both ways: (40 - 16) / 2 = 12 and (30 - 16) / 2 = 7.
  EXPECT_EQ(alone.picture, CRect(12, 7, 28, 23));
  EXPECT_EQ(alone.caption, item);
  // A dial-pad key: picture 3 pixels in, caption centred in what is left.
  const auto key = dialer::controls::LayOutButton(item, CSize(16, 16), true);
  EXPECT_EQ(key.picture, CRect(3, 7, 19, 23));
  EXPECT_EQ(key.caption, CRect(19, 0, 40, 30));
  // The 21 pixels left of the key hold a text 7 wide, so 19 + (21 - 7) / 2 = 26. The height gives
  // (30 - 13) / 2 = 8.5, expected as 8.
  EXPECT_EQ(dialer::controls::CentreCaption(key.caption, CSize(7, 13)), CRect(26, 8, 33, 21));
}

TEST(ButtonSTModel, HoverFollowsTheMouseButNotADragOntoTheButton) {
  // Carried from call to call, so the order of the checks matters. The return value tells whether
  // the hover changed, which is why the same call repeated gives false.
  bool hovered = false;
  EXPECT_FALSE(
      dialer::controls::TrackButtonHover(hovered, true, true, true, true));  // dragged onto it
  EXPECT_FALSE(hovered);
  EXPECT_TRUE(dialer::controls::TrackButtonHover(hovered, false, true, true, true));
  EXPECT_TRUE(hovered);
  EXPECT_FALSE(dialer::controls::TrackButtonHover(hovered, false, true, true, true));
  EXPECT_TRUE(dialer::controls::TrackButtonHover(hovered, true, false, true,
                                                 true));  // pressed, dragged off
  EXPECT_FALSE(hovered);
  // Without always-track an inactive program shows no hover.
  EXPECT_FALSE(dialer::controls::TrackButtonHover(hovered, false, true, false, false));
  EXPECT_TRUE(dialer::controls::TrackButtonHover(hovered, false, true, false, true));
}

TEST(ButtonSTModel, GreyingKeepsTheReferenceAndBlackAndGreysTheRest) {
  dialer::controls::PixelArea area;
  area.width = 6;
  area.height = 4;
  // Three bytes a pixel, 6 * 4 * 3 = 72.
  area.rgb.assign(static_cast<size_t>(area.width * area.height * 3), 0);
  const COLORREF face = RGB(240, 240, 240);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) area.Set(x, y, face);
  area.Set(1, 1, RGB(255, 0, 0));
  area.Set(2, 1, RGB(0, 0, 0));
  area.Set(1, 2, RGB(10, 200, 30));
  area.Set(5, 3, RGB(0, 0, 255));  // outside twice the 2 x 2 picture
  // A 2 x 2 picture covers x and y from 0 to 3 here, so (5, 3) must keep its blue.
  dialer::controls::GreyDisabledPicture(area, 2, 2);
  EXPECT_EQ(area.At(0, 0), face);
  // The product is 76.5, so the fraction is expected to be dropped and not rounded up.
  EXPECT_EQ(area.At(1, 1), RGB(76, 76, 76));  // 0.30 * 255
  EXPECT_EQ(area.At(2, 1), RGB(0, 0, 0));
  EXPECT_EQ(area.At(1, 2), RGB(124, 124, 124));  // 0.59 * 200 + 0.30 * 10 + 0.11 * 30 = 124.3
  EXPECT_EQ(area.At(5, 3), RGB(0, 0, 255));
  EXPECT_EQ(area.At(3, 3), face);
}

}  // namespace
