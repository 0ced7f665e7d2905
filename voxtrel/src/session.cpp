/*
 * Runs one call's speech analysis on a worker thread and passes the results to the host's
 * callback. Create checks the global state and sample rate, builds the engine and starts the
 * worker. Feed puts audio into a ring and wakes the worker, whose loop hands the engine the audio,
 * the end of playback and the current audio time. Results return through the On... handlers, which
 * log them and, for verdicts and actions, build events for Deliver. Stop turns callbacks off and
 * ends the loop.
 */
#include "session.h"

#include <chrono>

#include "global_state.h"
#include "log.h"
#include "session_events.h"

namespace voxtrel {

Session::Session(const vx_config& config)
    : config_(config), rate_(config.sample_rate), callback_(config.callback), user_(config.user) {}

Session* Session::Create(const vx_config* config, std::string* error) {
  GlobalState* state = GetGlobalState();
  if (state == nullptr || !state->ready.load()) {
    *error = "vx_global_init was not called";
    return nullptr;
  }
  if (config == nullptr || (config->sample_rate != 8000 && config->sample_rate != 16000)) {
    *error = "sample_rate must be 8000 or 16000";
    return nullptr;
  }
  // Held by a unique_ptr so that a failure below frees it; make_unique cannot reach the private
  // constructor.
  std::unique_ptr<Session> session(new Session(*config));
  EngineConfig engineConfig = BuildEngineConfig(*config, GetDefaultLanguage());
  WriteLogLine("create handle=%p rate=%d initial=%d vm_silence=%d vm_wait=%d vm_leave=%d lang=%s",
               static_cast<void*>(session.get()), config->sample_rate, engineConfig.initialListenMs,
               engineConfig.vmSilenceMs, engineConfig.vmWaitMs,
               engineConfig.vmLeaveOnTimeout ? 1 : 0, engineConfig.language.c_str());
  // The lambdas capture this plain pointer. It stays valid after release(), which gives up
  // ownership without moving the object.
  Session* self = session.get();
  session->engine_ = std::make_unique<SpeechEngine>(
      config->sample_rate, engineConfig, &state->rules, state->pool.get(),
      [self](const Segment& segment) { self->OnSegmentEvent(segment); },
      [self](const AsrResult& result, const Verdict& verdict) {
        self->OnAsrEvent(result, verdict);
      },
      [self](const Action& action) { self->OnActionEvent(action); });
  if (!session->engine_->Ready()) {
    *error = "speech session init failed";
    return nullptr;
  }
  // Must be set before the thread starts, or the loop could read false and leave at once. The
  // thread comes last because it uses engine_ without checking it.
  session->running_.store(true);
  session->thread_ = std::thread([self] { self->SessionThread(); });
  return session.release();
}

Session::~Session() = default;

void Session::Feed(const int16_t* samples, int count) {
  if (samples == nullptr || count < 1 || !running_.load(std::memory_order_acquire)) return;
  ring_.Write(samples, static_cast<uint32_t>(count));  // what does not fit is dropped
  Wake();
  if (fedSamples_ == 0)
    WriteLogLine("handle=%p first PCM frame (rate=%d)", static_cast<void*>(this), rate_);
  // Counts the samples offered, including any the ring had no room for.
  fedSamples_ += count;
  // The total has just crossed a multiple of five seconds of audio.
  if (fedSamples_ % (5 * static_cast<int64_t>(rate_)) < count)
    WriteLogLine("handle=%p fed %.1f s", static_cast<void*>(this),
                 static_cast<double>(fedSamples_) / rate_);
}

bool Session::SetLanguage(const char* language) {
  if (!engine_) return false;
  // A null language becomes an empty string, because std::string must not be built from a null
  // pointer.
  engine_->SetLanguage(language == nullptr ? std::string() : std::string(language));
  return true;
}

void Session::Stop() {
  // The exchange lets only the first caller shut the session down; later calls return at once.
  if (stopped_.exchange(true)) return;
  WriteLogLine("handle=%p stop audio=%.1f s", static_cast<void*>(this),
               static_cast<double>(audioTimeMs_.load(std::memory_order_relaxed)) / 1000.0);
  // Callbacks go off before the loop is told to end, so events from a step still under way are
  // held back by Deliver.
  callbacksEnabled_.store(false, std::memory_order_release);
  running_.store(false, std::memory_order_release);
  // The worker may be asleep on wakeUp_ and would not notice running_ change without this.
  Wake();
  // From inside the session's own callback the worker cannot wait for itself; it leaves
  // its loop after the current step and is joined when the session is destroyed.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void Session::Destroy(Session* session) {
  if (session == nullptr) return;
  session->Stop();
  // The thread is still joinable here if Stop ran earlier on the worker itself and had to skip the
  // join.
  if (session->thread_.joinable() && session->thread_.get_id() != std::this_thread::get_id())
    session->thread_.join();
  delete session;
}

void Session::SessionThread() {
  std::unique_ptr<int16_t[]> buffer(new int16_t[kStepSamples]);
  int64_t audioTime = 0;
  while (running_.load(std::memory_order_acquire)) {
    // Read the count before looking for work, so a wake-up that comes meanwhile is not lost.
    uint32_t seen;
    {
      std::lock_guard lock(wakeLock_);
      seen = wakes_;
    }
    const uint32_t n = ring_.Read(buffer.get(), kStepSamples);
    if (n > 0) {
      engine_->Feed(buffer.get(), n);
      // A full step of 3200 samples adds 400 ms at 8 kHz and 200 ms at 16 kHz.
      audioTime += static_cast<int64_t>(n) * 1000 / rate_;
      audioTimeMs_.store(audioTime, std::memory_order_release);
    }
    // Reads and clears the flag in one operation, so a signal set meanwhile is kept for the next
    // round. The engine hears of it after this step's audio, with the time already advanced.
    const bool finished = playbackFinished_.exchange(false, std::memory_order_acq_rel);
    if (finished) engine_->PlaybackFinished(audioTime);
    engine_->Tick(audioTime);
    // Sleeps only after a round that found neither audio nor a playback signal, so a backlog in
    // the ring is worked off without waiting.
    if (n == 0 && !finished) {
      std::unique_lock lock(wakeLock_);
      // If Wake ran after `seen` was taken, the counts already differ and the wait ends at once.
      // The test also filters spurious wake-ups.
      wakeUp_.wait(lock, [&] { return wakes_ != seen; });
    }
  }
}

void Session::OnSegmentEvent(const Segment& segment) {
  WriteLogLine("handle=%p segment %lld-%lld ms, voiced=%d, rate=%d", static_cast<void*>(this),
               static_cast<long long>(segment.startMs), static_cast<long long>(segment.endMs),
               segment.voicedMs, segment.rate);
}

void Session::OnAsrEvent(const AsrResult& result, const Verdict& verdict) {
  // The words spoken reach the log only when LogTranscripts() allows it; otherwise just the text's
  // size in bytes is written.
  if (LogTranscripts()) {
    WriteLogLine("handle=%p asr %lld ms label=%d conf=%.2f text=\"%s\" nsp=%.2f",
                 static_cast<void*>(this), static_cast<long long>(result.elapsedMs), verdict.label,
                 verdict.confidence, result.text.c_str(), result.noSpeechProb);
  } else {
    WriteLogLine("handle=%p asr %lld ms label=%d conf=%.2f text=%zu chars nsp=%.2f",
                 static_cast<void*>(this), static_cast<long long>(result.elapsedMs), verdict.label,
                 verdict.confidence, result.text.size(), result.noSpeechProb);
  }
  // Verdicts without a label are logged but not sent to the host.
  if (verdict.label == kLabelNone) return;
  Deliver(MakeVerdictEvent(result, verdict));
}

void Session::OnActionEvent(const Action& action) {
  WriteLogLine("handle=%p action=%s disposition=%s reason=%s", static_cast<void*>(this),
               ActionTypeName(action.type), action.disposition.c_str(), action.reason.c_str());
  Deliver(MakeActionEvent(action));
}

void Session::Deliver(const vx_event& event) {
  if (callback_ != nullptr && callbacksEnabled_.load(std::memory_order_acquire))
    callback_(user_, &event);
}

}  // namespace voxtrel
