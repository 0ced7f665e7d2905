// Call sessions through the exported functions, with a scripted recogniser behind the
// process-wide pool: events, their order and thread, stopping, the ring, playback ends.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "global_state.h"
#include "log.h"
#include "session.h"
#include "temp_folder.h"
#include "voice_audio.h"
#include "voxtrel.h"

namespace voxtrel {
namespace {

using testing::Burst;
using testing::VoiceAudio;

// Answers transcriptions from a script; an answer marked `hold` keeps the caller (the
// session's worker) inside the transcription until the test releases it.
class GatedAsr : public IAsrEngine {
 public:
  // With ok false the transcription reports failure once it is let go.
  struct Answer {
    std::string text;
    bool ok = true;
    bool hold = false;
  };
  void Push(Answer answer) {
    std::lock_guard<std::mutex> g(lock_);
    answers_.push_back(std::move(answer));
  }
  // Returns false after 30 seconds, so a worker that never reaches the transcription fails the
  // test instead of hanging it.
  bool WaitUntilHeld() {
    std::unique_lock<std::mutex> g(lock_);
    return changed_.wait_for(g, std::chrono::seconds(30), [&] { return held_; });
  }
  void Release() {
    std::lock_guard<std::mutex> g(lock_);
    released_ = true;
    changed_.notify_all();
  }

  using IAsrEngine::Transcribe;
  bool Transcribe(std::span<const float>, int64_t, int64_t, const std::string&,
                  AsrResult& result) override {
    std::unique_lock<std::mutex> g(lock_);
    // A script that has run out counts as a failed transcription, so speech beyond the scripted
    // answers produces no verdict.
    if (answers_.empty()) return false;
    Answer answer = answers_.front();
    answers_.pop_front();
    if (answer.hold) {
      // held_ and released_ are not reset, so one recogniser can hold a single time; a later
      // answer marked hold would pass straight through after Release.
      held_ = true;
      changed_.notify_all();
      // Waiting gives up the lock, which is what lets the test call Push, WaitUntilHeld and
      // Release while the worker is stuck here.
      changed_.wait(g, [&] { return released_; });
    }
    // The fixed 5 is the elapsed time, which the first test reads back as asr_ms.
    result = AsrResult{answer.text, 0.0f, 5};
    return answer.ok;
  }
  bool Transcribe(std::span<const float> s, int64_t a, int64_t b, AsrResult& r) override {
    return Transcribe(s, a, b, std::string(), r);
  }
  std::string Name() const override { return "gated"; }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Answer> answers_;
  bool held_ = false;
  bool released_ = false;
};

// Everything the callback received, with the thread it ran on.
struct EventLog {
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<vx_event> events;
  std::vector<std::thread::id> threads;
  // Optional extra step run inside the callback. Set it before feeding audio, because the worker
  // reads it without taking the lock.
  std::function<void(const vx_event&)> also;

  static void Callback(void* user, const vx_event* event) {
    auto* log = static_cast<EventLog*>(user);
    // Runs before the event is recorded and outside the lock, so it may call back into the
    // session, and the current event is still logged afterwards.
    if (log->also) log->also(*event);
    std::lock_guard<std::mutex> g(log->lock);
    // Stores a copy, so the log does not depend on the event pointer after the callback returns.
    log->events.push_back(*event);
    log->threads.push_back(std::this_thread::get_id());
    log->arrived.notify_all();
  }
  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> g(lock);
    return arrived.wait_for(g, std::chrono::seconds(30), [&] { return events.size() >= count; });
  }
  std::vector<std::string> Summary() {
    std::lock_guard<std::mutex> g(lock);
    std::vector<std::string> out;
    // A non-zero action marks an action event; anything else is written as a verdict.
    for (const vx_event& e : events)
      out.push_back(e.action != 0 ? "action " + std::to_string(e.action) + " " + e.reason
                                  : "verdict " + std::to_string(e.label) + " " + e.text);
    return out;
  }
};

class SessionTest : public ::testing::Test {
 protected:
  // Sets up the process-wide pool with the scripted recogniser in place of a real engine. Sessions
  // draw on that pool, so this has to come before vx_create, and TearDown shuts it down again to
  // let the next test start afresh.
  void SetUp() override {
    SetLogFolderOverride(folder_.Path());
    GlobalInitPlan plan;
    plan.requestLine = "global_init test=%s rules=%s requested_workers=%d";
    plan.missingPathError = "model_path and rules_path are required";
    plan.engineError = "cannot create test engine";
    plan.cappedLine = "capped %d %d";
    plan.okLine = "ok %d %d %u";
    // Hands out the recogniser the test also holds, so answers pushed through asr_ reach the
    // worker.
    plan.makeEngine = [this](int) { return asr_; };
    char err[128] = "";
    ASSERT_EQ(
        GlobalInit(plan, "scripted", (std::string(TARVIX_TEST_DATA_DIR) + "/rules.tsv").c_str(), 1,
                   err, sizeof err),
        1)
        << err;
  }
  void TearDown() override {
    GlobalShutdown();
    SetLogFolderOverride("");
  }

  // Fills in the callback and, if the caller left the rate at zero, 8000 Hz. The caller has to
  // destroy the handle itself before the fixture goes away, because the session keeps a pointer to
  // log_.
  vx_handle Create(vx_config config = {}) {
    if (config.sample_rate == 0) config.sample_rate = 8000;
    config.callback = &EventLog::Callback;
    config.user = &log_;
    char err[64] = "";
    vx_handle h = vx_create(&config, err, sizeof err);
    EXPECT_NE(h, nullptr) << err;
    return h;
  }
  static void Feed(vx_handle h, const std::vector<int16_t>& audio) {
    // Sends 400 samples at a time, 50 ms at 8 kHz, with no delay between chunks. The last chunk
    // may be shorter.
    for (size_t at = 0; at < audio.size(); at += 400)
      vx_feed(h, audio.data() + at, static_cast<int>(std::min<size_t>(400, audio.size() - at)));
  }
  // Waits until the worker has consumed everything fed so far (up to `ms` of audio).
  static bool WaitUntilConsumed(vx_handle h, int64_t ms) {
    auto* session = reinterpret_cast<Session*>(h);
    // Polls about once a millisecond and gives up after 30000 tries, so a stalled worker fails the
    // test.
    for (int i = 0; i < 30000; ++i) {
      if (session->AudioTimeMs() >= ms) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  testing::TempFolder folder_;
  std::shared_ptr<GatedAsr> asr_ = std::make_shared<GatedAsr>();
  EventLog log_;
};

TEST_F(SessionTest, VerdictArrivesBeforeItsActionOnTheWorkerThread) {
  asr_->Push({"Hello, John speaking."});
  vx_handle h = Create();
  // The 2.5 seconds of quiet after the speech close the segment; nothing would be transcribed
  // without a pause.
  Feed(h, VoiceAudio(8000, 4000, {{500, 1500}}));
  ASSERT_TRUE(log_.WaitFor(2));
  // Destroying joins the worker, so the events and threads can be read below without the lock.
  vx_destroy(h);
  EXPECT_EQ(log_.Summary(), (std::vector<std::string>{"verdict 1 Hello, John speaking.",
                                                      "action 2 live human confirmed"}));
  const vx_event& verdict = log_.events[0];
  EXPECT_FLOAT_EQ(verdict.confidence, 0.95f);
  EXPECT_EQ(verdict.asr_ms, 5);
  EXPECT_STREQ(verdict.reason, "H:hello +2, H:speaking +2, H:short greeting +1");
  EXPECT_STREQ(log_.events[1].message_id, "human_message");
  for (std::thread::id id : log_.threads) EXPECT_NE(id, std::this_thread::get_id());
  EXPECT_EQ(log_.threads[0], log_.threads[1]);
}

// What the callee said reaches the log only at the verbose level.
TEST_F(SessionTest, TranscriptsAreLoggedOnlyWhenVerbose) {
  struct Case {
    const char* logSetting;
    bool transcriptLogged;
  } cases[] = {{nullptr, false}, {"1", false}, {"VERBOSE", true}};
  const std::string logPath = folder_.File("Voxtrel.log");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logSetting ? c.logSetting : "unset");
    if (c.logSetting)
      setenv("VOXTREL_LOG", c.logSetting, 1);
    else
      unsetenv("VOXTREL_LOG");
    LoadProcessSettingsFromEnvironment();
    // Removes the previous case's log so that its lines cannot satisfy or spoil the checks for
    // this one.
    std::remove(logPath.c_str());
    // WaitFor counts stored events, so two left over from the previous case would let it return at
    // once. No lock is needed, as that session is already destroyed.
    log_.events.clear();
    log_.threads.clear();
    asr_->Push({"Hello, John speaking."});
    vx_handle h = Create();
    Feed(h, VoiceAudio(8000, 4000, {{500, 1500}}));
    ASSERT_TRUE(log_.WaitFor(2));
    vx_destroy(h);
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    // The recognition line must be there in each case; otherwise a missing transcript might just
    // mean that logging was off.
    EXPECT_NE(text.str().find(" asr "), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("John speaking") != std::string::npos, c.transcriptLogged)
        << text.str();
  }
  // Puts the process settings back, since they outlive this test.
  unsetenv("VOXTREL_LOG");
  LoadProcessSettingsFromEnvironment();
}

TEST_F(SessionTest, StopDuringATranscriptionDeliversNothingFurther) {
  asr_->Push({"Hello, John speaking.", true, true});
  vx_handle h = Create();
  Feed(h, VoiceAudio(8000, 4000, {{500, 1500}}));
  ASSERT_TRUE(asr_->WaitUntilHeld());
  auto* session = reinterpret_cast<Session*>(h);
  // The stop needs its own thread because it waits for the worker, which is held in the
  // transcription until this thread releases it. The loop below waits until callbacks are switched
  // off; releasing sooner could let the verdict out before the stop took effect.
  std::thread stopper([h] { vx_stop(h); });
  while (session->CallbacksEnabled()) std::this_thread::yield();
  asr_->Release();  // the worker finishes the transcription after the stop began
  stopper.join();
  const int64_t fed = session->FedSamples();
  Feed(h, VoiceAudio(8000, 1000, {}));  // ignored once stopped
  EXPECT_EQ(session->FedSamples(), fed);
  vx_stop(h);  // a second stop does nothing
  vx_destroy(h);
  EXPECT_TRUE(log_.Summary().empty());
}

TEST_F(SessionTest, OversizedFeedKeepsTheRingCapacity) {
  vx_handle h = Create();
  auto* session = reinterpret_cast<Session*>(h);
  const std::vector<int16_t> audio(200000, 0);
  vx_feed(h, audio.data(), 200000);
  // Counts what was offered, not what was kept. The ring holds 131072 of the 200000 samples, and
  // 131072 / 8 = 16384 ms is all the audio time the session gets to see.
  EXPECT_EQ(session->FedSamples(), 200000);
  ASSERT_TRUE(WaitUntilConsumed(h, 16384));  // 131072 samples at 8 kHz
  EXPECT_EQ(session->Queued(), 0u);
  EXPECT_EQ(session->AudioTimeMs(), 16384);
  vx_destroy(h);
}

TEST_F(SessionTest, PlaybackFinishedRaisedTwiceIsSeenOnce) {
  asr_->Push({"Hi, this is an assistant. Who is calling?"});
  asr_->Push({"Hello, John speaking."});
  asr_->Push({"", false, true});  // holds the worker while the host reports two playback ends
  vx_handle h = Create();
  // The first burst brings the screening reply, and the second is recognised as a human and
  // interrupts it. The third is held and then fails, so it adds no verdict. The last one barges in
  // on the human message; by then the script is empty, so it gives no verdict either.
  Feed(h, VoiceAudio(8000, 14000, {{500, 1500}, {5000, 6000}, {8000, 9000}, {12500, 13300}}));
  ASSERT_TRUE(asr_->WaitUntilHeld());
  // Both reports arrive while the worker is held, so they are pending together when it next looks.
  vx_playback_finished(h);
  vx_playback_finished(h);
  asr_->Release();
  // Seen once, the pending human verdict is greeted and speech then barges in; a second
  // playback end would have finished the call before the last speech.
  ASSERT_TRUE(WaitUntilConsumed(h, 14000));
  vx_destroy(h);
  EXPECT_EQ(
      log_.Summary(),
      (std::vector<std::string>{
          "verdict 3 Hi, this is an assistant. Who is calling?",
          "action 1 interactive assistant detected; answer briefly, do not play the pitch",
          "verdict 1 Hello, John speaking.", "action 4 human barge-in during screening reply",
          "action 2 live human confirmed", "action 4 barge-in while playing message to human"}));
}

TEST_F(SessionTest, SessionNeverFedNeverTimesOut) {
  vx_config config{};
  config.probe_ms = 1;  // the probe deadline passes with the first millisecond of audio
  vx_handle h = Create(config);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // some twenty idle worker steps
  EXPECT_TRUE(log_.Summary().empty());
  const int16_t samples[8] = {};
  // Eight samples at 8 kHz are exactly 1 ms, enough to reach the deadline. Session time advances
  // with consumed audio, not with the clock, which is why the wait above produced nothing.
  vx_feed(h, samples, 8);
  ASSERT_TRUE(log_.WaitFor(1));
  vx_destroy(h);
  EXPECT_EQ(log_.Summary(),
            std::vector<std::string>{"action 5 no usable speech within probe window"});
  EXPECT_STREQ(log_.events[0].disposition, "NO_HUMAN");
}

TEST_F(SessionTest, StopFromInsideTheCallbackDoesNotWaitForItself) {
  asr_->Push({"Hello, John speaking."});
  vx_handle h = Create();
  // Set after Create because it needs the handle, and before Feed so that it is in place for the
  // first event. The verdict that triggers the stop is still recorded, while the action that would
  // normally follow it is not delivered.
  log_.also = [h](const vx_event&) { vx_stop(h); };
  Feed(h, VoiceAudio(8000, 4000, {{500, 1500}}));
  ASSERT_TRUE(log_.WaitFor(1));
  vx_destroy(h);  // joins the worker the callback stopped
  EXPECT_EQ(log_.Summary(), std::vector<std::string>{"verdict 1 Hello, John speaking."});
}

TEST_F(SessionTest, NullHandlesAndBadArgumentsAreIgnored) {
  vx_destroy(nullptr);
  vx_stop(nullptr);
  vx_playback_finished(nullptr);
  vx_feed(nullptr, nullptr, 10);
  EXPECT_EQ(vx_set_language(nullptr, "en"), 0);
  vx_handle h = Create();
  auto* session = reinterpret_cast<Session*>(h);
  const int16_t samples[4] = {};
  vx_feed(h, nullptr, 4);
  vx_feed(h, samples, 0);
  vx_feed(h, samples, -3);
  // Null audio, a zero count and a negative count must all leave the total untouched.
  EXPECT_EQ(session->FedSamples(), 0);
  // An empty or null language is accepted and returns 1, unlike a null handle, which returns 0.
  EXPECT_EQ(vx_set_language(h, ""), 1);
  EXPECT_EQ(vx_set_language(h, nullptr), 1);
  vx_destroy(h);
}

}  // namespace
}  // namespace voxtrel
