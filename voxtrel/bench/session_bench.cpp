// Many concurrent call sessions, fed in real time the way the dialer's media clock feeds
// them (400 samples every 50 ms at 8 kHz), with a scripted recogniser that answers at once:
// what the library itself costs per call, and how late its verdicts come in audio time.
//
// Counters:
//   cpu_ms_per_session_s  CPU milliseconds per second of call audio (all threads)
//   cores_used            average CPU cores busy while the calls ran
//   verdict_latency_ms    audio time from the end of the caller's speech to the verdict
//                         event (mean; _max the worst session)
//   action_latency_ms     the same for the action event (the human message, held until the
//                         initial listening time)
//   max_backlog_ms        the most audio any session had queued and not yet analysed
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "global_state.h"
#include "log.h"
#include "session.h"
#include "tests/voice_audio.h"

namespace voxtrel {
namespace {

constexpr int kRate = 8000;
constexpr int kChunk = 400;  // 50 ms
constexpr int kCallMs = 10000;
constexpr int kSpeechEndMs = 1500;

class InstantAsr : public IAsrEngine {
 public:
  using IAsrEngine::Transcribe;
  bool Transcribe(std::span<const float>, int64_t, int64_t, const std::string&,
                  AsrResult& r) override {
    r = AsrResult{"Hello, John speaking.", 0.0f, 0};
    return true;
  }
  bool Transcribe(std::span<const float> s, int64_t a, int64_t b, AsrResult& r) override {
    return Transcribe(s, a, b, std::string(), r);
  }
  std::string Name() const override { return "instant"; }
};

struct Call {
  Session* session = nullptr;
  std::atomic<int64_t> verdictAt{-1};
  std::atomic<int64_t> actionAt{-1};

  static void OnEvent(void* user, const vx_event* event) {
    auto* call = static_cast<Call*>(user);
    const int64_t now = call->session->AudioTimeMs();
    (event->action == VX_ACTION_NONE ? call->verdictAt : call->actionAt).store(now);
  }
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Keeps this process (and the threads it starts) on the first `cores` processors it may use.
void LimitToCores(int cores) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &chosen);
      ++taken;
    }
  }
  sched_setaffinity(0, sizeof chosen, &chosen);
}

void BM_ConcurrentSessions(benchmark::State& state) {
  const int sessions = static_cast<int>(state.range(0));
  LimitToCores(static_cast<int>(state.range(1)));
  SetLogEnabled(false);  // as the dialer runs it
  GlobalInitPlan plan;
  plan.requestLine = "bench=%s rules=%s workers=%d";
  plan.missingPathError = "missing path";
  plan.engineError = "no engine";
  plan.cappedLine = "%d %d";
  plan.okLine = "%d %d %u";
  plan.makeEngine = [](int) { return std::make_shared<InstantAsr>(); };
  const std::string rules = std::string(TARVIX_TEST_DATA_DIR) + "/rules.tsv";
  if (GlobalInit(plan, "instant", rules.c_str(), 3, nullptr, 0) != 1) {
    state.SkipWithError("global initialisation failed");
    return;
  }
  const std::vector<int16_t> audio = testing::VoiceAudio(kRate, kCallMs, {{500, kSpeechEndMs}});

  for (auto _ : state) {
    std::vector<std::unique_ptr<Call>> calls;
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (int i = 0; i < sessions; ++i) {
      auto call = std::make_unique<Call>();
      vx_config config{};
      config.sample_rate = kRate;
      config.callback = &Call::OnEvent;
      config.user = call.get();
      std::string error;
      call->session = Session::Create(&config, &error);
      if (call->session == nullptr) {
        state.SkipWithError(error.c_str());
        return;
      }
      calls.push_back(std::move(call));
    }
    uint32_t maxBacklog = 0;
    auto next = std::chrono::steady_clock::now();
    for (size_t at = 0; at < audio.size(); at += kChunk) {
      for (auto& call : calls) {
        call->session->Feed(audio.data() + at, kChunk);
        maxBacklog = std::max(maxBacklog, call->session->Queued());
      }
      next += std::chrono::milliseconds(kChunk * 1000 / kRate);
      std::this_thread::sleep_until(next);
    }
    for (auto& call : calls)
      while (call->session->AudioTimeMs() < kCallMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto& call : calls) Session::Destroy(call->session);
    const double cpu = CpuSeconds() - cpuBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();

    double verdictSum = 0, actionSum = 0;
    int64_t verdictMax = 0, actionMax = 0;
    int missing = 0;
    for (auto& call : calls) {
      const int64_t v = call->verdictAt.load(), a = call->actionAt.load();
      if (v < 0 || a < 0) {
        ++missing;
        continue;
      }
      verdictSum += static_cast<double>(v - kSpeechEndMs);
      actionSum += static_cast<double>(a - kSpeechEndMs);
      verdictMax = std::max(verdictMax, v - kSpeechEndMs);
      actionMax = std::max(actionMax, a - kSpeechEndMs);
    }
    const int answered = std::max(sessions - missing, 1);
    state.counters["cpu_ms_per_session_s"] = cpu * 1000.0 / (sessions * kCallMs / 1000.0);
    state.counters["cores_used"] = cpu / wall;
    state.counters["verdict_latency_ms"] = verdictSum / answered;
    state.counters["verdict_latency_ms_max"] = static_cast<double>(verdictMax);
    state.counters["action_latency_ms"] = actionSum / answered;
    state.counters["action_latency_ms_max"] = static_cast<double>(actionMax);
    state.counters["max_backlog_ms"] = maxBacklog * 1000.0 / kRate;
    state.counters["sessions_without_verdict"] = missing;
  }
  GlobalShutdown();
}
// 200 calls on 2 processors; one run takes the call's 10 s of real time.
BENCHMARK(BM_ConcurrentSessions)
    ->Args({200, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace voxtrel

BENCHMARK_MAIN();
