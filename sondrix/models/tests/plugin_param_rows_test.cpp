// The plug-in parameter rows: slider positions and values, the default hints, and the rows of
// real LADSPA plug-ins.
#include "sondrix/PluginParamRows.h"

#include "sondrix/engine/LadspaPlugin.h"

#include <gtest/gtest.h>

namespace sondrix {
namespace {

constexpr int kLog = LADSPA_HINT_LOGARITHMIC;
constexpr int kInt = LADSPA_HINT_INTEGER;

TEST(PluginParamRows, DefaultsFollowTheHints) {
  struct Case {
    const char* name;
    float lo, hi;
    int hints;
    double expected;
  };
  const Case cases[] = {
      {"log middle is the geometric midpoint", 20, 20000, kLog | LADSPA_HINT_DEFAULT_MIDDLE,
       632.456},
      {"log low", 20, 20000, kLog | LADSPA_HINT_DEFAULT_LOW, 112.468},
      {"linear middle", -10, 30, LADSPA_HINT_DEFAULT_MIDDLE, 10},
      {"linear high", 0, 8, LADSPA_HINT_DEFAULT_HIGH, 6},
      {"minimum", 3, 9, LADSPA_HINT_DEFAULT_MINIMUM, 3},
      {"maximum", 3, 9, LADSPA_HINT_DEFAULT_MAXIMUM, 9},
      {"zero", 3, 9, LADSPA_HINT_DEFAULT_0, 0},
      {"one", 3, 9, LADSPA_HINT_DEFAULT_1, 1},
      {"hundred", 3, 900, LADSPA_HINT_DEFAULT_100, 100},
      {"440", 3, 900, LADSPA_HINT_DEFAULT_440, 440},
      {"none", 3, 9, 0, 0},
      {"integer middle", 0, 5, kInt | LADSPA_HINT_DEFAULT_MIDDLE, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(CPluginParamRowModel::Make("p", c.lo, c.hi, c.hints).GetDefault(), c.expected,
                0.001);
  }
}

TEST(PluginParamRows, SliderPositionsAndValuesMapBothWays) {
  struct Case {
    const char* name;
    float lo, hi;
    int hints;
    int sliderMin, sliderMax;
    int position;
    double value;
  };
  const Case cases[] = {
      {"linear", -1, 1, 0, 0, 100, 75, 0.5},
      {"logarithmic", 10, 1000, kLog, 0, 100, 50, 100},
      {"integer", -3, 7, kInt, -3, 7, 4, 4},
      {"log from 0 is linear", 0, 100, kLog, 0, 100, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto row = CPluginParamRowModel::Make("p", c.lo, c.hi, c.hints);
    EXPECT_EQ(row.GetSliderMin(), c.sliderMin);
    EXPECT_EQ(row.GetSliderMax(), c.sliderMax);
    EXPECT_NEAR(row.ValueAt(c.position), c.value, 1e-4);  // bounds are floats
    EXPECT_EQ(row.PositionOf(c.value), c.position);
  }
  // A typed number beyond the bounds puts the slider at its end.
  const auto row = CPluginParamRowModel::Make("p", 0, 10, 0);
  EXPECT_EQ(row.PositionOf(25), 100);
  EXPECT_EQ(row.PositionOf(-4), 0);
  EXPECT_EQ(CPluginParamRowModel::FormatValue(632.455532), "632.456");
}

TEST(PluginParamRows, RowsOfRealPlugins) {
  engine::CLadspaPlugin filter;
  const LADSPA_Descriptor* descriptor = filter.LoadDescriptor("/usr/lib/ladspa/filter.so");
  ASSERT_NE(descriptor, nullptr);
  const auto rows = MakePluginParamRows(*descriptor, 44100);
  ASSERT_EQ(rows.size(), 1u);  // the audio ports make no rows
  EXPECT_EQ(rows[0].GetLabel(), "Cutoff Frequency (Hz):");
  EXPECT_FLOAT_EQ(rows[0].GetLower(), 0);
  EXPECT_FLOAT_EQ(rows[0].GetUpper(), 22050);  // 0.5 of the sample rate
  EXPECT_DOUBLE_EQ(rows[0].GetDefault(), 440);

  // Stored values count only when there is one per row.
  EXPECT_EQ(InitialPluginValues(rows, {1000.0f}), std::vector<float>{1000.0f});
  EXPECT_EQ(InitialPluginValues(rows, {1.0f, 2.0f}), std::vector<float>{440.0f});
  EXPECT_EQ(InitialPluginValues(rows, {}), std::vector<float>{440.0f});
}

}  // namespace
}  // namespace sondrix
