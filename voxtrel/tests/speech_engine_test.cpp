// The per-call engine driven directly, as the worker thread drives it: generated speech in,
// batches to a scripted recogniser, verdicts and actions out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_asr.h"
#include "speech_engine.h"
#include "voice_audio.h"

namespace voxtrel {
namespace {

using testing::Burst;
using testing::VoiceAudio;

class SpeechEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rules_.Load(std::string(TARVIX_TEST_DATA_DIR) + "/rules.tsv"));
  }

  // Feeds the audio in 400-sample chunks with a tick after each, like the session's worker.
  void Run(SpeechEngine& engine, const std::vector<int16_t>& audio) {
    for (size_t at = 0; at < audio.size(); at += 400) {
      engine.Feed(audio.data() + at, std::min<size_t>(400, audio.size() - at));
      engine.Tick(engine.Clock());
    }
  }

  std::unique_ptr<SpeechEngine> MakeEngine(int rate = 8000) {
    auto engine = std::make_unique<SpeechEngine>(
        rate, EngineConfig{}, &rules_, &asr_, [this](const Segment& s) { segments_.push_back(s); },
        [this](const AsrResult& r, const Verdict& v) {
          verdicts_.push_back(v);
          log_.push_back("verdict " + std::to_string(v.label) + " " + r.text);
        },
        [this](const Action& a) {
          log_.push_back(std::string("action ") + ActionTypeName(a.type));
        });
    EXPECT_TRUE(engine->Ready());
    return engine;
  }

  RulesClassifier rules_;
  ScriptedAsr asr_;
  std::vector<Segment> segments_;
  std::vector<Verdict> verdicts_;
  std::vector<std::string> log_;
};

TEST_F(SpeechEngineTest, NearbySegmentsAreTranscribedAsOneBatch) {
  asr_.Push("Hello, John speaking.");
  auto engine = MakeEngine();
  // The second speech starts before the first segment's batch deadline (its end + 600 ms).
  Run(*engine, VoiceAudio(8000, 5000, {{500, 1200}, {1750, 2500}}));
  ASSERT_EQ(segments_.size(), 2u);
  const auto calls = asr_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].startMs, segments_[0].startMs);
  EXPECT_EQ(calls[0].endMs, segments_[1].endMs);
  EXPECT_EQ(calls[0].language, "en");
  // Both segments, converted to 16 kHz, behind 100 ms of lead-in silence.
  EXPECT_EQ(calls[0].samples,
            1600 + 2 * (segments_[0].samples.size() + segments_[1].samples.size()));
  // The human verdict is held until the initial listening time, then acted on.
  EXPECT_EQ(log_, (std::vector<std::string>{"verdict 1 Hello, John speaking.",
                                            "action PlayHumanMessage"}));
}

TEST_F(SpeechEngineTest, DistantSegmentsAreTranscribedSeparately) {
  asr_.Push("Please leave a message");
  asr_.Push("at the tone.");
  auto engine = MakeEngine(16000);
  engine->SetLanguage("es");
  Run(*engine, VoiceAudio(16000, 7000, {{500, 1500}, {4000, 5000}}));
  const auto calls = asr_.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_LT(calls[0].endMs, calls[1].startMs);
  EXPECT_EQ(calls[1].language, "es");
  ASSERT_EQ(verdicts_.size(), 2u);
  EXPECT_EQ(verdicts_[0].label, kLabelNone);  // "leave a message" alone scores 2.5
  EXPECT_EQ(verdicts_[1].label, kLabelNone);
}

TEST_F(SpeechEngineTest, ShortSpeechWithoutWordsCountsAsHuman) {
  const struct {
    const char* text;
    float noSpeech;
    int burstMs;
    int label;
    const char* reason;
  } cases[] = {
      {"...", 0.3f, 600, kLabelHuman, "vad_short_speech_fallback"},
      {"", 0.79f, 600, kLabelHuman, "vad_short_speech_fallback"},
      {"...", 0.85f, 600, kLabelNone, "no_speech_prob_too_high"},
      {"...", 0.3f, 2500, kLabelNone, "empty_transcript"},  // too much voice for a one-word reply
      {"[BLANK_AUDIO]", 0.3f, 600, kLabelNone, "empty_transcript"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + std::string(" ") + std::to_string(c.burstMs));
    verdicts_.clear();
    asr_.Push(c.text, c.noSpeech);
    auto engine = MakeEngine();
    Run(*engine, VoiceAudio(8000, 4000, {{500, 500 + c.burstMs}}));
    ASSERT_EQ(verdicts_.size(), 1u);
    EXPECT_EQ(verdicts_[0].label, c.label);
    EXPECT_EQ(verdicts_[0].reason, c.reason);
    if (c.label == kLabelHuman) {
      EXPECT_FLOAT_EQ(verdicts_[0].confidence, 0.56f);
    }
  }
}

TEST_F(SpeechEngineTest, ListeningIsNotJudgedWhileTheCallerSpeaks) {
  // A caller talking through the whole probe time is not hung up on while speaking.
  EngineConfig config;
  config.probeMs = 2000;
  SpeechEngine engine(8000, config, &rules_, &asr_, nullptr, nullptr,
                      [this](const Action& a) { log_.push_back(a.disposition); });
  Run(engine, VoiceAudio(8000, 4000, {{500, 4000}}));
  EXPECT_TRUE(log_.empty());
  Run(engine, VoiceAudio(8000, 2000, {}));  // the transcription fails: nothing was usable
  EXPECT_EQ(log_, std::vector<std::string>{"NO_HUMAN"});
}

// A burst of voice too short to be a segment (a click, a breath, a codec's crackle) opens speech
// and closes it again without a segment: the caller is silent after it, so neither the held
// verdict nor the probe deadline may keep waiting for speech that has ended.
TEST_F(SpeechEngineTest, AShortBurstThatMakesNoSegmentEndsTheSpeech) {
  struct Case {
    const char* name;
    std::vector<Burst> bursts;
    const char* transcript;
    std::string action;
  };
  const Case cases[] = {
      {"after a person's answer",
       {{500, 1200}, {2000, 2100}},
       "Hello, John speaking.",
       "PlayHumanMessage"},
      {"with nothing else said", {{500, 600}}, nullptr, "Hangup NO_HUMAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedAsr asr;
    if (c.transcript) asr.Push(c.transcript);
    EngineConfig config;
    config.probeMs = 4000;
    std::vector<std::string> actions;
    std::vector<Segment> segments;
    SpeechEngine engine(
        8000, config, &rules_, &asr, [&](const Segment& s) { segments.push_back(s); }, nullptr,
        [&](const Action& a) {
          actions.push_back(std::string(ActionTypeName(a.type)) +
                            (a.disposition.empty() ? "" : " " + a.disposition));
        });
    Run(engine, VoiceAudio(8000, 6000, c.bursts));
    ASSERT_EQ(segments.size(), c.transcript ? 1u : 0u);  // the short burst made none
    EXPECT_EQ(actions, std::vector<std::string>{c.action});
  }
}

// A beep is acted on once it has stopped, never while it sounds: after a greeting already
// known to be voicemail at once, and when the beep follows the words so closely that it is
// heard within their stretch of speech, once that stretch has been transcribed.
TEST_F(SpeechEngineTest, TheMessageIsLeftOnlyAfterTheBeepHasStopped) {
  struct Case {
    const char* name;
    int vmSilenceMs;
    int pauseMs;  // between the end of the greeting's speech and the beep
    int beepMs;
    int maxDelayMs;  // from the end of the beep to the message
  };
  const Case cases[] = {{"beep after the verdict", 5000, 1500, 1000, 100},
                        {"short beep after the verdict", 5000, 1500, 300, 100},
                        {"beep right after the words", 5000, 300, 1000, 700},
                        {"beep after the end-cue silence", 1000, 450, 800, 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedAsr asr;
    asr.Push("Please leave a message at the tone.");
    std::vector<int64_t> leftAt;
    EngineConfig config;
    config.vmSilenceMs = c.vmSilenceMs;
    SpeechEngine* self = nullptr;
    SpeechEngine engine(8000, config, &rules_, &asr, nullptr, nullptr, [&](const Action& a) {
      if (a.type == kActionLeaveVoicemail) leftAt.push_back(self->Clock());
    });
    self = &engine;
    std::vector<int16_t> audio = VoiceAudio(8000, 3000 + c.pauseMs, {{500, 3000}});
    const int64_t beepStart = static_cast<int64_t>(audio.size()) / 8;
    for (int i = 0; i < c.beepMs * 8; ++i)
      audio.push_back(static_cast<int16_t>(16000 * std::sin(2 * M_PI * 1000 * i / 8000.0)));
    const int64_t beepEnd = beepStart + c.beepMs;
    audio.resize(audio.size() + 8 * 2000);
    Run(engine, audio);
    ASSERT_EQ(leftAt.size(), 1u);
    EXPECT_GE(leftAt[0], beepEnd);
    EXPECT_LE(leftAt[0], beepEnd + c.maxDelayMs);
  }
}

}  // namespace
}  // namespace voxtrel
