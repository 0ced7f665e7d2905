/*
 * Checks two things with generated tones, noise and speech: the conversion of 16-bit samples to 16
 * kHz floats, and the counting of beeps. The conversion is compared with two slow reference loops,
 * one matched within a tolerance and the other sample for sample. The detector tests build their
 * own ToneDetector, because it carries partial frames, the current run and the beep total from one
 * Feed to the next. Within a test the order of the feeds is therefore part of what is tested.
 */
#include "tone_detector.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_convert.h"
#include "tests/audio_fixtures.h"

namespace voxtrel {
namespace {

using testing::Append;
using testing::Silence;
using testing::Sine;

TEST(AudioConvert, EightKilohertzDoublesTheSamplesAndKeepsTheOriginalsAtEvenPositions) {
  const auto in = Sine(440.0, 50, 8000, 12000.0);  // 400 samples
  const auto out = ConvertTo16kFloat(in.data(), in.size(), 8000);
  ASSERT_EQ(out.size(), 800u);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[2 * i], in[i] / 32768.0, 1e-6) << i;
  // Odd outputs lie half-way: away from the ends they follow the 440 Hz sine closely.
  for (size_t j = 101; j < 700; j += 2) {
    // Output j lies at input position j / 2, so j = 101 falls between samples 50 and 51. Staying
    // between 101 and 699 keeps the 24 samples on either side of that position inside the 400
    // given.
    const double expected =
        12000.0 / 32768.0 * std::sin(2.0 * std::numbers::pi * 440.0 * (j / 2.0) / 8000.0);
    ASSERT_NEAR(out[j], expected, 2e-3) << j;
  }
}

TEST(AudioConvert, SixteenKilohertzIsOnlyScaledAndBadInputGivesNothing) {
  const std::vector<int16_t> in = {0, 16384, -32768, 32767};
  const auto out = ConvertTo16kFloat(in.data(), in.size(), 16000);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  EXPECT_FLOAT_EQ(out[2], -1.0f);
  // Null data, a zero count and a zero or negative rate must each give an empty vector.
  EXPECT_TRUE(ConvertTo16kFloat(nullptr, 4, 8000).empty());
  EXPECT_TRUE(ConvertTo16kFloat(in.data(), 0, 8000).empty());
  EXPECT_TRUE(ConvertTo16kFloat(in.data(), in.size(), 0).empty());
  EXPECT_TRUE(ConvertTo16kFloat(in.data(), in.size(), -8000).empty());
}

// A lead-in puts zeros before exactly the samples the plain conversion gives, at every kind of
// rate (scaled only, by phase, direct), and nothing is added to an empty conversion.
TEST(AudioConvert, LeadInZerosComeBeforeTheSameSamples) {
  // The same 640 samples are passed for all three rates; only the plain and the led results are
  // compared, so the pitch they would have at each rate doesn't matter.
  const auto in = Sine(300.0, 40, 16000, 9000.0);
  for (int rate : {16000, 8000, 11025}) {
    const auto plain = ConvertTo16kFloat(in.data(), in.size(), rate);
    const auto led = ConvertTo16kFloat(in.data(), in.size(), rate, 5);
    ASSERT_EQ(led.size(), plain.size() + 5) << rate;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(led[i], 0.0f) << rate;
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(led[i + 5], plain[i]) << rate << " " << i;
  }
  EXPECT_TRUE(ConvertTo16kFloat(in.data(), 0, 8000, 5).empty());
}

// The windowed-sinc interpolator written out term by term, to hold the fast path to it.
std::vector<double> ReferenceResample(const std::vector<int16_t>& in, int rate) {
  const double r = 16000.0 / rate;
  // Above 16 kHz the cutoff drops with the ratio, so frequencies the output can't hold are
  // filtered out: 44100 Hz gives c of about 0.363. At or below 16 kHz c stays 1.
  const double c = std::min(r, 1.0);
  std::vector<double> out(static_cast<size_t>(std::floor(in.size() * r)));
  for (size_t j = 0; j < out.size(); ++j) {
    const double t = j / r;
    double sum = 0.0;
    // The index is signed because the first outputs reach before the input: output 0 starts at
    // -24. Such taps are skipped without rescaling the rest, so the ends of the signal fade as if
    // zeros lay beyond them.
    for (long long i = static_cast<long long>(std::floor(t)) - 24;
         i <= static_cast<long long>(std::floor(t)) + 24; ++i) {
      if (i < 0 || i >= static_cast<long long>(in.size()) || std::fabs(t - i) > 24) continue;
      const double u = t - i;
      // At u = 0 the quotient would be 0 / 0, so the limit 1 is used.
      const double sinc = std::fabs(c * u) < 1e-9
                              ? 1.0
                              : std::sin(std::numbers::pi * c * u) / (std::numbers::pi * c * u);
      sum +=
          (0.5 + 0.5 * std::cos(std::numbers::pi * u / 24)) * c * sinc * in[static_cast<size_t>(i)];
    }
    out[j] = sum / 32768.0;
  }
  return out;
}

TEST(AudioConvert, EveryRateFollowsTheWindowedSincDefinition) {
  std::srand(3);
  std::vector<int16_t> noise(3000);
  for (auto& s : noise) s = static_cast<int16_t>(std::rand() % 60000 - 30000);
  for (int rate : {8000, 11025, 22050, 44100, 7919}) {
    // 7919 shares no factor with 16000, so the 606 outputs made from 300 samples all have
    // different fractional positions. 11025 Hz repeats after 640 outputs.
    const std::vector<int16_t> in(noise.begin(), noise.begin() + (rate == 7919 ? 300 : 3000));
    const auto fast = ConvertTo16kFloat(in.data(), in.size(), rate);
    const auto reference = ReferenceResample(in, rate);
    ASSERT_EQ(fast.size(), reference.size()) << rate;
    for (size_t j = 0; j < fast.size(); ++j)
      ASSERT_NEAR(fast[j], reference[j], 1e-5) << rate << " at " << j;
  }
}

// The conversion as it was before it read several outputs at once: per output, the kernel's
// taps in order from the farthest behind, the negligible ones (sinc zero crossings) and those
// outside the input left out, summed one after the other in double precision.
std::vector<float> TapByTap(const std::vector<int16_t>& in, int rate) {
  const double ratio = 16000.0 / rate;
  const double c = std::min(ratio, 1.0);
  std::vector<float> out(static_cast<size_t>(std::floor(in.size() * ratio)));
  for (size_t j = 0; j < out.size(); ++j) {
    // Whole and fractional positions come from integer division, so no rounding error builds up
    // along the signal. At 11025 Hz output 3 has 33075 / 16000: m = 2 and frac = 1075 / 16000.
    const long long m = static_cast<long long>(j) * rate / 16000;
    const double frac = static_cast<double>((static_cast<long long>(j) * rate) % 16000) / 16000.0;
    double sum = 0.0;
    for (int k = -24; k <= 24; ++k) {
      const double u = frac - k;
      const long long i = m + k;
      if (std::fabs(u) > 24 || i < 0 || i >= static_cast<long long>(in.size())) continue;
      const double x = std::numbers::pi * c * u;
      const double sinc = std::fabs(c * u) < 1e-9 ? 1.0 : std::sin(x) / x;
      const double w = (0.5 + 0.5 * std::cos(std::numbers::pi * u / 24)) * c * sinc;
      // At 8 kHz even outputs have frac = 0, and the sinc is zero at every tap but k = 0. Dropping
      // the tiny rounding leftovers there keeps just that one sample, with weight 1. The limit
      // must match the converter's, or the exact comparison could fail.
      if (std::fabs(w) >= 1e-12) sum += w * in[static_cast<size_t>(i)];
    }
    out[j] = static_cast<float>(sum * (1.0 / 32768.0));
  }
  return out;
}

// Converting eight outputs at once changes no sample: the same products are added in the same
// order. Lengths around the group of eight and the kernel's reach cover the ends of the input;
// speech at 8 kHz is what the sessions convert, 11025 Hz takes the one-output-at-a-time path.
TEST(AudioConvert, GivesExactlyTheSamplesOfTheTapByTapSum) {
  const auto speech = testing::Speech(8000);
  // The slices below read up to sample 13099, so a shorter recording must stop the test here.
  ASSERT_GT(speech.size(), 20000u);
  const std::vector<int16_t> head(speech.begin() + 8000, speech.begin() + 12000);
  std::vector<std::vector<int16_t>> inputs = {speech, head};
  // At 8 kHz the output is twice as long: 3, 4 and 5 samples give 6, 8 and 10 outputs, on both
  // sides of one group of eight. 48, 49 and 50 surround the kernel's 49 taps, and 4099 leaves 6
  // outputs after 1024 full groups.
  for (size_t n : {1, 3, 4, 5, 8, 9, 24, 25, 48, 49, 50, 57, 4099})
    inputs.emplace_back(speech.begin() + 9000, speech.begin() + 9000 + n);
  for (int rate : {8000, 11025}) {
    for (const auto& in : inputs) {
      const auto converted = ConvertTo16kFloat(in.data(), in.size(), rate);
      const auto expected = TapByTap(in, rate);
      ASSERT_EQ(converted.size(), expected.size()) << rate << " " << in.size();
      for (size_t j = 0; j < converted.size(); ++j)
        ASSERT_EQ(converted[j], expected[j]) << rate << " Hz, " << in.size() << " in, at " << j;
    }
  }
}

struct ToneCase {
  const char* name;
  double hz;
  int ms;
  int rate;
  int beeps;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << c.name;
}

class ToneTable : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneTable, CountsBeeps) {
  const ToneCase& c = GetParam();
  ToneDetector detector;
  const auto tone = Sine(c.hz, c.ms, c.rate);
  // Feed returns the beeps completed in this call and Beeps() the running total; they agree here
  // because the detector is new and fed once.
  EXPECT_EQ(detector.Feed(tone.data(), tone.size(), c.rate), c.beeps);
  EXPECT_EQ(detector.Beeps(), c.beeps);
}

// With 20 ms frames and thirteen to a beep, 240 ms is 12 frames and falls one short, while 300 ms
// is 15. One second is 50 frames, enough for three runs (39) but not four (52). The names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Tones, ToneTable,
                         ::testing::Values(ToneCase{"k1000Hz300ms", 1000, 300, 8000, 1},
                                           ToneCase{"k1000Hz240ms", 1000, 240, 8000, 0},
                                           ToneCase{"k800Hz", 800, 300, 8000, 1},
                                           ToneCase{"k1200Hz", 1200, 300, 8000, 1},
                                           ToneCase{"k1600Hz16k", 1600, 300, 16000, 1},
                                           ToneCase{"k440HzIsNoBeep", 440, 600, 8000, 0},
                                           ToneCase{"k1000HzOneSecondIsThree", 1000, 1000, 8000,
                                                    3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToneDetector, BeepCompletesInTheFeedOfItsThirteenthFrame) {
  ToneDetector detector;
  const auto tone = Sine(1000, 400, 8000);
  int beepAt = -1;
  for (size_t frame = 0; frame * 160 < tone.size(); ++frame) {
    if (detector.Feed(tone.data() + frame * 160, 160, 8000) == 1 && beepAt < 0)
      beepAt = static_cast<int>(frame);
  }
  // Frames count from 0, so 12 is the thirteenth.
  EXPECT_EQ(beepAt, 12);
}

TEST(ToneDetector, OneQuietFrameRestartsTheRun) {
  std::vector<int16_t> audio = Sine(1000, 200, 8000);
  Append(audio, Silence(20, 8000));
  Append(audio, Sine(1000, 200, 8000));
  ToneDetector detector;
  // There are 20 tone frames in all, more than a beep needs, but the gap splits them into two runs
  // of 10.
  EXPECT_EQ(detector.Feed(audio.data(), audio.size(), 8000), 0);
  // Three more tone frames complete the thirteen after the gap.
  const auto more = Sine(1000, 60, 8000);
  EXPECT_EQ(detector.Feed(more.data(), more.size(), 8000), 1);
}

TEST(ToneDetector, PartialFramesWaitForTheNextFeed) {
  const auto tone = Sine(1000, 300, 8000);
  ToneDetector detector;
  int beeps = 0;
  // A 100-sample feed never fills a 160-sample frame by itself, so the remainder must be carried
  // over. The thirteenth frame ends at sample 2080, inside the 21st feed.
  for (size_t pos = 0; pos < tone.size(); pos += 100)
    beeps += detector.Feed(tone.data() + pos, std::min<size_t>(100, tone.size() - pos), 8000);
  EXPECT_EQ(beeps, 1);
}

TEST(ToneDetector, NoiseSpeechAndBadArgumentsGiveNoBeep) {
  std::srand(7);
  std::vector<int16_t> noise(8000);
  for (auto& s : noise) s = static_cast<int16_t>(std::rand() % 20000 - 10000);
  ToneDetector detector;
  EXPECT_EQ(detector.Feed(noise.data(), noise.size(), 8000), 0);
  const auto speech = testing::Speech(8000);
  ASSERT_FALSE(speech.empty());
  EXPECT_EQ(detector.Feed(speech.data(), speech.size(), 8000), 0);

  // This tone counts as one beep at 8000 Hz, so the zeros below come from the bad arguments and
  // not from the signal.
  const auto tone = Sine(1000, 300, 8000);
  EXPECT_EQ(detector.Feed(tone.data(), tone.size(), 900), 0);  // frame of 0 samples
  EXPECT_EQ(detector.Feed(nullptr, 100, 8000), 0);
  EXPECT_EQ(detector.Feed(tone.data(), tone.size(), 0), 0);
  EXPECT_EQ(detector.Beeps(), 0);
}

}  // namespace
}  // namespace voxtrel
