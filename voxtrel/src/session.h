#pragma once
// One call's analysis session behind a vx_handle: the ring the host feeds, the worker
// thread that runs the engine on it, and the translation of the engine's results into
// vx_event records for the host's callback.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "session_ring.h"
#include "speech_engine.h"
#include "voxtrel.h"

namespace voxtrel {

class Session {
 public:
  // Samples the worker takes from the ring per step (400 ms at 8 kHz).
  static constexpr uint32_t kStepSamples = 3200;

  // vx_create: null with the English error text on failure.
  static Session* Create(const vx_config* config, std::string* error);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Feed(const int16_t* samples, int count);
  void PlaybackFinished() {
    playbackFinished_.store(true, std::memory_order_release);
    Wake();
  }
  bool SetLanguage(const char* language);
  // Stops once: no callback after it returns; joins the worker unless called on it.
  void Stop();
  // vx_destroy: stops, waits for the worker, frees.
  static void Destroy(Session* session);

  // For tests and measurements.
  int64_t FedSamples() const { return fedSamples_; }
  uint32_t Queued() const { return ring_.Queued(); }
  int64_t AudioTimeMs() const { return audioTimeMs_.load(std::memory_order_acquire); }
  bool CallbacksEnabled() const { return callbacksEnabled_.load(std::memory_order_acquire); }

 private:
  Session(const vx_config& config);
  void SessionThread();
  // Tells the worker that audio, the end of playback or the stop arrived.
  void Wake() {
    {
      std::lock_guard lock(wakeLock_);
      ++wakes_;
    }
    wakeUp_.notify_one();
  }
  void OnSegmentEvent(const Segment& segment);
  void OnAsrEvent(const AsrResult& result, const Verdict& verdict);
  void OnActionEvent(const Action& action);
  void Deliver(const vx_event& event);

  vx_config config_;
  std::unique_ptr<SpeechEngine> engine_;
  std::thread thread_;
  // Shared between the host's threads and the worker, hence atomic.
  std::atomic<bool> running_{false};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> playbackFinished_{false};
  std::atomic<bool> callbacksEnabled_{true};
  // Counts the wake-ups; the worker sleeps on it while it has nothing to do (audio time does
  // not move without audio, so there is nothing to judge meanwhile). A condition variable, not
  // an atomic wait: that one spins and yields first, which cost more than the analysis.
  std::mutex wakeLock_;
  std::condition_variable wakeUp_;
  uint32_t wakes_ = 0;  // guarded by wakeLock_
  SessionRing ring_;
  int rate_;
  std::atomic<int64_t> audioTimeMs_{0};
  int64_t fedSamples_ = 0;  // producer only
  vx_event_callback callback_;
  void* user_;
};

}  // namespace voxtrel
