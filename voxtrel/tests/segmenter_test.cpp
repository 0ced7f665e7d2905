/*
 * Feeds made-up audio to the segmenter and checks when it reports a start, which stretch of audio
 * it delivers and how much of that it counts as voiced. Most tests replace the voice detector with
 * a rule that reads the audio itself, so the expected times can be worked out by hand. The later
 * ones use the real detector, on silence and on a recorded phrase. Results travel from the two
 * callbacks into a SegmentRun, which the tests examine after the last feed.
 */
#include "segmenter.h"

#include <gtest/gtest.h>

#include "tests/audio_fixtures.h"

namespace voxtrel {
namespace {

using testing::Append;
using testing::Silence;

// A scripted voice decision: the detector says "speech" for every frame whose first sample
// is not 0, so the audio itself scripts it; the energy floor still applies.
bool ScriptedSpeech(const int16_t* frame, size_t) {
  // Looking at one sample is enough because the timelines below use multiples of 10 ms, the frame
  // length, so no frame mixes speech and silence.
  return frame[0] != 0;
}

// Starts and segments are kept apart because a reported start need not lead to a delivered
// segment.
struct SegmentRun {
  std::vector<int64_t> starts;
  std::vector<Segment> segments;
};

// Timeline pieces: (milliseconds, amplitude); amplitude 0 is silence.
std::vector<int16_t> Timeline(std::initializer_list<std::pair<int, int16_t>> pieces,
                              int rate = 8000) {
  std::vector<int16_t> audio;
  for (auto [ms, amplitude] : pieces)
    audio.insert(audio.end(), static_cast<size_t>(rate) * ms / 1000, amplitude);
  return audio;
}

// Runs a whole timeline through a new segmenter, by default in chunks of 400 samples, which is 50
// ms or five frames. Nothing closes a segment that is still open at the end, so a timeline needs
// at least 400 ms of trailing silence for its last segment to show up.
SegmentRun Segment8k(const std::vector<int16_t>& audio, size_t chunk = 400) {
  SegmentRun run;
  Segmenter segmenter(
      8000, EngineConfig{}, [&](int64_t t) { run.starts.push_back(t); },
      [&](Segment s) { run.segments.push_back(std::move(s)); }, ScriptedSpeech);
  EXPECT_TRUE(segmenter.Ready());
  for (size_t pos = 0; pos < audio.size(); pos += chunk)
    segmenter.Feed(audio.data() + pos, std::min(chunk, audio.size() - pos));
  return run;
}

constexpr int16_t kVoice = 1000;

TEST(Segmenter, MinimumVoicedTimeDecidesWhetherASegmentIsDelivered) {
  const SegmentRun shortRun = Segment8k(Timeline({{500, 0}, {120, kVoice}, {1000, 0}}));
  // With 120 ms voiced the start is still announced and then nothing follows, so a receiver of
  // starts cannot count on a segment for each one.
  EXPECT_EQ(shortRun.starts.size(), 1u);
  EXPECT_TRUE(shortRun.segments.empty());

  const SegmentRun run = Segment8k(Timeline({{500, 0}, {150, kVoice}, {1000, 0}}));
  ASSERT_EQ(run.segments.size(), 1u);
  const Segment& s = run.segments[0];
  EXPECT_EQ(s.rate, 8000);
  EXPECT_EQ(s.voicedMs, 150);
  EXPECT_EQ(s.startMs, 0);  // 50 frames of pre-roll reach back to the start
  EXPECT_EQ(s.endMs, 750);  // 100 ms after the last voiced frame
  EXPECT_EQ(s.samples.size(), 750u * 8);
}

TEST(Segmenter, APauseOf400MsClosesTheSegmentAndShorterPausesDoNot) {
  const SegmentRun open = Segment8k(Timeline({{300, kVoice}, {390, 0}, {300, kVoice}, {1000, 0}}));
  ASSERT_EQ(open.segments.size(), 1u);
  // Voiced time leaves the pause out: 300 + 300 = 600 ms, although the segment spans 1090 ms.
  EXPECT_EQ(open.segments[0].voicedMs, 600);
  EXPECT_EQ(open.segments[0].endMs, 990 + 100);

  const SegmentRun closed =
      Segment8k(Timeline({{300, kVoice}, {400, 0}, {300, kVoice}, {1000, 0}}));
  ASSERT_EQ(closed.segments.size(), 2u);
  EXPECT_EQ(closed.segments[0].startMs, 0);
  // The segment closes when the pause reaches 400 ms, at 700 ms, but it keeps only 100 ms after
  // the last voiced frame: 300 + 100 = 400.
  EXPECT_EQ(closed.segments[0].endMs, 400);
  EXPECT_EQ(closed.segments[0].samples.size(), 400u * 8);
  // The pause belonged to the first segment, so the second has no pre-roll.
  EXPECT_EQ(closed.segments[1].startMs, 700);
  EXPECT_EQ(closed.starts, (std::vector<int64_t>{0, 700}));
}

TEST(Segmenter, PreRollReachesBackOneSecondAtMost) {
  const SegmentRun early = Segment8k(Timeline({{300, 0}, {500, kVoice}, {600, 0}}));
  ASSERT_EQ(early.segments.size(), 1u);
  EXPECT_EQ(early.segments[0].startMs, 0);

  const SegmentRun late = Segment8k(Timeline({{5000, 0}, {500, kVoice}, {600, 0}}));
  ASSERT_EQ(late.segments.size(), 1u);
  // The reported start is where the audio begins, pre-roll included, not the first voiced frame:
  // 5000 - 1000 = 4000 ms.
  EXPECT_EQ(late.starts, (std::vector<int64_t>{4000}));
  EXPECT_EQ(late.segments[0].startMs, 4000);
  // The 1600 ms are 1000 of pre-roll, 500 of voice and 100 of tail.
  EXPECT_EQ(late.segments[0].samples.size(), (5600u - 4000u) * 8);
}

TEST(Segmenter, LongSpeechIsCutAt12SecondsAndTheNextSegmentOverlapsBySecond) {
  const SegmentRun run = Segment8k(Timeline({{12500, kVoice}, {1000, 0}}));
  ASSERT_EQ(run.segments.size(), 2u);
  EXPECT_EQ(run.segments[0].startMs, 0);
  EXPECT_EQ(run.segments[0].endMs, 12000);
  EXPECT_EQ(run.segments[0].samples.size(), 12000u * 8);
  EXPECT_EQ(run.segments[1].startMs, 11000);
  EXPECT_EQ(run.segments[1].endMs, 12600);
  // The second repeated from the first segment is not counted again: the new voice runs from 12000
  // to 12500 ms, hence 500. Adding the 100 ms tail gives the end at 12600.
  EXPECT_EQ(run.segments[1].voicedMs, 500);
  EXPECT_EQ(run.starts, (std::vector<int64_t>{0, 11000}));
}

// A frame with a constant sample value has that value as its level, so 99 and 100 sit just either
// side of the floor, which itself counts as loud enough.
TEST(Segmenter, FramesBelowTheEnergyFloorAreUnvoiced) {
  const SegmentRun quiet = Segment8k(Timeline({{1000, 99}, {500, 0}}));
  EXPECT_TRUE(quiet.starts.empty());
  const SegmentRun loud = Segment8k(Timeline({{1000, 100}, {500, 0}}));
  EXPECT_EQ(loud.segments.size(), 1u);
}

TEST(Segmenter, FeedsAreCutIntoWholeFrames) {
  Segmenter segmenter(8000, EngineConfig{}, nullptr, nullptr, ScriptedSpeech);
  const auto audio = Silence(100, 8000);
  // A frame is 80 samples at 8 kHz, so 400 samples make 5 frames. The next 100 make one frame with
  // 20 left over, and those 20 join the following 60 to complete the seventh.
  segmenter.Feed(audio.data(), 400);
  EXPECT_EQ(segmenter.FrameCount(), 5);
  segmenter.Feed(audio.data(), 100);
  EXPECT_EQ(segmenter.FrameCount(), 6);  // 20 samples wait
  segmenter.Feed(audio.data(), 60);
  EXPECT_EQ(segmenter.FrameCount(), 7);
  // Null audio is ignored even with a length that would fill a frame.
  segmenter.Feed(nullptr, 80);
  EXPECT_EQ(segmenter.FrameCount(), 7);
}

TEST(Segmenter, RealDetectorAcceptsOnlyItsRates) {
  for (int rate : {8000, 16000, 32000, 48000}) {
    // Without a fifth argument the segmenter uses the real detector instead of a scripted one.
    Segmenter segmenter(rate, EngineConfig{}, nullptr, nullptr);
    EXPECT_TRUE(segmenter.Ready()) << rate;
  }
  Segmenter odd(44100, EngineConfig{}, nullptr, nullptr);
  EXPECT_FALSE(odd.Ready());
  VadGate gate;
  EXPECT_FALSE(gate.Setup(44100, 1));
  EXPECT_FALSE(gate.Setup(8000, 7));  // no such mode
  // A refused setup leaves the gate without a detector, and the same gate can still be set up
  // properly afterwards.
  EXPECT_FALSE(gate.HasInstance());
  ASSERT_TRUE(gate.Setup(8000, 1));
  const auto audio = Silence(30, 8000);
  EXPECT_FALSE(gate.IsSpeech(audio.data(), 100));  // 12.5 ms is no valid frame
  EXPECT_FALSE(gate.IsSpeech(nullptr, 80));
}

// The parameter is the sample rate in Hz.
class RealDetector : public ::testing::TestWithParam<int> {};

TEST_P(RealDetector, SilenceGivesNothingAndSpokenPhraseGivesOneSegment) {
  const int rate = GetParam();
  auto run = [rate](const std::vector<int16_t>& audio) {
    SegmentRun out;
    Segmenter segmenter(
        rate, EngineConfig{}, [&](int64_t t) { out.starts.push_back(t); },
        [&](Segment s) { out.segments.push_back(std::move(s)); });
    EXPECT_TRUE(segmenter.Ready());
    // 160 samples at 8 kHz and 320 at 16 kHz. At two frames a chunk this also differs from the
    // five used in Segment8k.
    const size_t chunk = static_cast<size_t>(rate) / 50;  // 20 ms, as a media clock delivers
    for (size_t pos = 0; pos < audio.size(); pos += chunk)
      segmenter.Feed(audio.data() + pos, std::min(chunk, audio.size() - pos));
    return out;
  };

  const SegmentRun quiet = run(Silence(5000, rate));
  EXPECT_TRUE(quiet.starts.empty());
  EXPECT_TRUE(quiet.segments.empty());

  const auto phrase = testing::ReadWav(std::string(TARVIX_TEST_DATA_DIR) + "/hello_" +
                                       (rate == 8000 ? "8k" : "16k") + ".wav");
  ASSERT_FALSE(phrase.empty());
  std::vector<int16_t> audio = Silence(1500, rate);
  Append(audio, phrase);
  Append(audio, Silence(1500, rate));
  const SegmentRun spoken = run(audio);
  ASSERT_EQ(spoken.segments.size(), 1u);
  // The bounds below are loose because the real detector may start or stop a few frames away from
  // the true edges of the phrase.
  const int64_t phraseMs = static_cast<int64_t>(phrase.size()) * 1000 / rate;
  EXPECT_GE(spoken.segments[0].voicedMs, 150);
  EXPECT_LE(spoken.segments[0].startMs, 1500);
  EXPECT_GE(spoken.segments[0].endMs, 1500 + phraseMs / 2);
  EXPECT_LE(spoken.segments[0].endMs, 1500 + phraseMs + 500);
}

// A further rate would need its own recording: the test picks the 16 kHz file for any rate other
// than 8000.
INSTANTIATE_TEST_SUITE_P(Rates, RealDetector, ::testing::Values(8000, 16000));

}  // namespace
}  // namespace voxtrel
