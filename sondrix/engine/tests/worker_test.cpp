/*
 * Runs jobs and loops on worker threads and checks what the calling side gets back. A progress job
 * reports its range and position and asks for the stop request, while the host's fake dialog
 * counts polls and records moves and can press Cancel. The lower-level thread is driven through
 * repeated starts and stops, and the events are tested on their own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/WorkerThread.h"
#include "test_host.h"

using namespace sondrix::engine;

namespace {

using ProgressJobTest = EngineTest;

// A job that works until told to stop, moving its position as it goes.
bool RunUntilStopped(CProgressWorker* worker, void* record) {
  auto* steps = static_cast<std::atomic<int>*>(record);
  worker->SetRange(0, 1000000);
  for (int i = 0;; ++i) {
    // The remainder keeps the position inside the range however long the job runs.
    worker->SetPos(i % 1000000);
    // The job has to ask for itself; without this check the endless loop would ignore Cancel.
    if (worker->GetStopRequest()) return false;
    ++*steps;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

TEST_F(ProgressJobTest, CancelStopsTheJobAndAnswersFalseSilently) {
  host.dialogs.cancelAfter = 30;  // the user presses Cancel after a while
  std::atomic<int> steps{0};
  CProgressWorker worker;
  EXPECT_FALSE(worker.Run(&RunUntilStopped, &steps, "Working..."));
  EXPECT_TRUE(worker.IsCancelled());
  EXPECT_GT(steps.load(), 0);
  EXPECT_EQ(host.dialogs.message, "Working...");
  EXPECT_EQ(host.dialogs.created.load(), 1);
  EXPECT_EQ(host.dialogs.destroyed.load(), 1);
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_FALSE(worker.IsCreated());
}

TEST_F(ProgressJobTest, ThrownErrorIsShownOnceAndAnswersFalse) {
  CProgressWorker worker;
  // The lambda never reaches a return, so its bool result type has to be spelled out.
  const bool ok = worker.RunJob([](CProgressWorker&) -> bool { ThrowWaveFileException(390); });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(worker.IsCancelled());
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Unexpected end of file."});

  CProgressWorker cancelled;
  EXPECT_FALSE(cancelled.RunJob([](CProgressWorker&) -> bool { ThrowUserException(); }));
  EXPECT_EQ(host.Messages().size(), 1u);  // a user exception is never shown
}

TEST_F(ProgressJobTest, QuickJobShowsNoProgressButStillOwnsADialog) {
  int calls = 0;
  CProgressWorker worker;
  EXPECT_TRUE(worker.RunJob([&calls](CProgressWorker& w) {
    w.SetRange(0, 10);
    w.SetPos(0);
    ++calls;
    return true;
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(worker.IsCancelled());
  // Position 0 of 10 is 0 percent, which is no change from the start, so the dialog is not moved.
  EXPECT_EQ(host.dialogs.setPosCalls.load(), 0);
  EXPECT_EQ(host.dialogs.created.load(), 1);
  EXPECT_EQ(host.dialogs.destroyed.load(), 1);
}

TEST_F(ProgressJobTest, ProgressMovesOnlyWhenThePercentChangesAndNeverWithAnEmptyRange) {
  // The job waits for the user-interface thread to have polled a few times at each position.
  auto job = [this](CProgressWorker& w, int32_t rangeEnd) {
    w.SetRange(0, rangeEnd);
    // With a range of 4, position 1 is 25 percent and 3 is 75. The repeated 1 changes nothing, so
    // two moves are expected from three positions.
    for (int32_t pos : {1, 1, 3}) {
      w.SetPos(pos);
      const int pumps = host.dialogs.pumps.load();
      // Without the wait the job could pass a position before it was polled, and the expected
      // moves would depend on timing.
      while (host.dialogs.pumps.load() < pumps + 25)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };
  CProgressWorker worker;
  EXPECT_TRUE(worker.RunJob([&](CProgressWorker& w) { return job(w, 4); }));
  EXPECT_EQ(host.dialogs.positions, (std::vector<int>{25, 75}));

  host.dialogs.positions.clear();
  CProgressWorker flat;
  // An empty range has no percentage to work out, so the same positions must give no moves at all.
  EXPECT_TRUE(flat.RunJob([&](CProgressWorker& w) { return job(w, 0); }));
  EXPECT_TRUE(host.dialogs.positions.empty());
}

// The handshake that playback and capture build on: start, stop, start again, destroy.
struct Loop {
  CWorkerThread thread;
  std::atomic<int> rounds{0};
  static unsigned Proc(void* param) {
    auto* loop = static_cast<Loop*>(param);
    // True begins a round and false ends the thread. The count goes up before the next wait, and
    // the test reads it right after Run(false), so that call must not return before the round is
    // over.
    while (loop->thread.WaitForStart()) {
      while (!loop->thread.GetStopRequest())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++loop->rounds;
    }
    return 0;
  }
};

TEST(WorkerThread, StartStopHandshakeAndDestroy) {
  Loop loop;
  ASSERT_TRUE(loop.thread.Create(&Loop::Proc, &loop, CWorkerThread::PriorityNormal, 0, 5000));
  CWorkerThread::SetThreadName(loop.thread.GetThreadHandle(), "Feeder");
  // Linux limits thread names to 16 bytes with the zero byte, so this holds any name.
  char name[16] = {};
  pthread_getname_np(loop.thread.GetThreadHandle(), name, sizeof name);
  EXPECT_STREQ(name, "Feeder");
  for (int round = 1; round <= 2; ++round) {
    EXPECT_TRUE(loop.thread.Run(true));
    EXPECT_TRUE(loop.thread.IsRunning());
    EXPECT_TRUE(loop.thread.Run(true));  // already running: nothing to do
    EXPECT_TRUE(loop.thread.Run(false));
    EXPECT_FALSE(loop.thread.IsRunning());
    EXPECT_EQ(loop.rounds.load(), round);
  }
  EXPECT_TRUE(loop.thread.Run(true));
  // Destroy is called in the middle of a round, so it has to stop the loop as well as end the
  // thread. The second call finds no thread and still succeeds.
  EXPECT_TRUE(loop.thread.Destroy());
  EXPECT_FALSE(loop.thread.IsCreated());
  EXPECT_TRUE(loop.thread.Destroy());
}

TEST(EventHandle, ManualAndAutoReset) {
  CEventHandle manual;
  ASSERT_TRUE(manual.Create(true, false));
  EXPECT_FALSE(manual.Wait(0));
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  // A wait does not use up a manual event; it stays set until Reset.
  EXPECT_TRUE(manual.Wait(0));
  manual.Reset();
  EXPECT_FALSE(manual.Wait(1));

  CEventHandle automatic;
  ASSERT_TRUE(automatic.Create(false, true));
  EXPECT_TRUE(automatic.Wait(0));
  // The first wait used up the signal the event was created with.
  EXPECT_FALSE(automatic.Wait(0));
  std::thread setter([&] { automatic.Set(); });
  // Works whichever thread gets there first, because a Set before the wait is kept until one wait
  // takes it.
  EXPECT_TRUE(automatic.Wait(INFINITE));
  setter.join();
}

}  // namespace
