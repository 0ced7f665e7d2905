// The ruler's arithmetic: label and tick spacing per unit and zoom, label texts, and where the
// ticks of a linear and a logarithmic scale fall.
#include "sondrix/RulerScale.h"

#include "sondrix/WaveViewModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sondrix {
namespace {

TEST(RulerScale, SpacingFollowsTheUnitTables) {
  struct Case {
    int unit;
    double zoom;
    double spacing, step;
    int minor;
  } cases[] = {
      // 100 pixels per label, a tick every 20.
      {CRulerScale::UNIT_DECIMAL, 1.0, 100, 100, 5},
      // Time at 0.1 s per pixel: a label every 10 s (100 pixels), a tick every 2 s.
      {CRulerScale::UNIT_TIME, 0.1, 100, 10, 5},
      // Below a second per 80 pixels the time ruler steps in decimal fractions.
      {CRulerScale::UNIT_TIME, 0.001, 100, 0.1, 5},
      // An amplitude ruler: values fall along the axis.
      {CRulerScale::UNIT_DECIMAL, -0.01, 100, -1, 5},
      {CRulerScale::UNIT_BINARY, 1.0, 128, 128, 4},
      // Minutes: 1 s per pixel labels every 2 minutes.
      {CRulerScale::UNIT_TIME, 1.0, 120, 120, 4},
  };
  for (const auto& c : cases) {
    CRulerScale s;
    s.unit = c.unit;
    ASSERT_TRUE(s.SetZoom(c.zoom));
    EXPECT_DOUBLE_EQ(s.labelSpacing, c.spacing) << c.unit << " " << c.zoom;
    EXPECT_DOUBLE_EQ(s.labelStep, c.step) << c.unit << " " << c.zoom;
    EXPECT_EQ(s.minorCount, c.minor) << c.unit << " " << c.zoom;
  }
  CRulerScale s;
  EXPECT_FALSE(s.SetZoom(0));
  EXPECT_EQ(s.zoom, 1);
}

TEST(RulerScale, TimeTexts) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{0, "0:00:00"},         {61.5, "0:01:01.5"},    {-0.25, "-0:00:00.25"},
               {3600, "1:00:00"},      {0.0000004, "0:00:00"}, {7322.000001, "2:02:02.000001"},
               {59.9999996, "0:01:00"}};
  for (const auto& c : cases) EXPECT_EQ(CRulerScale::FormatTime(c.seconds), c.text);
}

TEST(RulerScale, LabelsPrintNearZeroAsZeroAndFollowTheFormat) {
  CRulerScale s;
  s.SetZoom(-0.001);  // a label step of -0.1
  s.SetNumericFormat(CRulerScale::NF_GENERAL, 6);
  EXPECT_EQ(s.FormatLabel(-1e-17), "0");
  EXPECT_EQ(s.FormatLabel(-0.25), "-0.25");
  s.SetNumericFormat(CRulerScale::NF_FIXED, 0);
  EXPECT_EQ(s.FormatLabel(1234.6), "1235");
  s.SetNumericFormat(CRulerScale::NF_EXPONENT, 1);
  EXPECT_EQ(s.FormatLabel(1500), "1.5e+03");
  s.SetUnit(CRulerScale::UNIT_TIME);
  EXPECT_EQ(s.FormatLabel(0.5), "0:00:00.5");
}

TEST(RulerScale, LinearTicksStartOnALabelAndCountMinorTicks) {
  CRulerScale s;
  s.SetZoom(1.0);
  s.origin = 130;  // pixel 0 shows 130
  CRulerScale::Request r;
  r.clipStart = 0;
  r.clipEnd = 300;
  r.usableEnd = r.clientEnd = 300;
  const auto ticks = s.Ticks(r, nullptr);
  ASSERT_FALSE(ticks.empty());
  // The first labelled tick at or left of the clip: value 100 at x -30.
  EXPECT_EQ(ticks[0].tick, (CRulerScale::TICK{-30, 0}));
  EXPECT_EQ(ticks[0].text, "100");
  EXPECT_EQ(ticks[1].tick, (CRulerScale::TICK{-10, 1}));
  EXPECT_EQ(ticks[5].tick, (CRulerScale::TICK{70, 0}));
  EXPECT_EQ(ticks[5].text, "200");
  EXPECT_LT(ticks.back().tick.pos, 400);

  // Measuring without a tick list reports labelled ticks only.
  r.withMinor = false;
  for (const auto& t : s.Ticks(r, nullptr)) EXPECT_EQ(t.tick.kind, 0);

  // Clipped labels: a label that would leave the usable span goes with its tick.
  r.withMinor = true;
  r.clipLabels = true;
  r.skipOutsideUsable = true;
  const auto clipped = s.Ticks(r, [](const std::string&) { return 40; });
  for (const auto& t : clipped) {
    EXPECT_GE(t.tick.pos, 0);
    if (t.tick.kind == 0) {
      EXPECT_GE(t.tick.pos, 20);
      EXPECT_LE(t.tick.pos, 280);
    }
  }
}

TEST(RulerScale, NegativeZoomLabelsFallAlongTheAxis) {
  CRulerScale s;
  s.minLabelSpacing = 20;
  s.minTickSpacing = 10;
  // An amplitude ruler for a band of 101 pixels: +1 at the top, -1 at the bottom.
  s.SetZoom(-2.0 / 100);
  s.origin = -50;
  CRulerScale::Request r;
  r.clipEnd = r.usableEnd = r.clientEnd = 101;
  const auto ticks = s.Ticks(r, nullptr);
  std::vector<std::string> labels;
  for (const auto& t : ticks)
    if (t.tick.kind == 0 && t.tick.pos >= 0 && t.tick.pos <= 100) labels.push_back(t.text);
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels.front(), "1");
  EXPECT_EQ(labels.back(), "-1");
}

TEST(RulerScale, LogarithmicTicksLabelDecadesAndThinCrowdedLabels) {
  CRulerScale s;
  s.unit = CRulerScale::UNIT_LOG;
  s.zoom = 1.0 / 200;  // a decade every 200 pixels, starting at 10^0
  CRulerScale::Request r;
  r.clipEnd = r.usableEnd = r.clientEnd = 450;
  r.clientStart = -10;  // room for the label of the first decade, centred on the ruler's start
  const auto ticks =
      s.Ticks(r, [](const std::string& t) { return 8 * static_cast<int>(t.size()); });
  ASSERT_GE(ticks.size(), 18u);
  EXPECT_EQ(ticks[0].tick, (CRulerScale::TICK{0, 0}));
  EXPECT_EQ(ticks[0].text, "1");
  EXPECT_EQ(ticks[9].tick, (CRulerScale::TICK{200, 0}));
  EXPECT_EQ(ticks[9].text, "10");
  // 9 lies 9 pixels before 10: its label gives way.
  EXPECT_EQ(ticks[8].tick.kind, 1);
  EXPECT_TRUE(ticks[8].text.empty());
}

// A label is drawn whole or not at all: one that would stand past an end of the client span is
// left out, and its tick stays a labelled one (grids draw their lines at it).
TEST(RulerScale, ALabelPastAnEndOfTheClientIsLeftOutAndItsTickKept) {
  const auto eight = [](const std::string& t) { return 8 * static_cast<int>(t.size()); };
  const struct Case {
    const char* name;
    int unit;
    double zoom, origin;
    int clientEnd;
    int firstPos, lastPos;  // the labelled ticks at the ends of the client span
  } cases[] = {
      // Labels every 100 pixels: 0 at x 0 and 300 at x 300, the client's last pixel + 1.
      {"linear", CRulerScale::UNIT_DECIMAL, 1.0, 0, 300, 0, 300},
      // Decades every 200 pixels: 1 at x 0, 10 at x 200, 100 at x 400.
      {"logarithmic", CRulerScale::UNIT_LOG, 1.0 / 200, 0, 400, 0, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRulerScale s;
    s.SetUnit(c.unit);
    s.SetZoom(c.zoom);
    s.origin = c.origin;
    CRulerScale::Request r;
    r.clipEnd = r.usableEnd = r.clientEnd = c.clientEnd + 1;
    std::vector<std::string> shown;
    bool sawFirst = false, sawLast = false;
    for (const auto& t : s.Ticks(r, eight)) {
      if (t.tick.pos == c.firstPos && t.tick.kind == 0) sawFirst = t.text.empty();
      if (t.tick.pos == c.lastPos && t.tick.kind == 0) sawLast = t.text.empty();
      if (t.text.empty()) continue;
      const int start = t.tick.pos - eight(t.text) / 2;
      EXPECT_GE(start, r.clientStart) << t.text;
      EXPECT_LE(start + eight(t.text), r.clientEnd) << t.text;
      shown.push_back(t.text);
    }
    EXPECT_TRUE(sawFirst) << "a labelled tick without its label at the start";
    EXPECT_TRUE(sawLast) << "a labelled tick without its label at the end";
    EXPECT_GE(shown.size(), 1u);
  }
}

// The widths of a label's characters in the wave view's font (the desktop's default font, 8
// pixels a digit at 96 DPI) and at 144 DPI, as the time ruler measures them.
struct FontWidths {
  const char* name;
  int digit, colon, point, minus;
  int operator()(const std::string& text) const {
    int width = 0;
    for (const char c : text)
      width += c == ':' ? colon : c == '.' ? point : c == '-' ? minus : digit;
    return width;
  }
};
constexpr FontWidths kFonts[] = {{"96 DPI", 8, 4, 4, 5}, {"144 DPI", 12, 6, 6, 7}};

// The time ruler above a wave, in times or in frames, at every zoom the view allows: each label
// stands apart from its neighbours and reads a value of its own, deep in the file and a second
// before an hour as at its start.
TEST(RulerScale, TimeRulerLabelsStandApartAtEveryZoomAndRate) {
  constexpr int kWidth = 1200;
  constexpr int kGap = 3;  // the least room between two labels that read apart
  const int units[] = {CRulerScale::UNIT_TIME, CRulerScale::UNIT_DECIMAL};
  const int rates[] = {8000, 22050, 44100, 48000, 96000, 192000};
  const double seconds[] = {0, 2.94776, 3599.9};
  for (const FontWidths& font : kFonts)
    for (const int unit : units)
      for (const int rate : rates)
        for (double fpp = CWaveViewModel::kMinZoom; fpp <= CWaveViewModel::kMaxZoom; fpp *= 2)
          for (const double at : seconds) {
            const bool time = unit == CRulerScale::UNIT_TIME;
            const std::string where = std::string(font.name) + (time ? ", time, " : ", frames, ") +
                                      std::to_string(rate) + " Hz, " + std::to_string(fpp) +
                                      " frames per pixel, at " + std::to_string(at) + " s";
            // As the view sets its ruler: seconds or frames per pixel.
            CRulerScale s;
            s.SetNumericFormat(CRulerScale::NF_FIXED, 0);
            s.SetUnit(unit);
            ASSERT_TRUE(s.SetZoom(time ? fpp / rate : fpp));
            s.origin = (time ? at : at * rate) / s.zoom;
            CRulerScale::Request r;
            r.clipEnd = r.usableEnd = r.clientEnd = kWidth;
            std::vector<std::string> shown;
            int previousEnd = 0;
            for (const auto& t : s.Ticks(r, font)) {
              if (t.text.empty()) continue;
              const int start = t.tick.pos - font(t.text) / 2;
              if (!shown.empty()) {
                ASSERT_GE(start - previousEnd, kGap)
                    << where << ": " << shown.back() << " runs into " << t.text;
                ASSERT_NE(t.text, shown.back()) << where;
              }
              shown.push_back(t.text);
              previousEnd = start + font(t.text);
            }
            ASSERT_GE(shown.size(), 2u) << where;
          }
}

}  // namespace
}  // namespace sondrix
