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

// A port without one or both bounds gets a range that holds the value it starts with, its
// slider not pinned at an end; what the descriptor leaves in a missing bound counts for nothing.
TEST(PluginParamRows, AMissingBoundMakesARangeHoldingTheStartingValue) {
  constexpr int kBelow = LADSPA_HINT_BOUNDED_BELOW;
  constexpr int kAbove = LADSPA_HINT_BOUNDED_ABOVE;
  const struct Case {
    const char* name;
    int hints;
    float lo, hi;  // as the descriptor holds them
    float lower, upper;
    double value;
  } cases[] = {
      {"gain from 0, default 1", kBelow | kLog | LADSPA_HINT_DEFAULT_1, 0, 0, 0, 2, 1},
      {"no bounds, default 440", LADSPA_HINT_DEFAULT_440, 5, 5, 0, 880, 440},
      {"no bounds, no default", 0, 0, 0, 0, 1, 0},
      {"from -10, default 0", kBelow | LADSPA_HINT_DEFAULT_0, -10, 3, -10, 10, 0},
      {"from 20, default minimum", kBelow | LADSPA_HINT_DEFAULT_MINIMUM, 20, 0, 20, 40, 20},
      {"up to 10, default 1", kAbove | LADSPA_HINT_DEFAULT_1, 7, 10, 0, 10, 1},
      {"up to 0, default maximum", kAbove | LADSPA_HINT_DEFAULT_MAXIMUM, 0, 0, -1, 0, 0},
      {"integer up to 100, default 100", kAbove | kInt | LADSPA_HINT_DEFAULT_100, 0, 100, 0, 100,
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* names[] = {"p"};
    const LADSPA_PortRangeHint range{c.hints, c.lo, c.hi};
    const LADSPA_PortDescriptor kind = LADSPA_PORT_CONTROL | LADSPA_PORT_INPUT;
    LADSPA_Descriptor descriptor{};
    descriptor.PortCount = 1;
    descriptor.PortDescriptors = &kind;
    descriptor.PortNames = names;
    descriptor.PortRangeHints = &range;
    const CPluginParamRowModel row(descriptor, 0, 44100);
    EXPECT_FLOAT_EQ(row.GetLower(), c.lower);
    EXPECT_FLOAT_EQ(row.GetUpper(), c.upper);
    EXPECT_DOUBLE_EQ(row.GetDefault(), c.value);
    const int position = row.PositionOf(c.value);
    EXPECT_NEAR(row.ValueAt(position), c.value, 1e-4);
    if (c.value > c.lower && c.value < c.upper) {
      EXPECT_GT(position, row.GetSliderMin());
      EXPECT_LT(position, row.GetSliderMax());
    }
  }

  // The example amplifier's gain: at least 0, no upper bound, 1 to start with.
  engine::CLadspaPlugin amp;
  const LADSPA_Descriptor* descriptor = amp.LoadDescriptor("/usr/lib/ladspa/amp.so");
  ASSERT_NE(descriptor, nullptr);
  const auto rows = MakePluginParamRows(*descriptor, 44100);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].GetLabel(), "Gain:");
  EXPECT_LT(rows[0].GetLower(), 1);
  EXPECT_GT(rows[0].GetUpper(), 1);
  EXPECT_EQ(rows[0].PositionOf(rows[0].GetDefault()), CPluginParamRowModel::SLIDER_STEPS / 2);
}

}  // namespace
}  // namespace sondrix
