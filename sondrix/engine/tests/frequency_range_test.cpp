// The spectrum analyser limited to a part of the wave (a loop over a selection): the windows that
// reach the part's end wrap to its start, or end in zeros without wrap-around, and never read
// the frames after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sondrix/engine/FrequencyAnalysis.h"
#include "sondrix/engine/Wave.h"

using namespace sondrix::engine;

namespace {

constexpr int kWindow = 256;
constexpr uint32_t kRate = 8000;

// Silence for the first `quiet` frames, then a loud 1 kHz tone up to `frames`.
CWave QuietThenTone(int32_t quiet, int32_t frames) {
  CWave wave(1, kRate, 16);
  wave.SetFrameCount(frames);
  for (int32_t f = 0; f < frames; ++f)
    wave.SetSample(0, f,
                   f < quiet ? 0
                             : static_cast<int32_t>(std::lround(
                                   30000 * std::sin(2 * std::numbers::pi * 1000 * f / kRate))));
  return wave;
}

// The highest level of the output, in dB.
double Loudest(const CSpectrumAnal& analyser) {
  const auto& out = analyser.GetOutput();
  return *std::max_element(out.GetData() + 1, out.GetData() + out.GetSize());
}

TEST(SpectrumRange, AWindowAtTheRangesEndWrapsToItsStartInsteadOfReadingOn) {
  // The range is the quiet part [0, 1024); the tone lies right after it.
  const CWave wave = QuietThenTone(1024, 4096);
  struct Case {
    bool limit;
    bool wrap;
    bool hearsTone;
  } cases[] = {
      {false, true, true},   // the whole wave: the window reads on into the tone
      {true, true, false},   // limited, wrapping: back to the quiet start
      {true, false, false},  // limited, no wrap: the rest of the window is zeros
  };
  for (const Case& c : cases) {
    CSpectrumAnal analyser;
    analyser.SetParms(1, kWindow, CSpectrumAnal::WF_HANN, false);
    analyser.Create(wave);
    if (c.limit) analyser.SetDataRange(0, wave.GetSampleOffset(0, 1024));
    analyser.SetWrapAround(c.wrap);
    ASSERT_TRUE(analyser.Compute(1024 - kWindow / 2));
    if (c.hearsTone)
      EXPECT_GT(Loudest(analyser), -20) << c.limit << c.wrap;
    else
      EXPECT_EQ(Loudest(analyser), -100) << c.limit << c.wrap;
  }
}

TEST(SpectrumRange, AnEmptyRangeWithWrapAroundEndsInsteadOfLoopingForever) {
  const CWave wave = QuietThenTone(0, 1024);
  CSpectrumAnal analyser;
  analyser.SetParms(2, kWindow, CSpectrumAnal::WF_HANN, false);
  analyser.Create(wave);
  analyser.SetDataRange(512, 512);
  analyser.SetWrapAround(true);
  ASSERT_TRUE(analyser.Compute(0));
}

}  // namespace
