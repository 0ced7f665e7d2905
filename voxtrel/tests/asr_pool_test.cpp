/*
 * Checks how a pool hands transcription requests to its engines: free ones in turn, and when all
 * are busy, one chosen engine that the request then waits for. GatedAsr makes the busy case
 * repeatable by blocking inside Transcribe on the callers' threads until the test thread grants a
 * release, while ScriptedAsr gives prepared answers and records its arguments. The concurrent test
 * moves forward on entry counts and the pool's counter instead of sleeps.
 */
#include "asr_pool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "tests/scripted_asr.h"

namespace voxtrel {
namespace {

// An engine that holds every transcription until the test releases it, so the test can
// see which engine each concurrent request landed on.
class GatedAsr : public IAsrEngine {
 public:
  using IAsrEngine::Transcribe;
  bool Transcribe(std::span<const float>, int64_t startMs, int64_t, const std::string&,
                  AsrResult& result) override {
    std::unique_lock<std::mutex> hold(lock_);
    ++entered_;
    changed_.notify_all();
    // Waiting gives up the lock, so the test thread can enter Release and WaitEntered meanwhile.
    // released_ counts permits, so a release granted before the call arrives is not lost.
    changed_.wait(hold, [&] { return released_ > 0; });
    --released_;
    // Recorded after the permit is taken, so the list shows the order in which calls were let
    // through.
    served_.push_back(startMs);
    result.text = "done";
    return true;
  }
  bool Transcribe(std::span<const float> s, int64_t a, int64_t b, AsrResult& r) override {
    return Transcribe(s, a, b, std::string(), r);
  }
  std::string Name() const override { return "gated"; }

  void WaitEntered(int n) {
    std::unique_lock<std::mutex> hold(lock_);
    // entered_ is not reduced when a call leaves, so n is a total since creation and not the
    // number inside now.
    changed_.wait(hold, [&] { return entered_ >= n; });
  }
  void Release() {
    std::lock_guard<std::mutex> hold(lock_);
    ++released_;
    // Callers and the test thread wait on the same condition variable for different things; waking
    // just one could pick a thread whose condition is still false.
    changed_.notify_all();
  }
  std::vector<int64_t> Served() {
    std::lock_guard<std::mutex> hold(lock_);
    return served_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int entered_ = 0;
  int released_ = 0;
  std::vector<int64_t> served_;
};

const std::vector<float> kAudio(1600, 0.0f);

TEST(AsrPool, FourConcurrentRequestsOnThreeEnginesTheFourthWaitsForTheEngineItsCounterPicks) {
  std::vector<std::shared_ptr<GatedAsr>> gated = {
      std::make_shared<GatedAsr>(), std::make_shared<GatedAsr>(), std::make_shared<GatedAsr>()};
  AsrPool pool({gated[0], gated[1], gated[2]});
  std::vector<std::thread> callers;
  auto call = [&](int64_t id) {
    // id is captured by value because the thread outlives this call of the lambda.
    callers.emplace_back([&pool, id] {
      AsrResult result;
      EXPECT_TRUE(pool.Transcribe(kAudio, id, id, "en", result));
      EXPECT_EQ(result.text, "done");
    });
  };
  // Requests 1..3 find engines 0, 1 and 2 free in turn.
  for (int i = 0; i < 3; ++i) {
    call(i + 1);
    // Waiting for the engine to be entered before starting the next request fixes the order:
    // request 1 holds engine 0, request 2 engine 1, request 3 engine 2.
    gated[static_cast<size_t>(i)]->WaitEntered(1);
  }
  EXPECT_EQ(pool.Counter(), 3u);
  // Request 4 tries all three (counter 3, 4, 5 -> engines 0, 2, 1), then waits on the
  // engine of counter value 6: engine 0.
  call(4);
  while (pool.Counter() < 7u) std::this_thread::yield();

  gated[1]->Release();  // engine 1 frees first, but request 4 keeps waiting for engine 0
  callers[1].join();
  gated[2]->Release();
  callers[2].join();
  gated[0]->Release();
  // Request 1 was the first entry, so a count of 2 means request 4 has got in. It then needs a
  // permit of its own, hence the second release.
  gated[0]->WaitEntered(2);
  gated[0]->Release();
  callers[0].join();
  callers[3].join();

  EXPECT_EQ(gated[0]->Served(), (std::vector<int64_t>{1, 4}));
  EXPECT_EQ(gated[1]->Served(), (std::vector<int64_t>{2}));
  EXPECT_EQ(gated[2]->Served(), (std::vector<int64_t>{3}));
}

TEST(AsrPool, FreeEnginesAreTakenInTurnAndArgumentsPassThrough) {
  auto a = std::make_shared<ScriptedAsr>("a");
  auto b = std::make_shared<ScriptedAsr>("b");
  // Three requests in turn go to a, b and a again, so a's second answer, scripted to fail, is the
  // third result.
  a->Push("one", 0.25f, 40);
  b->Push("two");
  a->Push("three", 0.0f, 0, false);
  AsrPool pool({a, b});
  EXPECT_EQ(pool.Name(), "asr-pool");
  EXPECT_EQ(pool.Size(), 2u);

  AsrResult result;
  ASSERT_TRUE(pool.Transcribe(kAudio, 100, 900, "es", result));
  EXPECT_EQ(result.text, "one");
  EXPECT_FLOAT_EQ(result.noSpeechProb, 0.25f);
  EXPECT_EQ(result.elapsedMs, 40);
  ASSERT_TRUE(pool.Transcribe(kAudio, 1000, 2000, result));
  EXPECT_EQ(result.text, "two");
  EXPECT_FALSE(pool.Transcribe(kAudio, 0, 0, "en", result));  // the engine's failure comes back

  ASSERT_EQ(a->Calls().size(), 2u);
  EXPECT_EQ(a->Calls()[0].language, "es");
  EXPECT_EQ(a->Calls()[0].samples, 1600u);
  EXPECT_EQ(a->Calls()[0].startMs, 100);
  EXPECT_EQ(a->Calls()[0].endMs, 900);
  ASSERT_EQ(b->Calls().size(), 1u);
  EXPECT_EQ(b->Calls()[0].language, "");  // the default-language form passes an empty code

  // With no engines there is nothing to pick, and the request must fail instead of blocking.
  AsrPool empty({});
  EXPECT_FALSE(empty.Transcribe(kAudio, 0, 0, "en", result));
}

}  // namespace
}  // namespace voxtrel
