// The columns of the plug-in dialog's rows and the names they show: the slider keeps its track
// while long names give way, shortened after a word.
#include "sondrix/PluginParamLayout.h"

#include <gtest/gtest.h>

namespace sondrix {
namespace {

using Columns = PluginParamColumns;

// Every character 6 pixels wide, the ellipsis too.
int Extent(const std::string& text) {
  int characters = 0;
  for (const unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++characters;
  return 6 * characters;
}

TEST(PluginParamLayout, TheSliderKeepsItsTrackAndTheNamesGiveWay) {
  const struct Case {
    const char* name;
    int view, widestName;
    int nameWidth, sliderWidth;
  } cases[] = {
      // 60 for the bounds, 100 for the edit, 30 for the margins: 500 left for name and slider.
      {"room for both", 690, 200, 200, 300},
      {"a long name takes what the track leaves", 690, 420, 350, 150},
      {"the name column no narrower than its least", 300, 420, 60, 50},
      {"short names", 690, 40, 40, 460},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Columns columns = LayOutPluginParamColumns(c.view, c.widestName, 25, 35);
    EXPECT_EQ(columns.nameWidth, c.nameWidth);
    EXPECT_EQ(columns.sliderWidth, c.sliderWidth);
    // Left to right, five pixels apart, the upper bound ending five pixels inside the view.
    EXPECT_EQ(columns.nameLeft, 5);
    EXPECT_EQ(columns.valueLeft, columns.nameLeft + columns.nameWidth + 5);
    EXPECT_EQ(columns.lowerLeft, columns.valueLeft + Columns::kValueWidth + 5);
    EXPECT_EQ(columns.sliderLeft, columns.lowerLeft + 25 + 5);
    EXPECT_EQ(columns.upperLeft, columns.sliderLeft + columns.sliderWidth + 5);
    if (c.sliderWidth >= Columns::kSliderTrack) {
      EXPECT_EQ(columns.upperLeft + 35 + 5, c.view);
    }
  }
}

TEST(PluginParamLayout, ANameThatDoesNotFitEndsAfterAWordWithAnEllipsis) {
  const std::string wave = "LFO1 wave (0 = sin, 1 = tri, 2 = saw, 3 = squ, 4 = s&h):";
  const struct Case {
    const char* name;
    std::string text;
    int width;
    std::string shown;
  } cases[] = {
      {"fits", "Gain:", 30, "Gain:"},
      {"fits exactly", wave, Extent(wave), wave},
      {"after the last word that fits", wave, 6 * 20, "LFO1 wave (0 = sin,\u2026"},
      {"one pixel short of the next word", wave, 6 * 22 - 1, "LFO1 wave (0 = sin,\u2026"},
      {"the next word", wave, 6 * 22, "LFO1 wave (0 = sin, 1\u2026"},
      {"the first word cut when nothing else fits", "Frequencymodulation:", 6 * 6, "Frequ\u2026"},
      {"a multi-byte letter is never split", "\u00c4\u00c4\u00c4\u00c4\u00c4\u00c4:", 6 * 3,
       "\u00c4\u00c4\u2026"},
      {"no room at all", wave, 3, "\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = FitPluginParamName(c.text, c.width, Extent);
    EXPECT_EQ(shown, c.shown);
    if (c.width >= Extent("\u2026")) {
      EXPECT_LE(Extent(shown), c.width);
    }
  }
}

}  // namespace
}  // namespace sondrix
