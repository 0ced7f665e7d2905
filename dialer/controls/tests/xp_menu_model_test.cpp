// CXPMenu's look of an item without drawing.
#include "dialer/controls/XPMenu.h"

#include <gtest/gtest.h>

using namespace dialer::controls;

namespace {

// The four colours all differ, so a look that picks the wrong one cannot pass by chance.
constexpr COLORREF kMenu = RGB(240, 240, 240);
constexpr COLORREF kHighlight = RGB(50, 100, 200);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

TEST(XPMenuLook, StatesGiveFrameFillAndTextColour) {
  CXPMenuItem item{0, 0, "Import CSV..."};
  struct Case {
    UINT state;
    bool frame;
    COLORREF fill;
    bool keep;
    COLORREF text;
  };
  // Selection decides the frame and the fill, greying decides the text, and with both set the grey
  // text wins over the highlight's.
  const Case cases[] = {
      {0, false, kMenu, true, 0},
      {ODS_SELECTED, true, kHighlight, false, kHighlightText},
      {ODS_GRAYED, false, kMenu, false, kGrey},
      {ODS_SELECTED | ODS_GRAYED, true, kHighlight, false,
       kGrey},  // grey text on the framed highlight
  };
  for (const Case& c : cases) {
    const auto look =
        dialer::controls::LookOfItem(c.state, item, kMenu, kHighlight, kHighlightText, kGrey);
    EXPECT_EQ(look.frame, c.frame) << c.state;
    EXPECT_EQ(look.fill, c.fill) << c.state;
    EXPECT_EQ(look.keepTextColour, c.keep) << c.state;
    // An item that keeps its text colour has no text value to check; the 0 in the first row only
    // fills the column.
    if (!c.keep) {
      EXPECT_EQ(look.text, c.text) << c.state;
    }
  }
  // The first number is the icon at rest, the second the one shown while selected.
  CXPMenuItem withIcons{7, 8, "x"};
  EXPECT_EQ(
      dialer::controls::LookOfItem(0, withIcons, kMenu, kHighlight, kHighlightText, kGrey).icon,
      7u);
  EXPECT_EQ(dialer::controls::LookOfItem(ODS_SELECTED, withIcons, kMenu, kHighlight, kHighlightText,
                                         kGrey)
                .icon,
            8u);
}

// 100 + 19 - 13 gives 106. For 0 and 40 the sum would be -21, which must stop at 0 and not wrap to
// a huge unsigned width.
TEST(XPMenuLook, WidthIsCaptionPlusNineteenLessTheCheckMark) {
  EXPECT_EQ(dialer::controls::XPMenuItemWidth(100, 13), 106u);
  EXPECT_EQ(dialer::controls::XPMenuItemWidth(0, 13), 6u);
  EXPECT_EQ(dialer::controls::XPMenuItemWidth(0, 40), 0u);
}

}  // namespace
