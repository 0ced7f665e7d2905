// The navigation bar's times: writing, reading back in any locale, and what a typed start, end
// or length does to the selection.
#include "sondrix/NavTime.h"

#include <gtest/gtest.h>

#include <clocale>

namespace sondrix {
namespace {

TEST(NavTime, ParsesFieldsFromTheLeft) {
  const struct {
    const char* text;
    bool inFrames;
    double rate;
    bool ok;
    double frames;
  } cases[] = {
      // 1 h 2 min 3.25 s = 3723.25 s.
      {"1:2:3.25", false, 44100, true, 44100 * 3723.25},
      {"90", false, 1, true, 90 * 3600},
      {"0:1:30", false, 1, true, 90},
      {"0:0:1.5", false, 1000, true, 1500},
      {"0:01:01.5", false, 2, true, 123},
      {" 2:", false, 1, true, 7200},
      {"", false, 44100, false, 0},
      {"x1", false, 44100, false, 0},
      {":30", false, 44100, false, 0},
      // No document: every time is frame 0.
      {"1:00:00", false, 0, true, 0},
      {"1e3", true, 44100, true, 1000},
      {"12.5 frames", true, 44100, true, 12.5},
      {"abc", true, 44100, false, 0},
  };
  for (const auto& c : cases) {
    double frames = -1;
    EXPECT_EQ(ParseTime(c.text, c.inFrames, c.rate, frames), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(frames, c.frames) << c.text;
    }
  }
  double frames = 0;
  ASSERT_TRUE(ParseTime("1:2:3.25", false, 44100, frames));
  EXPECT_EQ(frames, 164195325.0);
}

TEST(NavTime, WritesAndReadsBackInACommaLocale) {
  // Neither direction may depend on the user's decimal separator.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  EXPECT_EQ(FormatNavTime(66150, false, 44100), "0:00:01.5");
  EXPECT_EQ(FormatNavTime(1234.6, true, 44100), "1235");
  EXPECT_EQ(FormatNavTime(1000, false, 0), "");
  double frames = 0;
  ASSERT_TRUE(ParseTime("0:00:01.5", false, 44100, frames));
  EXPECT_EQ(frames, 66150);
  ASSERT_TRUE(ParseTime("2.5", true, 44100, frames));
  EXPECT_EQ(frames, 2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!switched) GTEST_SKIP() << "no de_DE locale here; checked in the C locale only";
}

TEST(NavTime, TypedStartAndEndChangeTheSelection) {
  const NavSelection current{100, 300};
  const struct {
    bool start;  // the start field, else the end field
    bool showLength;
    double value;
    NavSelection expected;
  } cases[] = {
      {true, false, 150, {150, 300}},
      {true, false, 400, {400, 400}},  // past the end: collapses onto the new start
      {true, true, 400, {400, 600}},   // the length is kept
      {false, false, 250, {100, 250}},
      {false, false, 50, {50, 50}},  // before the start: collapses onto it
      {false, true, 0, {100, 100}},  // a length of 0: empty at the start
      {false, true, 20, {100, 120}},
  };
  for (const auto& c : cases) {
    const NavSelection got = c.start ? AcceptNavStart(c.value, current, c.showLength)
                                     : AcceptNavEnd(c.value, current, c.showLength);
    EXPECT_EQ(got.start, c.expected.start) << c.value;
    EXPECT_EQ(got.end, c.expected.end) << c.value;
  }
}

TEST(NavTime, FieldsAreRewrittenOnlyWhenTheirTextChanges) {
  CNavFieldTexts texts;
  EXPECT_TRUE(texts.Take(CNavFieldTexts::POSITION, "0:00:01"));
  EXPECT_FALSE(texts.Take(CNavFieldTexts::POSITION, "0:00:01"));
  EXPECT_TRUE(texts.Take(CNavFieldTexts::START, "0:00:01"));
  texts.Clear();
  EXPECT_TRUE(texts.Take(CNavFieldTexts::POSITION, "0:00:01"));
}

}  // namespace
}  // namespace sondrix
