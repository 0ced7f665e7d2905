/*
 * Runs the processing methods of a wave on small hand-made waves whose results can be worked out
 * by hand, and on long generated ones checked against a plain reference loop or another converter.
 * The pattern is to build a wave, call one operation on a range of frames or on the whole wave,
 * and read samples, format or statistics back. Ranges are half-open, so the second number is the
 * first frame left alone. Failures are seen twice: the call returns false, and the fixture's host
 * keeps the message text. That message list grows through a test, so checks on its size or its
 * last entry depend on the order of the calls before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <samplerate.h>
#include <soxr.h>

#include <filesystem>

#include "sondrix/engine/Decibels.h"
#include "sondrix/engine/WaveProcess.h"
#include "test_host.h"

using namespace sondrix::engine;

namespace {

using ProcessTest = EngineTest;

// The outer list holds frames and the inner one the channels of a frame, so {{1, 2}, {3, 4}} is a
// stereo wave of two frames. The first row fixes the channel count: there must be at least one
// row, and a later row must not be wider than the first.
CWaveProcess Samples16(const std::vector<std::vector<int32_t>>& frames) {
  CWaveProcess wave(static_cast<uint32_t>(frames[0].size()), 44100, 16);
  wave.SetFrameCount(static_cast<int32_t>(frames.size()));
  for (size_t f = 0; f < frames.size(); ++f)
    for (size_t c = 0; c < frames[f].size(); ++c)
      wave.SetSample(static_cast<uint32_t>(c), static_cast<int64_t>(f), frames[f][c]);
  return wave;
}

CFrameRange All(const CWave& wave) {
  return {0, wave.GetFrameCount()};
}

// A full-scale sine (or square) of `hz` at `rate` on every channel.
CWaveProcess Tone(uint32_t channels, uint32_t rate, double hz, int32_t frames,
                  bool square = false) {
  CWaveProcess wave(channels, rate, 16);
  wave.SetFrameCount(frames);
  for (int32_t f = 0; f < frames; ++f) {
    // The phase comes from the frame number instead of a running sum, so rounding errors do not
    // build up over a long tone.
    const double s = std::sin(2 * std::numbers::pi * hz * f / rate);
    const int32_t v =
        square ? (s >= 0 ? 32767 : -32768) : static_cast<int32_t>(std::lround(s * 32767));
    for (uint32_t c = 0; c < channels; ++c) wave.SetSample(c, f, v);
  }
  return wave;
}

TEST_F(ProcessTest, AmplifyClampsAndRoundsTiesToEven) {
  // Halving gives 1.5 and 2.5 for the samples 3 and 5, and both must round to 2. A gain a little
  // below 0.5 would turn the 3 into 1 and one a little above would turn the 5 into 3, so the
  // decibel value also has to convert back to one half.
  CWaveProcess wave = Samples16({{20000}, {-20000}, {3}, {5}, {-3}, {-5}});
  ASSERT_TRUE(wave.Amplify(All(wave), LinearToDecibels(0.5)));
  const int32_t halved[] = {10000, -10000, 2, 2, -2, -2};
  for (int f = 0; f < 6; ++f) EXPECT_EQ(wave.GetSample(0, f), halved[f]) << f;
  // 12 dB is a gain of about 3.98, which takes the 10000 and -10000 left by the first call to
  // about 39800 either way, past both ends of the 16-bit range.
  ASSERT_TRUE(wave.Amplify({0, 2}, 12));
  EXPECT_EQ(wave.GetSample(0, 0), 32767);
  EXPECT_EQ(wave.GetSample(0, 1), -32768);
  EXPECT_EQ(wave.GetSample(0, 2), 2);  // outside the range
  EXPECT_EQ(host.dialogs.message, "Amplifying...");
}

TEST_F(ProcessTest, FadeLinearAndLogarithmic) {
  CWaveProcess wave(1, 8000, 24);
  wave.SetFrameCount(61);
  for (int f = 0; f < 61; ++f) wave.SetSample(0, f, 8000000);
  // The arguments are the start level, the end level and whether the fade runs evenly in decibels.
  // The step is the difference divided by the number of frames, so the end level belongs to the
  // frame after the range.
  ASSERT_TRUE(wave.Fade(All(wave), 0, -60, true));
  EXPECT_EQ(wave.GetSample(0, 0), 8000000);
  // 60 steps of -60/61 dB: the last frame ends at -59.0164 dB, not -60 dB.
  const double last = 8000000 * DecibelsToLinear(-60.0 / 61 * 60);
  EXPECT_EQ(wave.GetSample(0, 60), std::lround(last));
  // The last sample is about 8959, where rounding to a whole number can shift the level by about
  // 0.0005 dB; the tolerance leaves room for that.
  EXPECT_NEAR(LinearToDecibels(wave.GetSample(0, 60) / 8000000.0), -59.0164, 1e-3);

  CWaveProcess ramp = Samples16({{1000}, {1000}, {1000}, {1000}});
  // Frame 2 gets a gain of 0.00001 + 2 * 0.99999 / 4 = 0.500005, so 1000 becomes 500. A fade even
  // in decibels would give it -50 dB and a sample of 3.
  ASSERT_TRUE(ramp.Fade(All(ramp), -100, 0, false));  // linear gain 0.00001 .. 1 in four steps
  EXPECT_EQ(ramp.GetSample(0, 0), 0);
  EXPECT_EQ(ramp.GetSample(0, 2), 500);
  EXPECT_EQ(ramp.GetSample(0, 3), 750);
}

// Waves long enough for the processor's wide loops (several blocks, an odd tail, and parts on
// several threads), of every sample size and of one, two and three channels, against the same
// arithmetic done one sample at a time: amplify (with clipping), a linear fade, reversing, peak
// statistics, swapping and deleting channels.
TEST_F(ProcessTest, LongWavesMatchASampleBySampleReference) {
  // 9 001 frames run on one thread; 600 001 are cut into parts walked on threads of their own.
  for (const int32_t frames : {9001, 600001})
    for (uint32_t bits : {8u, 16u, 24u, 32u}) {
      for (uint32_t channels : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message()
                     << frames << " frames, " << bits << " bits, " << channels << " channels");
        CWaveProcess wave(channels, 44100, bits);
        wave.SetFrameCount(frames);
        int32_t lo, hi;
        wave.GetSampleRange(lo, hi);
        // A fixed seed gives the same samples on every run, so a failure can be repeated.
        uint32_t state = 7;
        for (int32_t f = 0; f < frames; ++f)
          for (uint32_t c = 0; c < channels; ++c) {
            state = state * 1664525u + 1013904223u;
            // The span of 32-bit samples is 2^32, which fits neither int32_t nor the sum of an
            // int32_t difference; the 64-bit arithmetic keeps lo + state % span inside lo..hi for
            // the four sizes.
            const int64_t span = int64_t(hi) - lo + 1;
            wave.SetSample(c, f, static_cast<int32_t>(lo + int64_t(state) % span));
          }
        // Clamping comes before the conversion to an integer, because an amplified 32-bit sample
        // can lie outside int32_t, where the conversion is undefined. nearbyint rounds ties to
        // even in the default rounding mode, as the amplify test above expects.
        const auto reference = [&](int32_t v, double gain) {
          const double x = std::clamp(v * gain, double(lo), double(hi));
          return static_cast<int32_t>(std::nearbyint(x));
        };
        // The operations work in place, so each one gets its own copy and the untouched wave stays
        // the source for the reference values.
        CWaveProcess amplified = wave;
        const double gain = DecibelsToLinear(3.7);
        ASSERT_TRUE(amplified.Amplify(All(amplified), 3.7));
        CWaveProcess faded = wave;
        constexpr int32_t kFadeStart = 5000;  // a range starting in the second block
        ASSERT_TRUE(faded.Fade({kFadeStart, frames}, -20, 6, false));
        CWaveProcess reversed = wave;
        ASSERT_TRUE(reversed.Reverse({1, frames}));  // an even count of frames after the first
        // A linear fade interpolates the gains, not the decibels. The samples are compared for
        // equality, so the reference multiplies the step by the frame offset; adding the step up
        // frame by frame would collect rounding errors and could differ.
        const double a = DecibelsToLinear(-20),
                     step = (DecibelsToLinear(6) - a) / (frames - kFadeStart);
        for (int32_t f = 0; f < frames; ++f)
          for (uint32_t c = 0; c < channels; ++c) {
            const int32_t v = wave.GetSample(c, f);
            ASSERT_EQ(amplified.GetSample(c, f), reference(v, gain)) << f << "/" << c;
            ASSERT_EQ(faded.GetSample(c, f),
                      f < kFadeStart ? v : reference(v, a + (f - kFadeStart) * step))
                << f << "/" << c;
            // Reversing {1, frames} pairs frame f with frames - f: with 9001 frames, frame 1
            // trades places with frame 9000 and frame 4500 with 4501. Frame 0 lies outside the
            // range and stays.
            ASSERT_EQ(reversed.GetSample(c, f), wave.GetSample(c, f == 0 ? 0 : frames - f))
                << f << "/" << c;
          }
        CWaveProcess::CPeakStats peaks;
        ASSERT_TRUE(wave.GetPeakStats(All(wave), peaks));
        for (uint32_t c = 0; c < channels; ++c) {
          int32_t least = INT32_MAX, most = INT32_MIN;
          double sum = 0;
          for (int32_t f = 0; f < frames; ++f) {
            least = std::min(least, wave.GetSample(c, f));
            most = std::max(most, wave.GetSample(c, f));
            sum += wave.GetSample(c, f);
          }
          EXPECT_EQ(peaks.m_chan[static_cast<int>(c)].Min, least) << c;
          EXPECT_EQ(peaks.m_chan[static_cast<int>(c)].Max, most) << c;
          // The sums can be compared exactly although parts may be added in another order: 600001
          // samples of at most 2^31 stay below 2^51, and a double holds whole numbers exactly up
          // to 2^53.
          EXPECT_EQ(peaks.m_chan[static_cast<int>(c)].Sum, sum) << c;
        }
        // Swapping needs two channels, and deleting the sole channel leaves a wave without a
        // format, which the channel operations test covers.
        if (channels == 1) continue;
        CWaveProcess swapped = wave;
        // With three channels the outer two trade places and the middle one must come through
        // unchanged; with two this is a plain left and right swap.
        ASSERT_TRUE(swapped.SwapChannels(All(swapped), channels - 1, 0));
        for (int32_t f = 0; f < frames; ++f)
          for (uint32_t c = 0; c < channels; ++c) {
            const uint32_t from = c == 0 ? channels - 1 : c == channels - 1 ? 0 : c;
            ASSERT_EQ(swapped.GetSample(c, f), wave.GetSample(from, f)) << f << "/" << c;
          }
        CWaveProcess fewer = wave;
        ASSERT_TRUE(fewer.DeleteChannel(0));
        ASSERT_EQ(fewer.GetChannels(), channels - 1);
        for (int32_t f = 0; f < frames; ++f)
          for (uint32_t c = 1; c < channels; ++c)
            ASSERT_EQ(fewer.GetSample(c - 1, f), wave.GetSample(c, f)) << f << "/" << c;
      }
    }
}

TEST_F(ProcessTest, NormalizeCommonIndependentAndBias) {
  const std::vector<std::vector<int32_t>> frames = {{16000, 8000}, {-100, -8000}, {0, 0}};
  struct Case {
    uint32_t flags;
    std::vector<int32_t> left, right;
  };
  // The common peak is 16000, a gain of 32767 / 16000: -100 becomes -204.8 and so -205, and 8000
  // becomes 16383.5 and so 16384. With independent channels the right one is scaled by its own
  // peak of 8000. Bias removal alone subtracts the mean and scales nothing: the left mean is
  // (16000 - 100 + 0) / 3 = 5300, the right one is 0.
  const Case cases[] = {
      {CWaveProcess::NORM_PEAK, {32767, -205, 0}, {16384, -16384, 0}},
      {CWaveProcess::NORM_PEAK | CWaveProcess::NORM_INDEPENDENT,
       {32767, -205, 0},
       {32767, -32767, 0}},
      {CWaveProcess::NORM_DC_BIAS, {10700, -5400, -5300}, {8000, -8000, 0}},
  };
  for (const Case& c : cases) {
    CWaveProcess wave = Samples16(frames);
    ASSERT_TRUE(wave.Normalize(All(wave), c.flags, 0));
    for (int f = 0; f < 3; ++f) {
      EXPECT_EQ(wave.GetSample(0, f), c.left[f]) << "flags " << c.flags << " frame " << f;
      EXPECT_EQ(wave.GetSample(1, f), c.right[f]) << "flags " << c.flags << " frame " << f;
    }
  }
  // The selection chooses the channels that set the common peak; all channels are scaled.
  CWaveProcess wave = Samples16(frames);
  const uint8_t rightOnly[] = {0, 1};
  // The target peak of 16383.5 divided by the right channel's 8000 is the gain for both channels.
  // Had the left peak of 16000 counted too, the right channel would end at 8192 instead of 16384.
  ASSERT_TRUE(wave.Normalize(All(wave), CWaveProcess::NORM_PEAK, LinearToDecibels(0.5), rightOnly));
  EXPECT_EQ(wave.GetSample(1, 0), 16384);
  EXPECT_EQ(wave.GetSample(0, 0), 32767);  // clamped
  // Silence stays silent.
  CWaveProcess silent = Samples16({{0}, {0}});
  // A peak of zero gives no usable gain, since the target would be divided by zero; the call must
  // still succeed and leave the samples at zero.
  ASSERT_TRUE(silent.Normalize(All(silent), CWaveProcess::NORM_PEAK, 0));
  EXPECT_EQ(silent.GetSample(0, 1), 0);
}

// Two's complement has no positive partner for the lowest sample: -(-32768) is 32768, one too many
// for 16 bits, so the result is 32767. Inverting twice therefore does not bring that one value
// back, as 32767 turns into -32767.
TEST_F(ProcessTest, InvertKeepsTheSignOfTheMostNegativeSample) {
  CWaveProcess wave = Samples16({{-32768}, {5}, {32767}, {0}});
  ASSERT_TRUE(wave.Invert(All(wave)));
  EXPECT_EQ(wave.GetSample(0, 0), 32767);
  EXPECT_EQ(wave.GetSample(0, 1), -5);
  EXPECT_EQ(wave.GetSample(0, 2), -32767);
  CWaveProcess bytes(1, 8000, 8);
  bytes.SetFrameCount(1);
  bytes.SetSample(0, 0, -128);
  ASSERT_TRUE(bytes.Invert(All(bytes)));
  EXPECT_EQ(bytes.GetSample(0, 0), 127);
  // An empty range is a success with nothing to do, whereas reversing and peak statistics refuse
  // ranges that are too short for them.
  ASSERT_TRUE(bytes.Invert({0, 0}));
}

TEST_F(ProcessTest, ReverseNeedsTwoFrames) {
  CWaveProcess wave = Samples16({{1, -1}, {2, -2}, {3, -3}});
  // With three frames the outer two trade places and the middle one stays; the channels within a
  // frame keep their order.
  ASSERT_TRUE(wave.Reverse(All(wave)));
  EXPECT_EQ(wave.GetSample(0, 0), 3);
  EXPECT_EQ(wave.GetSample(1, 0), -3);
  EXPECT_EQ(wave.GetSample(0, 1), 2);
  EXPECT_EQ(wave.GetSample(1, 2), -1);
  EXPECT_FALSE(wave.Reverse({1, 2}));
  // The whole list is compared here, so this check has to come before the next failing call adds
  // its own message.
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Not enough frames."});
  EXPECT_FALSE(wave.Amplify({0, 9}, 1));  // a range beyond the wave is refused, not processed
  EXPECT_EQ(host.Messages().back(), "Range error.");
}

TEST_F(ProcessTest, PeakStatistics) {
  CWaveProcess silent(2, 8000, 16);
  silent.SetFrameCount(10);
  CWaveProcess::CPeakStats stats;
  ASSERT_TRUE(silent.GetPeakStats(All(silent), stats));
  EXPECT_EQ(stats.m_chan[0].Min, 0);
  EXPECT_EQ(stats.m_chan[1].Max, 0);
  // Silence has no finite level in decibels, and -60 is the floor reported in its place.
  EXPECT_DOUBLE_EQ(stats.GetPeakDecibels(0), -60);
  EXPECT_EQ(stats.m_names, (CStringArray{"Left", "Right"}));

  CWaveProcess wave = Samples16({{-32768, 100}, {16384, 300}});
  const uint8_t rightOnly[] = {0, 1};
  // The selection limits the totals, not the measuring: channel 0 still gets its own minimum and
  // peak, but its -32768 stays out of m_totalMin. The same stats object held the silent result
  // before, so a total minimum of 100 also shows that old values are not carried over.
  ASSERT_TRUE(wave.GetPeakStats(All(wave), stats, rightOnly));
  EXPECT_DOUBLE_EQ(stats.GetMin(0), -1);
  EXPECT_DOUBLE_EQ(stats.GetBias(1), 200);
  EXPECT_NEAR(stats.GetPeakDecibels(0), 0, 1e-9);
  EXPECT_EQ(stats.m_totalMin, 100);
  EXPECT_EQ(stats.m_totalMax, 300);
  // Without a single frame there is no minimum or mean to report, so the empty range is refused.
  EXPECT_FALSE(wave.GetPeakStats({1, 1}, stats));
}

TEST_F(ProcessTest, RmsOfSineAndSquare) {
  CWaveProcess::RMS_PARMS parms;
  parms.WindowSeconds = 0.05;
  struct Case {
    bool square;
    uint32_t flags;
    double expected;
  };
  // A full-scale sine has an RMS of 1 / sqrt(2) of its peak, which is -3.01 dB, and a full-scale
  // square has 0 dB; that is what flag 2 reports. In the cases without flag 2 the readings are
  // 3.01 dB higher, so the sine reads 0 and the square 3.01.
  for (const Case& c :
       {Case{false, 0, 0.0}, Case{false, 2, -3.01}, Case{true, 2, 0.0}, Case{true, 1, 3.01}}) {
    CWaveProcess wave = Tone(1, 48000, 1000, 48000, c.square);
    parms.Flags = c.flags;
    CWaveProcess::CRMSStats stats;
    ASSERT_TRUE(wave.GetRMSStats(All(wave), stats, parms));
    const auto& ch = stats.m_chan[0];
    SCOPED_TRACE(testing::Message() << (c.square ? "square" : "sine") << " flags " << c.flags);
    EXPECT_NEAR(ch.TotalRMS, c.expected, 0.02);
    EXPECT_NEAR(ch.AvgRMS, c.expected, 0.02);
    // A pane of 48 frames is exactly one period of 1 kHz at 48 kHz. The panes therefore carry the
    // same energy, and the quietest and loudest windows can be held close to the average.
    EXPECT_NEAR(ch.MinRMS, c.expected, 0.05);
    EXPECT_NEAR(ch.MaxRMS, c.expected, 0.05);
    // One second has 48000 / 48 = 1000 panes and a window of 0.05 s spans 50 of them. The first
    // value comes with pane 50 and another with each pane after it: 1 + 950 = 951.
    EXPECT_EQ(ch.Windows, 50 - 50 + 1 + (48000 / 48 - 50));  // one window value per pane once full
    // The histogram holds one unit per window around the level; levels above 0 dB fall outside.
    double total = 0;
    for (double v : ch.Histogram) total += v;
    if (c.expected <= 0) {
      EXPECT_NEAR(total, ch.Windows, 1e-9);
      // Bins are a tenth of a decibel wide and bin 1000 stands at 0 dB, so a level of -3 dB lies
      // at bin 970. m_endBin is one past the last used bin, and a steady tone fills just one.
      EXPECT_NEAR((stats.m_firstBin - 1000) / 10.0, c.expected, 0.2);
      EXPECT_EQ(stats.m_endBin, stats.m_firstBin + 1);
    } else {
      EXPECT_EQ(total, 0);
      // An end bin of 0 marks a histogram in which nothing was counted.
      EXPECT_EQ(stats.m_endBin, 0);
    }
  }
  // 0.00001 s at 48 kHz is 0.48 of a frame, too short to make a window from, so the call has to
  // fail.
  parms.WindowSeconds = 0.00001;
  CWaveProcess wave = Tone(1, 48000, 1000, 100);
  CWaveProcess::CRMSStats stats;
  EXPECT_FALSE(wave.GetRMSStats(All(wave), stats, parms));
  EXPECT_EQ(host.Messages().back(), "Bad pane size.");
}

TEST_F(ProcessTest, ClippingSpans) {
  CWaveProcess wave(2, 8000, 16);
  wave.SetFrameCount(40);
  for (int f : {10, 11, 12}) wave.SetSample(1, f, 32767);
  for (int f : {20, 21, 23, 24})  // one unclipped frame inside
    wave.SetSample(0, f, -32768);
  // No unclipped frame follows to close this span, so the end of the range has to close it.
  for (int f : {37, 38, 39})  // runs to the end
    wave.SetSample(1, f, -32768);
  // start is the number of clipped frames that opens a span and stop the number of unclipped
  // frames in a row that closes it. A span holds its first frame, its length and its channel.
  struct Case {
    uint32_t start, stop;
    std::vector<CWaveProcess::CLIP_SPAN> spans;
  };
  // With {3, 1} frame 22 ends the run at 20 after two clipped frames, too few to report. With {3,
  // 2} that one frame does not close the run: 20, 21 and 23 make three, and the length of 5
  // includes the gap but not the unclipped frames after 24. Spans come in order of their first
  // frame, not channel by channel.
  const Case cases[] = {
      {3, 1, {{10, 3, 1}, {37, 3, 1}}},
      {2, 1, {{10, 3, 1}, {20, 2, 0}, {23, 2, 0}, {37, 3, 1}}},
      {3, 2, {{10, 3, 1}, {20, 5, 0}, {37, 3, 1}}},
  };
  for (const Case& c : cases) {
    CWaveProcess::CClipSpanArray spans;
    ASSERT_TRUE(wave.FindClipping(All(wave), {c.start, c.stop, 0}, spans));
    std::vector<CWaveProcess::CLIP_SPAN> got(spans.begin(), spans.end());
    EXPECT_EQ(got, c.spans) << c.start << "/" << c.stop;
  }
  // Below full scale: -6 dB counts 16423 and more as clipped.
  wave.SetSample(0, 5, 17000);
  CWaveProcess::CClipSpanArray spans;
  // The range stops before frame 10, so the full-scale samples set above stay out of the result.
  ASSERT_TRUE(wave.FindClipping({0, 8}, {1, 1, -6}, spans));
  ASSERT_EQ(spans.GetSize(), 1);
  EXPECT_EQ(spans[0], (CWaveProcess::CLIP_SPAN{5, 1, 0}));
}

TEST_F(ProcessTest, FindSample) {
  CWaveProcess wave = Samples16({{0, 0}, {0, -700}, {0, 0}, {600, 0}, {0, 0}});
  struct Case {
    int32_t channel, lower, upper, start;
    uint32_t flags;
    int32_t matchChannel, matchFrame;
  };
  using F = CWaveProcess::FIND_SAMPLE;
  // Channel -1 searches both channels. Without ABSOLUTE the -700 at frame 1 is not within
  // 500..1000, so the first match is the 600 at frame 3; with it, 700 matches earlier on channel
  // 1. OUTSIDE turns the test round and finds samples beyond the bounds.
  const Case cases[] = {
      {-1, 500, 1000, 0, 0, 0, 3},
      {-1, 1000, 500, 0, F::ABSOLUTE, 1, 1},  // bounds given the wrong way round
      {1, 500, 1000, 0, F::ABSOLUTE, 1, 1},
      {0, 500, 1000, 4, 0, -1, -1},  // forward from 4 without wrap: none
      {0, 500, 1000, 4, F::WRAP, 0, 3},
      {-1, 500, 1000, 0, F::BACKWARD | F::WRAP, 0, 3},  // from 0 backward: continues at frame 4
      {-1, -1, 1, 2, F::OUTSIDE, 0, 3},
  };
  for (const Case& c : cases) {
    F find;
    find.Channel = c.channel;
    find.Lower = c.lower;
    find.Upper = c.upper;
    find.StartFrame = c.start;
    find.Flags = c.flags;
    // A search that finds nothing still returns true and reports -1 for channel and frame. False
    // is kept for bad arguments, such as the missing channel 2 below.
    ASSERT_TRUE(wave.FindSample(find));
    EXPECT_EQ(find.MatchChannel, c.matchChannel) << c.channel << "/" << c.start << "/" << c.flags;
    EXPECT_EQ(find.MatchFrame, c.matchFrame) << c.channel << "/" << c.start << "/" << c.flags;
  }
  F bad;
  bad.Channel = 2;
  EXPECT_FALSE(wave.FindSample(bad));
  EXPECT_EQ(host.Messages().back(), "Channel out of range.");
}

TEST_F(ProcessTest, SpectrumOfASineAndOfSilence) {
  CWaveProcess sine = Tone(1, 48000, 1000, 8192);
  CWaveProcess::CSpectrum spectrum;
  spectrum.WindowSize = 1024;
  spectrum.WindowFunction = CSpectrumAnal::WF_HANN;
  ASSERT_TRUE(sine.GetSpectrum(All(sine), spectrum));
  ASSERT_EQ(spectrum.Levels.GetSize(), 512);
  // The search starts at 1 because entry 0 is not a level like the others: it reads 0 even for
  // silence, as checked further down, and would win over any tone below full scale.
  int peak = 1;
  for (int k = 1; k < 512; ++k)
    if (spectrum.Levels[k] > spectrum.Levels[peak]) peak = k;
  // 1000 Hz * 1024 / 48000 is 21.33, so bin 21 is the nearest. The tone lies a third of a bin away
  // from its centre, which is why its level is only required to be near 0 dB.
  EXPECT_EQ(peak, 21);
  EXPECT_NEAR(spectrum.Levels[peak], 0, 1.5);
  EXPECT_LT(spectrum.Levels[100], -60);

  // Two identical channels mixed read about 6 dB above one.
  CWaveProcess stereo = Tone(2, 48000, 1000, 8192);
  // The copy carries over the window size and function; the levels that come with it are replaced
  // by the call.
  CWaveProcess::CSpectrum mixed = spectrum;
  ASSERT_TRUE(stereo.GetSpectrum(All(stereo), mixed));
  EXPECT_NEAR(mixed.Levels[21] - spectrum.Levels[21], 20 * std::log10(2.0), 0.01);
  CWaveProcess::CSpectrum separate = spectrum;
  separate.SeparateChannels = true;
  ASSERT_TRUE(stereo.GetSpectrum(All(stereo), separate));
  ASSERT_EQ(separate.Levels.GetSize(), 1024);
  // Separate channels lie one after the other in blocks of half the window size, so bin k of
  // channel c is at 512 * c + k.
  EXPECT_NEAR(separate.Levels[512 + 21], spectrum.Levels[21], 1e-9);
  EXPECT_EQ(separate.Levels[512], -100);  // the DC entry of the second block

  CWaveProcess silent(1, 48000, 16);
  silent.SetFrameCount(1024);  // exactly one window
  ASSERT_TRUE(silent.GetSpectrum(All(silent), spectrum));
  EXPECT_EQ(spectrum.Levels[0], 0);
  for (int k = 1; k < 512; ++k) ASSERT_EQ(spectrum.Levels[k], -100) << k;
  // One frame less than the window is refused, not padded with silence.
  EXPECT_FALSE(silent.GetSpectrum({0, 1023}, spectrum));
  EXPECT_EQ(host.Messages().back(), "Not enough frames.");
}

TEST_F(ProcessTest, SampleScaleUnits) {
  // Negative samples are divided by 32768 and positive ones by 32767, so both extremes reach
  // exactly 1 in size. The way back follows the same rule: -50 percent is -16384, while half of
  // the positive scale is 16383.5, which is returned unrounded.
  CSampleNorm norm;
  norm.Init(2);
  EXPECT_DOUBLE_EQ(norm.Normalize(-32768), -1);
  EXPECT_DOUBLE_EQ(norm.Normalize(32767), 1);
  EXPECT_DOUBLE_EQ(norm.ToUnit(0, CSampleNorm::UNIT_DECIBELS), -100);
  EXPECT_DOUBLE_EQ(norm.ToUnit(32767, CSampleNorm::UNIT_PERCENT), 100);
  EXPECT_NEAR(norm.FromUnit(-6.0206, CSampleNorm::UNIT_DECIBELS), 16383.5, 0.01);
  EXPECT_DOUBLE_EQ(norm.FromUnit(-50, CSampleNorm::UNIT_PERCENT), -16384);
  // Unit 3 is not one the conversion handles, and it yields 0 instead of an error.
  EXPECT_DOUBLE_EQ(norm.ToUnit(5, 3), 0);
  EXPECT_EQ(CSpectrumAnal::GetWindowName(CSpectrumAnal::WF_BLACKMAN_HARRIS), "Blackman Harris");
}

TEST(SpectrumWindows, ShapesOfTheWindowFunctions) {
  double w[8];
  CSpectrumAnal::MakeWindow(CSpectrumAnal::WF_BARTLETT, 8, w);
  EXPECT_DOUBLE_EQ(w[0], 0);
  // The Bartlett window of even length is not symmetric: it rises by 2/7 per step to 6/7 at index
  // 3, starts again at 1 at index 4 and falls to 1/7 at index 7. The Welch window below is
  // mirrored, with 1 at both middle points and equal ends.
  EXPECT_DOUBLE_EQ(w[3], 6.0 / 7);
  EXPECT_DOUBLE_EQ(w[4], 1);
  EXPECT_DOUBLE_EQ(w[7], 1 - 6.0 / 7);
  CSpectrumAnal::MakeWindow(CSpectrumAnal::WF_WELCH, 8, w);
  EXPECT_DOUBLE_EQ(w[4], 1);
  EXPECT_DOUBLE_EQ(w[3], 1);
  EXPECT_DOUBLE_EQ(w[7], 1 - (6.0 / 7) * (6.0 / 7));
  EXPECT_DOUBLE_EQ(w[0], w[7]);
  CSpectrumAnal::MakeWindow(CSpectrumAnal::WF_HANN, 8, w);
  EXPECT_NEAR(w[0], 0, 1e-15);
  EXPECT_NEAR(w[7], 0, 1e-15);
  // A marker value shows that window type 7 leaves the array as it was, so a caller cannot count
  // on it being filled.
  w[0] = 42;
  CSpectrumAnal::MakeWindow(7, 8, w);
  EXPECT_EQ(w[0], 42);
}

}  // namespace

namespace {

TEST_F(ProcessTest, ChangeFormatKeepsTopBitsOrOnlyRelabels) {
  CWaveProcess wave = Samples16({{32767, -32768}, {256, 1}});
  ASSERT_TRUE(wave.ChangeFormat(2, 22050, 12));  // same sizes: relabelling only
  EXPECT_EQ(wave.GetSampleRate(), 22050u);
  EXPECT_EQ(wave.GetSampleBits(), 12u);
  EXPECT_EQ(wave.GetSample(0, 0), 32767);
  // Narrowing shifts right by 8 bits: 32767 becomes 127, -32768 becomes -128, 256 becomes 1 and
  // the sample 1 becomes 0.
  ASSERT_TRUE(wave.ChangeFormat(2, 22050, 8));
  EXPECT_EQ(wave.GetSample(0, 0), 127);
  EXPECT_EQ(wave.GetSample(1, 0), -128);
  EXPECT_EQ(wave.GetSample(0, 1), 1);
  ASSERT_TRUE(wave.ChangeFormat(3, 22050, 16));  // one silent channel added at the end
  // Widening shifts 127 back up to 127 * 256 = 32512; the low bits dropped by the step to 8 bits
  // are gone for good.
  EXPECT_EQ(wave.GetSample(0, 0), 32512);
  EXPECT_EQ(wave.GetSample(2, 1), 0);
  ASSERT_TRUE(wave.ChangeFormat(1, 22050, 8));
  EXPECT_EQ(wave.GetChannels(), 1u);
  // This looks at the raw byte: 8-bit data is stored unsigned with 128 as its zero, so the sample
  // 1 lies in memory as 129.
  EXPECT_EQ(wave.GetData()[1], 0x81);
  EXPECT_FALSE(wave.ChangeFormat(1, 0, 8));
  EXPECT_EQ(host.Messages().back(), "Invalid wave.");

  CWaveProcess surround(6, 48000, 16, 0x3F);
  surround.SetFrameCount(1);
  ASSERT_TRUE(surround.ChangeFormat(2, 48000, 16));
  EXPECT_EQ(surround.GetChannelMask(), 0x3u);  // the mask follows the channel count
  ASSERT_TRUE(surround.ChangeFormat(3, 48000, 16));
  // Two speakers cannot name three channels, so the mask is cleared when the count grows again;
  // the four speakers dropped before do not return.
  EXPECT_EQ(surround.GetChannelMask(), 0u);
}

TEST_F(ProcessTest, ResampleKeepsTheToneAndReportsLibraryErrors) {
  CWaveProcess tone = Tone(1, 44100, 1000, 44100);
  ASSERT_TRUE(tone.Resample(48000, SRC_LINEAR));
  EXPECT_EQ(tone.GetSampleRate(), 48000u);
  EXPECT_LE(tone.GetFrameCount(), 48000);
  EXPECT_GE(tone.GetFrameCount(), 47990);
  // 1 kHz at 48 kHz: a period of 48 frames; count upward zero crossings over the middle.
  int crossings = 0;
  for (int32_t f = 4000; f < 44000; ++f)
    if (tone.GetSample(0, f) < 0 && tone.GetSample(0, f + 1) >= 0) ++crossings;
  EXPECT_NEAR(crossings, 40000 / 48, 1);

  CWaveProcess bytes(2, 8000, 24);
  bytes.SetFrameCount(800);
  for (int f = 0; f < 800; ++f) bytes.SetSample(1, f, 4000000);
  ASSERT_TRUE(bytes.Resample(16000, SRC_SINC_FASTEST));
  // The 800 frames become about 1600, so frame 800 is the middle, far from the ends where the
  // filter also sees the silence around the wave. The silent channel beside it must stay exactly
  // zero, which shows that channels do not leak into each other.
  EXPECT_NEAR(bytes.GetSample(1, 800), 4000000, 4000);
  EXPECT_EQ(bytes.GetSample(0, 800), 0);

  CWaveProcess far = Tone(1, 100, 10, 300);
  EXPECT_FALSE(far.Resample(30000, SRC_LINEAR));  // a ratio of 300
  EXPECT_EQ(host.Messages().back(), "SRC ratio outside [1/256, 256] range.");
  EXPECT_EQ(far.GetSampleRate(), 100u);  // unchanged
  EXPECT_EQ(far.GetFrameCount(), 300);
  EXPECT_FALSE(far.Resample(48000, 9));
  // Each of the two failed calls reported exactly one message.
  EXPECT_EQ(host.Messages().size(), 2u);
}

// The windowed-sinc qualities run on a faster converter than zero-order hold and linear; their
// output must stay what the sample-rate library itself gives, within 16-bit accuracy.
TEST_F(ProcessTest, WindowedSincQualitiesMatchTheSampleRateLibrary) {
  for (int type : {SRC_SINC_BEST_QUALITY, SRC_SINC_MEDIUM_QUALITY, SRC_SINC_FASTEST}) {
    for (uint32_t rate : {48000u, 8000u}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " to " << rate);
      CWaveProcess wave(2, 44100, 16);
      const int32_t frames = 44100;
      wave.SetFrameCount(frames);
      std::vector<float> input(static_cast<size_t>(frames) * 2);
      for (int32_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / 44100;
        const double left = 0.4 * std::sin(2 * std::numbers::pi * 440 * t) +
                            0.3 * std::sin(2 * std::numbers::pi * 2500 * t);
        const double right = 0.5 * std::sin(2 * std::numbers::pi * 1000 * t);
        wave.SetSample(0, f, static_cast<int32_t>(std::lround(left * 32767)));
        wave.SetSample(1, f, static_cast<int32_t>(std::lround(right * 32767)));
        // The reference is fed from the rounded 16-bit samples, not from the exact sines, so both
        // converters start from the same input.
        input[2 * static_cast<size_t>(f)] = static_cast<float>(wave.GetSample(0, f) / 32768.0);
        input[2 * static_cast<size_t>(f) + 1] = static_cast<float>(wave.GetSample(1, f) / 32768.0);
      }
      std::vector<float> expected(static_cast<size_t>(frames) * 2 * rate / 44100 + 64);
      SRC_DATA data{};
      data.data_in = input.data();
      data.input_frames = frames;
      data.data_out = expected.data();
      // The library counts frames, not floats, hence the division by the two channels.
      data.output_frames = static_cast<long>(expected.size() / 2);
      data.src_ratio = static_cast<double>(rate) / 44100;
      ASSERT_EQ(src_simple(&data, type, 2), 0);

      ASSERT_TRUE(wave.Resample(rate, type));
      ASSERT_EQ(wave.GetSampleRate(), rate);
      ASSERT_NEAR(wave.GetFrameCount(), data.output_frames_gen, 2);
      // Away from the ends, where the two converters prime their filters differently.
      int32_t worst = 0;
      // 20 ms are left out at either end: 960 frames at 48 kHz, 160 at 8 kHz.
      const int32_t edge = static_cast<int32_t>(rate / 50);
      for (int32_t f = edge; f < wave.GetFrameCount() - edge; ++f)
        for (uint32_t c = 0; c < 2; ++c) {
          const auto want =
              static_cast<int32_t>(std::lround(expected[2 * static_cast<size_t>(f) + c] * 32768.0));
          worst = std::max(worst, std::abs(wave.GetSample(c, f) - want));
        }
      EXPECT_LE(worst, 4);
    }
  }
}

// Waves of two or more channels convert each channel on a thread of its own; the result is the
// one a single converter of all the channels gives, sample for sample.
TEST_F(ProcessTest, ChannelsOnThreadsGiveWhatOneConverterOfAllChannelsGives) {
  struct Case {
    uint32_t channels, bits, rate;
    int type;
    unsigned long recipe;
  };
  // Each sample-rate library type is paired with the soxr recipe that stands in for it, since the
  // expected output below is made directly with soxr.
  const Case cases[] = {{2, 16, 48000, SRC_SINC_FASTEST, SOXR_LSR2Q},
                        {2, 24, 8000, SRC_SINC_BEST_QUALITY, SOXR_LSR0Q},
                        {3, 16, 22050, SRC_SINC_MEDIUM_QUALITY, SOXR_LSR1Q}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits to "
                                    << c.rate << " Hz, type " << c.type);
    // Half a second of a different tone on each channel, long enough for several steps.
    constexpr int32_t kFrames = 22050 * 15;
    CWaveProcess wave(c.channels, 44100, c.bits);
    wave.SetFrameCount(kFrames);
    int32_t lo, hi;
    wave.GetSampleRange(lo, hi);
    std::vector<int> values(static_cast<size_t>(kFrames) * c.channels);
    for (int32_t f = 0; f < kFrames; ++f)
      for (uint32_t ch = 0; ch < c.channels; ++ch) {
        // The tones are 300, 800 and 1300 Hz, so swapped or mixed channels would show. They lie
        // below half of the lowest target rate, 4000 Hz, and survive each conversion.
        const double s = 0.7 * std::sin(2 * std::numbers::pi * (300 + 500 * ch) * f / 44100);
        const auto v = static_cast<int32_t>(std::lround(s * hi));
        wave.SetSample(ch, f, v);
        // Samples go to the top of a 32-bit integer, so that src_int_to_float_array maps full
        // scale of either size to 1.0. Multiplying does this for negative samples too.
        values[static_cast<size_t>(f) * c.channels + ch] = c.bits == 24 ? v * 256 : v * 65536;
      }
    ASSERT_TRUE(wave.Resample(c.rate, c.type));
    std::vector<float> in(values.size());
    src_int_to_float_array(values.data(), in.data(), static_cast<int>(values.size()));

    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(c.recipe, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_t all = soxr_create(44100, c.rate, c.channels, &error, &io, &quality, &runtime);
    ASSERT_EQ(error, nullptr);
    const auto expected = static_cast<int32_t>(std::nearbyint(double(c.rate) / 44100 * kFrames));
    std::vector<float> out(static_cast<size_t>(expected + 1000) * c.channels);
    size_t taken = 0, made = 0, tail = 0;
    soxr_process(all, in.data(), kFrames, &taken, out.data(), out.size() / c.channels, &made);
    // A null input tells soxr that the stream has ended, which releases the frames its filter
    // still holds back. They go right behind those of the first call; without this step the end of
    // the wave would be missing.
    soxr_process(all, nullptr, 0, nullptr, out.data() + made * c.channels,
                 out.size() / c.channels - made, &tail);
    // The converter is freed before the assertions, because a failed ASSERT leaves the test at
    // once and would leak it.
    soxr_delete(all);
    ASSERT_EQ(taken, static_cast<size_t>(kFrames));
    ASSERT_GE(static_cast<int32_t>(made + tail), expected);

    ASSERT_EQ(wave.GetFrameCount(), expected);
    ASSERT_EQ(wave.GetSampleRate(), c.rate);
    // The converters' floats become samples as the sample-rate library converts them; 24-bit
    // samples are the top bytes of 32-bit ones.
    const size_t count = static_cast<size_t>(expected) * c.channels;
    std::vector<int> ints(count);
    src_float_to_int_array(out.data(), ints.data(), static_cast<int>(count));
    std::vector<short> shorts(count);
    src_float_to_short_array(out.data(), shorts.data(), static_cast<int>(count));
    for (int32_t f = 0; f < expected; ++f)
      for (uint32_t ch = 0; ch < c.channels; ++ch) {
        const size_t i = static_cast<size_t>(f) * c.channels + ch;
        const int32_t want = c.bits == 24 ? ints[i] >> 8 : shorts[i];
        ASSERT_EQ(wave.GetSample(ch, f), want) << f << "/" << ch;
      }
  }
}

TEST_F(ProcessTest, ChannelOperations) {
  CWaveProcess stereo = Samples16({{1, 2}, {3, 4}, {5, 6}});
  // The range starts at frame 1, so the frames become {1, 2}, {4, 3}, {6, 5}.
  ASSERT_TRUE(stereo.SwapChannels({1, 3}, 1, 0));
  EXPECT_EQ(stereo.GetSample(0, 0), 1);
  EXPECT_EQ(stereo.GetSample(0, 1), 4);
  EXPECT_EQ(stereo.GetSample(1, 2), 5);
  EXPECT_FALSE(stereo.SwapChannels({0, 3}, 0, 2));
  EXPECT_EQ(host.Messages().back(), "Channel out of range.");

  CWaveEdit right;
  ASSERT_TRUE(stereo.CopyChannel(1, right));
  EXPECT_EQ(right.GetChannels(), 1u);
  EXPECT_EQ(right.GetSample(0, 1), 3);

  // A mono wave of 10 frames inserted at 0 into a stereo wave of 20: 3 channels, 20 frames.
  CWaveProcess wide(2, 8000, 16, 0x3);
  wide.SetFrameCount(20);
  wide.SetSample(1, 19, 77);
  CWaveProcess mono(1, 8000, 16);
  mono.SetFrameCount(10);
  mono.SetSample(0, 9, 55);
  // The channels at and after the insertion point move up by one, so the 77 set on channel 1 is
  // found on channel 2 afterwards.
  ASSERT_TRUE(wide.InsertChannel(0, mono));
  EXPECT_EQ(wide.GetChannels(), 3u);
  EXPECT_EQ(wide.GetFrameCount(), 20);
  EXPECT_EQ(wide.GetSample(0, 9), 55);
  EXPECT_EQ(wide.GetSample(0, 10), 0);
  EXPECT_EQ(wide.GetSample(2, 19), 77);
  EXPECT_EQ(wide.GetChannelMask(), 0u);  // the new channel has no speaker
  EXPECT_FALSE(wide.InsertChannel(5, mono));
  EXPECT_FALSE(wide.InsertChannel(0, CWaveProcess(1, 8000, 8)));
  EXPECT_EQ(host.Messages().back(), "Incompatible formats.");

  // Deleting channel 1 of a 5.1 wave drops its speaker from the mask.
  CWaveProcess surround(6, 48000, 16, 0x3F);
  surround.SetFrameCount(2);
  for (uint32_t c = 0; c < 6; ++c) surround.SetSample(c, 1, static_cast<int32_t>(c));
  // The mask 0x3F loses bit 1 and becomes 0x3D. The names are read from the mask, so it has to
  // lose the same position as the samples or the later channels would be named after the wrong
  // speaker.
  ASSERT_TRUE(surround.DeleteChannel(1));
  CStringArray names;
  surround.GetChannelNames(names);
  EXPECT_EQ(names, (CStringArray{"Front Left", "Front Center", "Low Frequency", "Back Left",
                                 "Back Right"}));
  EXPECT_EQ(surround.GetSample(1, 1), 2);
  CWaveProcess single = Samples16({{1}});
  // Deleting the last remaining channel succeeds and leaves a wave without a format instead of one
  // with zero channels.
  ASSERT_TRUE(single.DeleteChannel(0));
  EXPECT_FALSE(single.HasFormat());
}

TEST_F(ProcessTest, ExtractChannelsAsksOnceBeforeReplacing) {
  CWaveProcess surround(6, 48000, 16, 0x3F);
  surround.SetFrameCount(4);
  for (uint32_t c = 0; c < 6; ++c) surround.SetSample(c, 3, static_cast<int32_t>(100 + c));
  ASSERT_TRUE(surround.ExtractChannels(Path("take.wav")));
  const std::string names[] = {"Front Left",    "Front Right", "Front Center",
                               "Low Frequency", "Back Left",   "Back Right"};
  for (int c = 0; c < 6; ++c) {
    CWave back;
    // The target path is a pattern: the channel number, counted from 0 with two digits, and the
    // speaker name go between the stem and the extension.
    back.Read(Path("take 0" + std::to_string(c) + " " + names[c] + ".wav"));
    EXPECT_EQ(back.GetChannels(), 1u);
    EXPECT_EQ(back.GetSample(0, 3), 100 + c);
  }
  EXPECT_TRUE(host.Messages().empty());

  // Two targets exist now only for channels 2 and 5: one question names both; No keeps them.
  std::filesystem::remove(Path("take 00 Front Left.wav"));
  host.answers = {IEngineHost::IDNO};
  // The changed sample tells files written from now on apart from those of the first run, which
  // held 100 here.
  surround.SetSample(0, 3, 1);
  EXPECT_FALSE(surround.ExtractChannels(Path("take.wav")));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("take 02 Front Center.wav"), std::string::npos);
  EXPECT_NE(host.messages[0].find("Do you want to replace it?"), std::string::npos);
  EXPECT_EQ(host.buttonKinds[0], IEngineHost::MB_YESNO);
  // Nothing stood in the way of this file, yet it was not written: the question comes before the
  // first write, and No stops the whole extraction.
  EXPECT_FALSE(std::filesystem::exists(Path("take 00 Front Left.wav")));

  host.answers = {IEngineHost::IDYES};
  ASSERT_TRUE(surround.ExtractChannels(Path("take.wav")));
  // The count includes the question answered with No, so this run asked exactly once more.
  EXPECT_EQ(host.messages.size(), 2u);
  CWave first;
  first.Read(Path("take 00 Front Left.wav"));
  EXPECT_EQ(first.GetSample(0, 3), 1);
}

}  // namespace
