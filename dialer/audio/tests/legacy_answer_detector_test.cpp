// The legacy answer detection of a call: its windows on scripted voice-activity results (the
// silence limits by "threshold", band and beep setting), and on real speech from espeak-ng
// through libvad.so.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "audio_fixtures.h"
#include "dialer/audio/legacy_answer_detector.h"
#include "dialer/foundation/dialer_settings.h"

using namespace foundation;

using namespace dialer::audio;

using namespace fixtures;

namespace {

// These numbers go unchanged from the script through Classify into the detector, so they must stay
// the codes that the detector expects from a voice classifier.
enum : int { S = 0, V = 1, B = 2, E = 3 };  // silence, voice, speech begins, speech ends

// Ignores the audio and answers with the next scripted number, so a test decides what each frame
// counts as and can state the expected frame counts exactly.
class ScriptedClassifier : public IVoiceClassifier {
 public:
  // The script stays owned by the caller and is read through the pointer on each call, so it must
  // outlive this object.
  explicit ScriptedClassifier(std::deque<int>* script) : m_script(script) {}
  int Classify(const int16_t*, size_t count, int sampleRate) override {
    // A frame of 800 bytes is 400 samples of 16 bits at both rates, which is why it lasts 50 ms at
    // 8 kHz but 25 ms at 16 kHz.
    EXPECT_EQ(count, 400u);
    rates.push_back(sampleRate);
    // A script that has run out reads as silence, so a test may feed frames without scripting
    // them.
    if (m_script->empty()) return S;
    const int r = m_script->front();
    m_script->pop_front();
    return r;
  }
  // Holds one entry per classified frame, which lets a test see that SetNarrowband reaches the
  // classifier as the sample rate.
  std::vector<int> rates;

 private:
  std::deque<int>* m_script;
};

// Joins a detector to the script and records its results. The classifier points at the script
// member and the callback captures this, so a harness must stay where it was built and must not be
// moved.
struct Harness {
  explicit Harness(bool withCallback = true) {
    auto classifier = std::make_unique<ScriptedClassifier>(&script);
    // The pointer is taken before ownership moves into the detector; it is valid for as long as
    // the detector keeps its classifier.
    scripted = classifier.get();
    std::function<void(VadResult)> onResult;
    // Without a callback the detector receives an empty std::function, the case that
    // WithoutACallbackTheStateStays examines.
    if (withCallback) onResult = [this](VadResult r) { results.push_back(r); };
    detector = std::make_unique<LegacyAnswerDetector>(onResult, std::move(classifier));
  }
  // Feeds one frame per scripted result (the frames themselves are silent).
  void Feed(std::initializer_list<int> verdicts) { Feed(std::vector<int>(verdicts)); }
  // Each number is queued just before its frame, which keeps the two paired. If the detector does
  // not ask the classifier for a frame, for instance once stopped, the number stays queued and
  // would answer a later question.
  void Feed(const std::vector<int>& verdicts) {
    static const uint8_t silentFrame[800] = {};
    for (int v : verdicts) {
      script.push_back(v);
      detector->ProcessFrame(silentFrame, 800);
    }
  }
  std::deque<int> script;
  ScriptedClassifier* scripted = nullptr;
  std::vector<VadResult> results;
  // Declared last so that it is destroyed first, while the script and the results that it refers
  // to still exist.
  std::unique_ptr<LegacyAnswerDetector> detector;
};

std::vector<int> Repeat(int verdict, int times) {
  return std::vector<int>(static_cast<size_t>(times), verdict);
}

// The settings object outlives a single test, so all three values are set each time instead of
// relying on what an earlier test left behind.
void UseSettings(int threshold, bool detectBeep) {
  GetSettings()->threshold = threshold;
  GetSettings()->detectbeep = detectBeep;
  GetSettings()->transfercall = false;
}

// One row of the limit table: the conditions that select a silence limit and the frame count
// expected from them.
struct LimitCase {
  bool greeting;  // the greeting-end window, else the human/machine window
  int threshold;
  // Whether an E frame comes before the silence. It shortens the limit: at threshold 3 and 8 kHz
  // the human window needs 18 silent frames after it, but 50 without it.
  bool speechEnded;
  bool narrowband;
  bool detectBeep;
  int limit;  // silent frames that give the result
};

// Builds the case name from every field but the limit, for example human_t2_ended_8k_beep. gtest
// needs unique names, so two rows that differ in nothing but their limit would clash.
std::string Name(const LimitCase& c) {
  return std::string(c.greeting ? "greeting" : "human") + "_t" + std::to_string(c.threshold) +
         (c.speechEnded ? "_ended" : "_open") + (c.narrowband ? "_8k" : "_16k") +
         (c.detectBeep ? "_beep" : "");
}

}  // namespace

class DetectionLimits : public ::testing::TestWithParam<LimitCase> {};

// Feeds one silent frame less than the limit, checks that nothing happened, then feeds the last
// one. With threshold 2, ended speech and 8 kHz, seven silent frames give nothing and the eighth
// gives VadHuman. This pins the limit from both sides.
TEST_P(DetectionLimits, SilenceLimitGivesTheResultOnItsLastFrame) {
  const LimitCase c = GetParam();
  UseSettings(c.threshold, c.detectBeep);
  Harness h;
  h.detector->SetNarrowband(c.narrowband);
  if (c.greeting) {
    // Silence counts only after speech in these windows, so both branches open speech with B and
    // some voice before the silent run.
    h.detector->StartGreetingEndDetection();
    h.Feed({B, V, V});  // two voice frames do not cancel anything
  } else {
    h.detector->StartVoiceDetection();
    h.Feed({B, V, V, V});
  }
  if (c.speechEnded) h.Feed({E});
  // The human window has already reported VadSpeechBegin here, so later checks compare with this
  // copy instead of expecting an empty list.
  const std::vector<VadResult> before = h.results;
  h.Feed(Repeat(S, c.limit - 1));
  EXPECT_EQ(h.results, before) << "no result one frame early";
  EXPECT_NE(h.detector->Status(), VAD_STOP);
  h.Feed({S});
  ASSERT_EQ(h.results.size(), before.size() + 1);
  EXPECT_EQ(h.results.back(), c.greeting ? VadGreetingEnd : VadHuman);
  EXPECT_EQ(h.detector->Status(), VAD_STOP);
  EXPECT_EQ(h.scripted->rates.back(), c.narrowband ? 8000 : 16000);
}

// Limits in frames: seconds x 20 at 8 kHz (50 ms frames), doubled at 16 kHz (25 ms frames) and,
// for the greeting, doubled again while beeps are detected. 0.9 s is exactly 18 frames.
INSTANTIATE_TEST_SUITE_P(
    Table, DetectionLimits,
    ::testing::Values(
        LimitCase{false, 3, true, true, false, 18}, LimitCase{false, 2, true, true, false, 8},
        LimitCase{false, 1, true, true, false, 4}, LimitCase{false, 0, true, true, false, 4},
        LimitCase{false, 3, false, true, false, 50}, LimitCase{false, 2, false, true, false, 32},
        LimitCase{false, 1, false, true, false, 20}, LimitCase{false, 5, true, false, false, 36},
        LimitCase{false, 2, true, false, false, 16}, LimitCase{false, 1, false, false, false, 40},
        LimitCase{false, 2, true, true, true, 8}, LimitCase{true, 3, true, true, false, 26},
        LimitCase{true, 2, true, true, false, 16}, LimitCase{true, 1, true, true, false, 6},
        LimitCase{true, 3, false, true, false, 50}, LimitCase{true, 2, false, true, false, 30},
        LimitCase{true, 1, false, true, false, 24}, LimitCase{true, 2, false, false, false, 60},
        LimitCase{true, 2, false, false, true, 120}, LimitCase{true, 3, true, true, true, 52},
        LimitCase{true, 1, true, false, true, 24}),
    [](const auto& info) { return Name(info.param); });

// Walks through the conditions for counting in order: silence and voice before the onset count for
// nothing, and silence after the onset counts only once a voice frame has been counted.
TEST(LegacyAnswerDetector, SpeechBeginIsReportedAndOnlySilenceAfterSpeechCounts) {
  UseSettings(2, false);
  Harness h;
  h.detector->SetNarrowband(true);
  h.detector->StartVoiceDetection();
  // At 8 kHz this is five seconds, far beyond the 32 frames that would end the window at threshold
  // 2 if this silence were counted.
  h.Feed(Repeat(S, 100));  // a callee who says nothing
  h.Feed({V, V});          // voice before speech has begun is not speech
  EXPECT_EQ(h.detector->SilenceFrames(), 0);
  EXPECT_EQ(h.detector->SpeechFrames(), 0);
  h.Feed({B});
  EXPECT_EQ(h.results, std::vector<VadResult>{VadSpeechBegin});
  h.Feed(Repeat(S, 10));  // silence right after the onset: no speech frame counted yet
  EXPECT_EQ(h.detector->SilenceFrames(), 0);
  h.Feed({V, S});
  EXPECT_EQ(h.detector->SpeechFrames(), 1);
  EXPECT_EQ(h.detector->SilenceFrames(), 1);
}

// Plays the moment when the decision timer runs out: more speech than silence means a machine,
// while a tie means a human. The third case has 9 voice frames against 5 silent ones. The silent
// callee is a tie of 0 to 0, because silence before speech is not counted.
TEST(LegacyAnswerDetector, TimerDecidesByTheCounts) {
  UseSettings(2, false);
  const struct {
    const char* name;
    std::vector<int> frames;
    VadResult verdict;
  } cases[] = {
      {"silent callee", Repeat(S, 60), VadHuman},
      {"talks without a pause",
       [] {
         auto v = Repeat(V, 40);
         v.insert(v.begin(), B);
         return v;
       }(),
       VadMachine},
      {"short pauses, more speech", {B, V, V, V, V, S, S, V, V, V, S, S, S, V, V}, VadMachine},
      {"as much silence as speech", {B, V, V, S, S}, VadHuman},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.detector->SetNarrowband(true);
    h.detector->StartVoiceDetection();
    h.Feed(c.frames);
    // Removes the VadSpeechBegin that a B frame has reported, so that only the timer's verdict is
    // left to compare.
    h.results.clear();
    h.detector->FinishVoiceDetection();
    EXPECT_EQ(h.results, std::vector<VadResult>{c.verdict});
    EXPECT_EQ(h.detector->Status(), VAD_STOP);
    EXPECT_EQ(h.detector->SpeechFrames() + h.detector->SilenceFrames(), 0);
    // Once stopped the timer gives nothing more, and frames change nothing.
    h.detector->FinishVoiceDetection();
    // Even a new B adds no result here: the window has to be started again before speech is
    // reported.
    h.Feed({B, V, S});
    EXPECT_EQ(h.results.size(), 1u);
  }
}

// Shows that reaching a limit stops the detector only when there is a callback to tell. The 40
// silent frames are far more than the 8 that suffice at threshold 2 and 8 kHz after ended speech,
// yet the status stays VAD_START.
TEST(LegacyAnswerDetector, WithoutACallbackTheStateStays) {
  UseSettings(2, true);
  Harness h(false);
  h.detector->SetNarrowband(true);
  h.detector->StartVoiceDetection();
  h.Feed({B, V, E});
  h.Feed(Repeat(S, 40));
  EXPECT_EQ(h.detector->Status(), VAD_START);
  h.detector->StartGreetingEndDetection();
  // Six frames of 50 ms give a 0.3 s tone, with no frame after it.
  const fixtures::Samples beep = Tone(1000, 0.5, 8000, 400 * 6);
  ForEachFrame(beep, [&](const uint8_t* f) { h.detector->ProcessFrame(f, 800); });
  EXPECT_EQ(h.detector->Status(), VAD_DETECT_AM_GREETING_STOP);
}

// Speech that resumes for three frames restarts the silence count of the greeting, while one or
// two voice frames are taken as a blip and leave it alone.
TEST(LegacyAnswerDetector, ThreeVoiceFramesCancelTheGreetingSilence) {
  UseSettings(2, false);
  Harness h;
  h.detector->SetNarrowband(true);
  h.detector->StartVoiceDetection();
  // This speech is heard in the first window and still counts in the greeting window, so no second
  // B is needed below.
  h.Feed({B, V, V});
  h.detector->FinishVoiceDetection();
  h.detector->StartGreetingEndDetection();
  // Stays under the limit of 30 frames that holds at threshold 2 and 8 kHz while speech has not
  // ended.
  h.Feed(Repeat(S, 20));
  EXPECT_EQ(h.detector->GreetingSilenceFrames(), 20)
      << "speech heard before: silence counts at once";
  h.Feed({V, V});
  EXPECT_EQ(h.detector->GreetingSilenceFrames(), 20);
  h.Feed({V});
  EXPECT_EQ(h.detector->GreetingSilenceFrames(), 0);
  // Had the earlier 20 frames survived, the tenth of these would have reached 30. The last result
  // is still the VadMachine of the first window, and the 30th frame then brings VadGreetingEnd.
  h.Feed(Repeat(S, 29));
  EXPECT_EQ(h.results.back(), VadMachine);
  h.Feed({S});
  EXPECT_EQ(h.results.back(), VadGreetingEnd);
}

// Runs the same tone with beep detection on and off. The classifier says voice throughout, so
// silence cannot end the greeting and a result can come only from the beep.
TEST(LegacyAnswerDetector, BeepEndsTheGreetingWhenItStopsOnlyWhenBeepsAreDetected) {
  for (bool detectBeep : {true, false}) {
    SCOPED_TRACE(detectBeep);
    UseSettings(2, detectBeep);
    Harness h;
    h.detector->SetNarrowband(false);
    h.detector->StartGreetingEndDetection();
    const fixtures::Samples beep = Tone(1000, 0.5, 16000, 400 * 12);
    // Frames are numbered from 1 and the tone fills frames 1 to 12, so the first frame after it is
    // 13. An endedAt of 0 means that no result has come yet.
    int frame = 0, endedAt = 0;
    auto feed = [&](const uint8_t* f) {
      ++frame;
      h.script.push_back(V);
      h.detector->ProcessFrame(f, 800);
      if (endedAt == 0 && !h.results.empty()) endedAt = frame;
    };
    ForEachFrame(beep, feed);
    // Recognised after 0.2 s (nine 25 ms frames), but a message must not start into the tone.
    EXPECT_TRUE(h.results.empty());
    ForEachFrame(Silence(400 * 4), feed);
    if (detectBeep) {
      EXPECT_EQ(endedAt, 13) << "the first frame after the tone";
      EXPECT_EQ(h.results, std::vector<VadResult>{VadGreetingEnd});
      EXPECT_EQ(h.detector->BeepDetector().hitCount, 0);
      EXPECT_EQ(h.detector->Status(), VAD_STOP);
    } else {
      EXPECT_TRUE(h.results.empty());
    }
  }
}

// A tone without an end must not hold the greeting open for good: the detector gives up waiting
// after a bounded number of frames and reports once.
TEST(LegacyAnswerDetector, ABeepThatNeverStopsStillEndsTheGreeting) {
  UseSettings(2, true);
  Harness h;
  h.detector->SetNarrowband(true);
  h.detector->StartGreetingEndDetection();
  // The tone outlasts the maximum by 20 frames, which leaves room for the frames needed to
  // recognise it.
  const int frames = LegacyAnswerDetector::kMaxBeepFrames + 20;
  const fixtures::Samples tone = Tone(1000, 0.5, 8000, 400 * static_cast<size_t>(frames));
  ForEachFrame(tone, [&](const uint8_t* f) {
    // Scripted voice keeps the silence limit from being what ends the greeting.
    h.script.push_back(V);
    h.detector->ProcessFrame(f, 800);
  });
  EXPECT_EQ(h.results, std::vector<VadResult>{VadGreetingEnd});
}

// Real speech through libvad.so.
namespace {

// Like Harness, but the detector gets no classifier from the test and so uses its own. The
// callback captures this, so the object must not be moved.
struct LiveHarness {
  LiveHarness() : detector([this](VadResult r) { results.emplace_back(frame, r); }) {}
  void Feed(const Samples& audio) {
    ForEachFrame(audio, [&](const uint8_t* f) {
      // Counting before processing gives a result the number of the frame that caused it, starting
      // at 1. A result from FinishVoiceDetection carries the number of the last frame fed.
      ++frame;
      detector.ProcessFrame(f, 800);
    });
  }
  int frame = 0;
  std::vector<std::pair<int, VadResult>> results;  // (frame number, result)
  LegacyAnswerDetector detector;
};

// A partial frame at the end is not counted: 4000 samples give 10 frames and 4399 still give 10.
int FramesOf(const Samples& audio) {
  return static_cast<int>(audio.size() / 400);
}

}  // namespace

TEST(LegacyAnswerDetectorLive, HelloFollowedBySilenceIsAHuman) {
  TempFolder folder;
  for (int rate : {8000, 16000}) {
    SCOPED_TRACE(rate);
    UseSettings(2, false);
    const Samples hello = Speak("Hello?", rate, folder.Dir());
    ASSERT_FALSE(hello.empty()) << "espeak-ng or sox failed";
    LiveHarness h;
    h.detector.SetNarrowband(rate == 8000);
    h.detector.StartVoiceDetection();
    h.Feed(Silence(static_cast<size_t>(rate) / 2));  // the line opens before the callee speaks
    h.Feed(hello);
    const int speechEndsAt = h.frame;
    h.Feed(Silence(static_cast<size_t>(rate) * 3));

    ASSERT_GE(h.results.size(), 2u);
    EXPECT_EQ(h.results.front().second, VadSpeechBegin);
    EXPECT_EQ(h.results.back().second, VadHuman);
    EXPECT_GT(h.results.back().first, speechEndsAt);
    // Decided within the pause, not at its end (the decision timer would run for seconds).
    EXPECT_LT(h.results.back().first, speechEndsAt + (rate == 8000 ? 20 : 40));
    EXPECT_TRUE(h.detector.SpeechEnded());
    EXPECT_EQ(h.detector.Status(), VAD_STOP);
  }
}

// Takes one greeting through both windows in the order of a call: first the human or machine
// decision, then the wait for the greeting to end.
TEST(LegacyAnswerDetectorLive, VoicemailGreetingIsAMachineAndEndsAtTheBeep) {
  TempFolder folder;
  const char* greeting =
      "Hi you have reached the voice mailbox of John Smith who is not able to take your call right "
      "now "
      "so please leave your name and your number and a short message after the tone and he will "
      "call "
      "you back as soon as he can";
  for (int rate : {8000, 16000}) {
    for (bool detectBeep : {true, false}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, detectbeep " << detectBeep);
      UseSettings(2, detectBeep);
      const Samples speech = Speak(greeting, rate, folder.Dir());
      // Six seconds ensure that at least three are left for the greeting window after the first
      // three have gone to the decision.
      ASSERT_GT(speech.size(), static_cast<size_t>(rate) * 6) << "espeak-ng or sox failed";
      LiveHarness h;
      h.detector.SetNarrowband(rate == 8000);
      h.detector.StartVoiceDetection();

      // The decision timer runs out three seconds into the greeting.
      const size_t decision = static_cast<size_t>(rate) * 3;
      h.Feed(Samples(speech.begin(), speech.begin() + static_cast<long>(decision)));
      ASSERT_FALSE(h.results.empty());
      EXPECT_EQ(h.results.front().second, VadSpeechBegin);
      // No timer runs in this test, so it makes the call itself at the moment the timer would
      // expire.
      h.detector.FinishVoiceDetection();
      EXPECT_EQ(h.results.back().second, VadMachine);

      h.results.clear();
      h.detector.StartGreetingEndDetection();
      h.Feed(Samples(speech.begin() + static_cast<long>(decision), speech.end()));
      // gtest evaluates the streamed text only when the check fails, so front() is not called on
      // an empty list.
      EXPECT_TRUE(h.results.empty())
          << "the greeting ended early at frame " << h.results.front().first;
      const int beepStart = h.frame;
      const Samples beep = Tone(1000, 0.5, rate, static_cast<size_t>(rate) / 2);
      h.Feed(beep);
      // Long enough for silence alone to end the greeting: without beep detection, threshold 2
      // needs at most 1.5 s, which is 30 frames at 8 kHz or 60 at 16 kHz.
      h.Feed(Silence(static_cast<size_t>(rate) * 5));

      ASSERT_EQ(h.results.size(), 1u);
      EXPECT_EQ(h.results[0].second, VadGreetingEnd);
      if (detectBeep) {
        // Once the beep has stopped, within 0.3 s.
        const int beepEnd = beepStart + FramesOf(beep);
        EXPECT_GT(h.results[0].first, beepEnd);
        EXPECT_LE(h.results[0].first, beepEnd + (rate == 8000 ? 6 : 12));
      } else {
        // With beep detection off the tone is no reason to stop, so the result has to come from
        // the silence after it.
        EXPECT_GT(h.results[0].first, beepStart + FramesOf(beep));
      }
      EXPECT_EQ(h.detector.Status(), VAD_STOP);
    }
  }
}

// While the machine message plays, a beep that comes late (any pitch machines use) is
// reported once it has stopped, once; nothing else is reported and the watch ends by itself.
TEST(LegacyAnswerDetector, LateBeepIsReportedOnceWhenItStops) {
  struct Case {
    double hz;
    int rate;
  };
  for (const Case c : {Case{440, 8000}, Case{1000, 8000}, Case{1400, 8000}, Case{700, 16000}}) {
    SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.rate);
    UseSettings(2, false);  // the watch does not depend on the greeting's beep setting
    Harness h;
    h.detector->SetNarrowband(c.rate == 8000);
    h.detector->WatchForLateBeep();
    int frame = 0, reportedAt = 0;
    auto feed = [&](const uint8_t* f) {
      ++frame;
      h.detector->ProcessFrame(f, 800);
      if (reportedAt == 0 && !h.results.empty()) reportedAt = frame;
    };
    // Ten silent frames and ten frames of tone put the first frame after the tone at number 21,
    // whatever the rate.
    ForEachFrame(Silence(400 * 10), feed);
    const Samples beep = Tone(c.hz, 0.4, c.rate, 400 * 10);
    ForEachFrame(beep, feed);
    EXPECT_TRUE(h.results.empty()) << "nothing while the tone sounds";
    ForEachFrame(Silence(400 * 4), feed);
    ForEachFrame(beep, feed);  // a second beep restarts nothing
    ForEachFrame(Silence(400 * 4), feed);
    EXPECT_EQ(h.results, std::vector<VadResult>{VadLateBeepEnd});
    EXPECT_EQ(reportedAt, 21) << "the first frame after the tone";
    EXPECT_EQ(h.detector->Status(), VAD_STOP);
    EXPECT_TRUE(h.script.empty()) << "the watch never asks the voice classifier";
  }
}

// A watch that hears no beep ends without a result. The frame count is the watch time divided by
// the 50 ms of a narrowband frame; one frame less must leave the watch running.
TEST(LegacyAnswerDetector, LateBeepWatchEndsQuietly) {
  UseSettings(2, true);
  Harness h;
  h.detector->SetNarrowband(true);
  h.detector->WatchForLateBeep();
  const int frames = LegacyAnswerDetector::kLateBeepWatchMs / 50;
  ForEachFrame(Silence(400 * static_cast<size_t>(frames - 1)),
               [&](const uint8_t* f) { h.detector->ProcessFrame(f, 800); });
  EXPECT_EQ(h.detector->Status(), VAD_WATCH_LATE_BEEP);
  ForEachFrame(Silence(400), [&](const uint8_t* f) { h.detector->ProcessFrame(f, 800); });
  EXPECT_EQ(h.detector->Status(), VAD_STOP);
  // A beep after the watch has ended goes unreported, even though its following silence is fed as
  // well.
  ForEachFrame(Tone(1000, 0.4, 8000, 400 * 10),
               [&](const uint8_t* f) { h.detector->ProcessFrame(f, 800); });
  ForEachFrame(Silence(400 * 2), [&](const uint8_t* f) { h.detector->ProcessFrame(f, 800); });
  EXPECT_TRUE(h.results.empty());
}
