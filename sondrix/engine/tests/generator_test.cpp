/*
 * Checks the wave generator and its oscillator against values worked out by hand. The generator
 * tests fill a parameter block, render it into a CWave and then look at single frames, the peak or
 * the number of zero crossings, often reusing the same block with a few fields changed. The
 * oscillator tests set a phase directly and read the value there, without rendering a wave.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sondrix/engine/Generator.h"
#include "sondrix/engine/Wave.h"

using namespace sondrix::engine;

namespace {

// Largest magnitude in channel 0; a wave without frames gives 0.
int32_t Peak(const CWave& wave) {
  int32_t peak = 0;
  for (int32_t f = 0; f < wave.GetFrameCount(); ++f)
    peak = std::max(peak, std::abs(wave.GetSample(0, f)));
  return peak;
}

// Upward zero crossings of channel 0 within [from, to).
int Crossings(const CWave& wave, int32_t from, int32_t to) {
  // Stopping at f + 1 < to keeps both samples of a pair inside the window. A sample of exactly 0
  // counts as the upper side, so a crossing that lands on zero is counted once.
  int n = 0;
  for (int32_t f = from; f + 1 < to; ++f)
    if (wave.GetSample(0, f) < 0 && wave.GetSample(0, f + 1) >= 0) ++n;
  return n;
}

TEST(Generator, DefaultsGiveOneSecondOfFullScaleSine) {
  WAVEGEN_PARMS parms;
  CWave wave;
  ASSERT_TRUE(GenerateWave(parms, wave, nullptr));
  EXPECT_EQ(wave.GetFrameCount(), 16000);
  EXPECT_EQ(wave.GetChannels(), 1u);
  EXPECT_EQ(wave.GetSample(0, 0), 0);
  EXPECT_EQ(Peak(wave), 32767);
  EXPECT_EQ(Crossings(wave, 0, 16000), 59);  // 60 periods; the first starts at frame 0

  parms.Main.Duration = 0;
  ASSERT_TRUE(GenerateWave(parms, wave, nullptr));
  EXPECT_EQ(wave.GetFrameCount(), 0);

  // Too many bytes: false at once, the wave keeps no frames.
  parms.Main.Duration = 3600 * 24;
  // A day at 48000 Hz is 4,147,200,000 frames, more than an int32_t frame index can hold, and at
  // four bytes a sample over 16 billion bytes.
  parms.Main.SampleRate = 48000;
  parms.Main.SampleBits = 32;
  EXPECT_FALSE(GenerateWave(parms, wave, nullptr));
  EXPECT_EQ(wave.GetFrameCount(), 0);
}

TEST(Generator, BiasClampsAndEnvelopesShape) {
  WAVEGEN_PARMS parms;
  parms.Carrier.Waveform = COscillator::WAVE_SQUARE;
  parms.Main.Volume = 50;
  parms.Carrier.Bias = 60;
  CWave wave;
  ASSERT_TRUE(GenerateWave(parms, wave, nullptr));
  EXPECT_EQ(wave.GetSample(0, 10), 32767);                      // 0.5 + 0.6 clamps
  // A period lasts about 267 frames (16000 / 60), so frame 10 lies in the positive half of the
  // square and frame 200 in the negative half.
  EXPECT_EQ(wave.GetSample(0, 200), std::lround(0.1 * 32767));  // -0.5 + 0.6

  WAVEGEN_PARMS env;
  env.Carrier.Waveform = COscillator::WAVE_SQUARE;
  // Attack and decay are percentages of the duration: 10% of 32000 frames is 3200, so the attack
  // ends at frame 3200 and the decay starts at 28800, with its middle at 30400.
  env.Main.Attack = 10;
  env.Main.Decay = 10;
  env.Main.Duration = 2;
  env.Carrier.Frequency = 0.25;  // positive for the whole two seconds
  ASSERT_TRUE(GenerateWave(env, wave, nullptr));
  EXPECT_EQ(wave.GetSample(0, 0), 0);
  EXPECT_EQ(wave.GetSample(0, 1600), std::lround(0.5 * 32767));  // halfway up the attack
  EXPECT_EQ(wave.GetSample(0, 3200), 32767);
  EXPECT_EQ(wave.GetSample(0, 16000), 32767);
  EXPECT_EQ(wave.GetSample(0, 30400), std::lround(0.5 * 32767));  // halfway down the decay

  env.Main.LogEnvelope = 1;
  ASSERT_TRUE(GenerateWave(env, wave, nullptr));
  // The logarithmic envelope is linear in decibels, so halfway up a 100 dB span is -50 dB, a
  // factor of about 0.00316 and a sample near 104.
  EXPECT_EQ(wave.GetSample(0, 1600), std::lround(std::pow(10.0, -50.0 / 20) * 32767));  // -50 dB
}

// The modulator shifts the pitch by powers of two: 400 Hz becomes 800 at +1 and 200 at -1. Each
// window is 4800 frames or 0.1 s, hence 80 and 20 crossings; the tolerance allows for the
// modulator moving off its extreme within the window.
TEST(Generator, FrequencyModulationSpansAnOctaveEachWay) {
  WAVEGEN_PARMS parms;
  parms.Main.SampleRate = 48000;
  parms.Main.ModType = WAVEGEN_PARMS::MODULATION_FREQUENCY;
  parms.Carrier.Frequency = 400;
  parms.Modulator.Frequency = 1;
  CWave wave;
  ASSERT_TRUE(GenerateWave(parms, wave, nullptr));
  // Around a quarter second the modulator is at +1 (800 Hz), around three quarters at -1 (200 Hz).
  EXPECT_NEAR(Crossings(wave, 12000 - 2400, 12000 + 2400), 80, 2);
  EXPECT_NEAR(Crossings(wave, 36000 - 2400, 36000 + 2400), 20, 2);

  parms.Main.ModType = WAVEGEN_PARMS::MODULATION_AMPLITUDE;
  parms.Carrier.Waveform = COscillator::WAVE_SQUARE;
  ASSERT_TRUE(GenerateWave(parms, wave, nullptr));
  // A square carrier has constant magnitude, so the absolute value shows the modulation alone:
  // full at a quarter second, close to zero at three quarters.
  EXPECT_EQ(std::abs(wave.GetSample(0, 12000)), 32767);
  EXPECT_LT(std::abs(wave.GetSample(0, 36000)), 10);
}

TEST(Generator, WaveformsAndRandomHold) {
  struct Case {
    int waveform;
    double quarter, threeQuarters;  // values a quarter and three quarters into a period
  };
  const Case cases[] = {
      {COscillator::WAVE_TRIANGLE, 1, -1},      {COscillator::WAVE_RAMP_UP, -0.5, 0.5},
      {COscillator::WAVE_RAMP_DOWN, 0.5, -0.5}, {COscillator::WAVE_SQUARE, 1, -1},
      {COscillator::WAVE_PULSE, 1, -1},
  };
  for (const Case& c : cases) {
    COscillator osc;
    osc.SetSampleRate(400);
    osc.SetWaveform(c.waveform);
    osc.SetFreq(1);
    osc.SetPhase(0.25);
    EXPECT_NEAR(osc.GetVal(), c.quarter, 1e-9) << COscillator::GetWaveformName(c.waveform);
    osc.SetPhase(0.75);
    EXPECT_NEAR(osc.GetVal(), c.threeQuarters, 1e-9) << COscillator::GetWaveformName(c.waveform);
  }

  // "Random" holds 0 until its phase first wraps, then a new value each period.
  COscillator random;
  random.SetSampleRate(100);
  random.SetWaveform(COscillator::WAVE_RANDOM);
  random.SetFreq(1);
  random.SetPhase(0.5);
  // Each Advance adds 1/100 of a period, so the 50 values checked cover phases 0.50 to 0.99 and
  // the last Advance wraps the phase.
  for (int i = 0; i < 50; ++i, random.Advance()) ASSERT_EQ(random.GetVal(), 0) << i;
  const double first = random.GetVal();
  EXPECT_NE(first, 0);
  EXPECT_GE(first, -1);
  EXPECT_LE(first, 1);
  random.Advance();
  EXPECT_EQ(random.GetVal(), first);

  COscillator ramp;
  ramp.SetSampleRate(100);
  ramp.SetWaveform(COscillator::WAVE_RANDOM_RAMP);
  ramp.SetFreq(1);
  ramp.SetPhase(0.9);
  // Ten steps of 0.01 from 0.9 bring the phase to its first wrap. The ramp starts there from the
  // held 0, so it takes one more step before the value differs.
  for (int i = 0; i < 10; ++i, ramp.Advance()) ASSERT_EQ(ramp.GetVal(), 0);
  EXPECT_EQ(ramp.GetVal(), 0);  // ramps from 0 towards the first random value
  ramp.Advance();
  EXPECT_NE(ramp.GetVal(), 0);
}

}  // namespace
