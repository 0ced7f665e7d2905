// Pacing at 60 concurrent lines with calls that end the moment they are placed and no pause
// between calls: the time from a line freeing (the call's end handled on the user-interface
// thread) to the next number dialled, as percentiles over many calls. The pacing arms a 50 ms
// timer before each automatic dial, so 50 ms is the floor; the counters show the time above it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

#include "dialer/app/dialing_model.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/foundation/window_messages.h"

using namespace foundation;
using namespace dialer;

namespace {

using Clock = std::chrono::steady_clock;
constexpr platform::UINT kEndCall = platform::WM_APP + 1;

class InstantLines : public dialer::DialingLines {
 public:
  platform::HWND window = 0;
  std::set<CallKey> live;
  Clock::time_point freed;
  bool waiting = false;
  std::vector<double> latenciesMs;

  bool MakeCall(CallKey key, const std::string&) override {
    if (waiting) {
      latenciesMs.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - freed).count());
      waiting = false;
    }
    live.insert(key);
    platform::PostMessage(window, kEndCall, 0, key);  // the call ends at once
    return true;
  }
  int GetLineCount() override { return static_cast<int>(live.size()); }
  int GetActiveCallCount() override { return static_cast<int>(live.size()); }
  bool IsIdle() override { return live.empty(); }
  bool HasLiveLine(CallKey key) override { return live.count(key) != 0; }
  void EndCall(CallKey key) override { live.erase(key); }
  void ReleaseLine(CallKey key) override { live.erase(key); }
  void EndAllCalls() override { live.clear(); }
  bool HasSoundDevices() override { return true; }
  void SetMessagePlayed(CallKey, int) override {}
  void SetHangUpAfterPlayback(CallKey) override {}
};

void BM_PacingLineFreedToNextDial(benchmark::State& state) {
  DialerSettings& settings = *GetSettings();
  settings.conntype = 2;
  settings.concurr = 60;
  settings.callinterval = 0;
  settings.redial = 0;
  settings.donotcall = false;
  const int calls = static_cast<int>(state.range(0));
  for (auto _ : state) {
    dialer::ContactGridModel grid;
    grid.SetupColumns(false, "");
    ContactList contacts;
    for (int i = 0; i <= calls; ++i) {
      ContactRecord r;
      r.phone = std::to_string(2125550000LL + i);
      r.key = grid.AddContactRow(r);
      contacts.Append(r);
    }
    ContactStore store;  // no campaign open: nothing is written to disk
    PendingCallList pending;
    DncNumberList dnc;
    InstantLines lines;
    dialer::DialingView view;
    std::unique_ptr<dialer::DialingModel> model;
    lines.window = platform::CreateMessageWindow(
        [&](platform::HWND, platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
          if (message == platform::WM_TIMER) {
            model->OnTimer(w);
          } else if (message == kEndCall) {
            lines.live.erase(static_cast<CallKey>(l));
            lines.freed = Clock::now();
            lines.waiting = true;
            model->OnCallEnded(9, static_cast<CallKey>(l));
          }
          return platform::LRESULT{0};
        });
    model = std::make_unique<dialer::DialingModel>(
        lines.window, dialer::DialingShared{&grid, &contacts, &store, &pending, &dnc, &settings},
        lines, view);
    model->SetEngineReady(true);
    model->OnStartDialing();
    while (static_cast<int>(lines.latenciesMs.size()) < calls - 1) platform::PumpMessagesFor(1);
    model.reset();
    platform::DestroyMessageWindow(lines.window);

    std::vector<double> sorted = lines.latenciesMs;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[static_cast<size_t>(q * (sorted.size() - 1))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = sorted.back();
    state.counters["p99_above_timer_ms"] = at(0.99) - dialer::DialingModel::kAutoDialMs;
  }
}
BENCHMARK(BM_PacingLineFreedToNextDial)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
