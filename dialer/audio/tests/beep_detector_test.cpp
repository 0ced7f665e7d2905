#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "dialer/audio/beep_detector.h"

using namespace dialer::audio;

using namespace fixtures;

namespace {

// Configured as every call configures its detector.
CBeepDetector CallDetector() {
  CBeepDetector d;
  d.SetFrequencies({700.0, 800.0, 900.0, 1000.0});
  d.SetBandOffset(50.0);
  d.SetPowerThreshold(800.0);
  d.SetMinDuration(0.2);
  d.SetRatio(1.7);
  return d;
}

// Feeds 400-sample frames; returns the 1-based frame after which hitCount first rose, 0 if never.
int FrameOfFirstHit(CBeepDetector& d, const Samples& audio, int rate) {
  for (size_t f = 0; (f + 1) * 400 <= audio.size(); ++f) {
    d.ProcessFrame(audio.data() + f * 400, 400, rate);
    if (d.hitCount > 0) return static_cast<int>(f + 1);
  }
  return 0;
}

}  // namespace

TEST(BeepDetector, ToneIsFoundAfterTwoHundredMillisecondsOfFrames) {
  // 400-sample frames last 50 ms at 8 kHz (4 make 0.2 s) and 25 ms at 16 kHz, where eight
  // durations of 0.025 s add up to just under 0.2 in double precision: nine are needed.
  const struct {
    int rate;
    double hz;
    int frames;
  } cases[] = {{8000, 1000, 4}, {16000, 1000, 9}, {8000, 700, 4}, {16000, 900, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, tone " << c.hz);
    CBeepDetector d = CallDetector();
    EXPECT_EQ(FrameOfFirstHit(d, Tone(c.hz, 0.5, c.rate, 400 * 20), c.rate), c.frames);
    int hits = 0;
    for (const auto& e : d.frequencies) hits += e.hits;
    EXPECT_EQ(hits, d.hitCount);
  }
}

TEST(BeepDetector, OneFrameWithoutTheToneRestartsTheCount) {
  for (int rate : {8000, 16000}) {
    SCOPED_TRACE(rate);
    const int needed = rate == 8000 ? 4 : 9;
    CBeepDetector d = CallDetector();
    Samples audio = Tone(1000, 0.5, rate, 400 * (needed - 1));
    Append(audio, Silence(400));
    Append(audio, Tone(1000, 0.5, rate, 400 * needed));
    // The gap throws away needed-1 frames of tone; the count starts again after it.
    EXPECT_EQ(FrameOfFirstHit(d, audio, rate), 2 * needed);
  }
}

TEST(BeepDetector, SilenceNoiseAndSpeechAreNoBeep) {
  TempFolder folder;
  const Samples speech = Speak(
      "Hello, you have reached the Smith family, we cannot take your call.", 8000, folder.Dir());
  ASSERT_FALSE(speech.empty());
  CBeepDetector d = CallDetector();
  EXPECT_EQ(FrameOfFirstHit(d, Silence(400 * 20), 8000), 0);
  EXPECT_EQ(FrameOfFirstHit(d, WhiteNoise(0.5, 400 * 40, 3), 8000), 0);
  EXPECT_EQ(FrameOfFirstHit(d, speech, 8000), 0);
  // A tone of another pitch: no entry of the list scores.
  EXPECT_EQ(FrameOfFirstHit(d, Tone(1400, 0.5, 8000, 400 * 20), 8000), 0);
}

TEST(BeepDetector, SingleFrequencyWithoutAList) {
  CBeepDetector d;  // defaults: 800 Hz
  EXPECT_TRUE(d.TestSingleFrequency(Tone(800, 0.5, 8000, 400).data(), 400, 8000));
  EXPECT_FALSE(d.TestSingleFrequency(Tone(800, 0.01, 8000, 400).data(), 400, 8000))
      << "below the power threshold";
  EXPECT_EQ(FrameOfFirstHit(d, Tone(800, 0.5, 8000, 400 * 10), 8000), 4);
  EXPECT_EQ(d.singleAccumulated, 0.0);
}

TEST(BeepDetector, SettersKeepTheirLimits) {
  CBeepDetector d;
  d.SetRatio(0.5);
  EXPECT_EQ(d.ratio, 1.0);
  d.SetMinDuration(-1);
  EXPECT_EQ(d.minDuration, 0.0);
  // With no minimum duration every passing frame counts.
  d.SetFrequencies({1000.0});
  EXPECT_EQ(d.singleFrequency, 1000.0);
  const Samples tone = Tone(1000, 0.5, 8000, 400 * 3);
  for (int f = 0; f < 3; ++f) d.ProcessFrame(tone.data() + f * 400, 400, 8000);
  EXPECT_EQ(d.hitCount, 3);
  d.SetFrequencies({700.0});
  EXPECT_EQ(d.hitCount, 0);
  EXPECT_EQ(d.frequencies.size(), 1u);
}
