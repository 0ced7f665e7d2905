// sip_call_rate_bench [seconds per step=5] [calls at once at most=200]
//
// How many calls a second the layer sets up, against a sipp answerer (UAS) on loopback, beside
// sipp's own caller (UAC) against the same answerer in the same run. Each step places calls at a
// fixed rate for the given time: INVITE, 200, ACK, then at once BYE, as a dialer that reaches a
// number and drops it. Both callers are held to the same number of calls at once. The rate goes
// up step by step; a side stops at its first step with a failed call (an error answer, a call
// that ended without being answered, a call still open ten seconds after the step) or that it
// could not keep to at least 90 % of the asked rate. The figure is the highest rate a side
// passed; for each step it prints the rate asked and reached (ours: calls over the time from the
// first INVITE to the last call's end; sipp: the call rate on its final screen), the set-up time
// (INVITE to the answer, ours), failed calls, and the processor time per call (ours: this
// process; sipp: the caller's process).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "endpoint_impl.h"
#include "pjsua2.hpp"
#include "siptest/peers.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double CpuOf(const rusage& ru) {
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double ProcessCpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return CpuOf(ru);
}

struct StepCounters {
  std::atomic<int> answered{0}, ended{0}, failed{0};
  std::atomic<int64_t> setupNanosSum{0}, setupNanosMax{0};
};

// A call that hangs up as soon as it is answered; it counts an end without an answer as failed.
class RateCall : public pj::Call {
 public:
  RateCall(pj::Account& acc, StepCounters& counters) : pj::Call(acc), counters_(counters) {}

  void Start(const std::string& target) {
    started_ = Clock::now();
    makeCall(target, pj::CallOpParam(true));
  }
  bool Ended() const { return ended_.load(); }

  void onCallState(pj::OnCallStateParam&) override {
    const pjsip_inv_state state = getInfo().state;
    if (state == PJSIP_INV_STATE_CONFIRMED && !answered_) {
      answered_ = true;
      const int64_t nanos =
          std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - started_).count();
      counters_.setupNanosSum += nanos;
      int64_t max = counters_.setupNanosMax.load();
      while (nanos > max && !counters_.setupNanosMax.compare_exchange_weak(max, nanos)) {
      }
      ++counters_.answered;
      // Hung up after this report is handled, not inside it.
      pj::Lib().thread.Post([this] {
        try {
          hangup(pj::CallOpParam());
        } catch (const pj::Error&) {
        }
      });
    }
    if (state == PJSIP_INV_STATE_DISCONNECTED) {
      if (!answered_) ++counters_.failed;
      ++counters_.ended;
      ended_ = true;
    }
  }

 private:
  StepCounters& counters_;
  Clock::time_point started_;
  bool answered_ = false;  // SIP thread only
  std::atomic<bool> ended_{false};
};

struct StepResult {
  int placed = 0;
  int failed = 0;
  double reached = 0;  // calls per second, from the first INVITE to the last call's end
  double setupMeanMs = 0, setupMaxMs = 0;
  double cpuPerCallMs = 0;
  bool passed = false;
};

StepResult RunOurs(pj::Account& acc, const std::string& target, int rate, int seconds, int atOnce) {
  StepCounters counters;
  std::vector<std::unique_ptr<RateCall>> calls;
  const int total = rate * seconds;
  calls.reserve(static_cast<size_t>(total));
  const double cpu0 = ProcessCpuSeconds();
  const auto start = Clock::now();
  int refused = 0;
  for (int i = 0; i < total; ++i) {
    std::this_thread::sleep_until(start + std::chrono::nanoseconds(int64_t(1e9 * i / rate)));
    while (i - counters.ended.load() >= atOnce)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    calls.push_back(std::make_unique<RateCall>(acc, counters));
    try {
      calls.back()->Start(target);
    } catch (const pj::Error&) {
      ++refused;
      calls.pop_back();
    }
  }
  const int placed = static_cast<int>(calls.size());
  siptest::WaitFor([&] { return counters.ended.load() >= placed; }, 10000);
  const auto end = Clock::now();
  StepResult r;
  r.placed = total;
  const int open = placed - counters.ended.load();
  r.failed = counters.failed.load() + refused + open;
  // The last end is seen within the 50 ms poll of WaitFor; at a step of seconds that is noise.
  r.reached = total / Seconds(end - start);
  const int answered = std::max(1, counters.answered.load());
  r.setupMeanMs = double(counters.setupNanosSum.load()) / answered / 1e6;
  r.setupMaxMs = double(counters.setupNanosMax.load()) / 1e6;
  r.cpuPerCallMs = (ProcessCpuSeconds() - cpu0) * 1000 / total;
  r.passed = r.failed == 0 && r.reached >= 0.9 * rate;
  calls.clear();
  return r;
}

// sipp's caller against the same answerer: its exit status is 0 when every call succeeded.
StepResult RunSipp(const std::string& host, int rateAsked, int seconds, int atOnce,
                   const std::string& folder) {
  const int total = rateAsked * seconds;
  const std::string screenPath = folder + "/sipp-uac-screen.log";
  std::remove(screenPath.c_str());
  const std::vector<std::string> args = {"sipp",
                                         "-sn",
                                         "uac",
                                         host,
                                         "-i",
                                         "127.0.0.1",
                                         "-p",
                                         std::to_string(siptest::FreePort()),
                                         "-mi",
                                         "127.0.0.1",
                                         "-mp",
                                         std::to_string(siptest::FreePortRange(2)),
                                         "-r",
                                         std::to_string(rateAsked),
                                         "-m",
                                         std::to_string(total),
                                         "-l",
                                         std::to_string(atOnce),
                                         "-timeout",
                                         std::to_string(seconds + 20) + "s",
                                         "-recv_timeout",
                                         "10000",
                                         "-nostdin",
                                         "-trace_screen",
                                         "-screen_file",
                                         screenPath,
                                         "-max_socket",
                                         "4096"};
  StepResult r;
  r.placed = total;
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string log = folder + "/sipp-uac.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "sipp", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = -1;
  rusage ru{};
  r.failed = 1;
  if (spawned != 0 || wait4(pid, &status, 0, &ru) != pid) return r;
  const auto end = Clock::now();
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // sipp's own account, from its final screen: the rate it reached from its first call on (its
  // start-up not counted) and the failed calls.
  std::ifstream screen(screenPath);
  std::string line;
  double rate = 0;
  int failed = ok ? 0 : 1;
  while (std::getline(screen, line)) {
    const auto bar = line.rfind('|');
    if (bar == std::string::npos) continue;
    const std::string cumulative = line.substr(bar + 1);
    if (line.find("Call Rate") != std::string::npos) rate = std::atof(cumulative.c_str());
    if (line.find("Failed call") != std::string::npos)
      failed = std::max(failed, std::atoi(cumulative.c_str()));
  }
  r.failed = failed;
  r.reached = rate > 0 ? rate : total / Seconds(end - start);
  r.cpuPerCallMs = CpuOf(ru) * 1000 / total;
  r.passed = ok && failed == 0 && r.reached >= 0.9 * rateAsked;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int atOnce = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;

  siptest::TempDir dir("callratebench");
  const std::uint16_t sippPort = siptest::FreePort();
  siptest::Process answerer(
      {"sipp", "-sn", "uas", "-i", "127.0.0.1", "-p", std::to_string(sippPort), "-mi", "127.0.0.1",
       "-mp", std::to_string(siptest::FreePortRange(2)), "-nostdin", "-max_socket", "4096"},
      dir.path() + "/sipp-uas.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string host = "127.0.0.1:" + std::to_string(sippPort);

  pj::Endpoint ep;
  ep.libCreate();
  pj::EpConfig cfg;
  cfg.logConfig.level = 0;
  cfg.uaConfig.maxCalls = static_cast<unsigned>(atOnce + 8);
  ep.libInit(cfg);
  ep.libStart();
  pj::TransportConfig tc;
  tc.boundAddress = "127.0.0.1";
  tc.port = siptest::FreePort();
  ep.transportCreate(PJSIP_TRANSPORT_UDP, tc);
  pj::Account acc;
  pj::AccountConfig ac;
  ac.idUri = "sip:bench@127.0.0.1";
  acc.create(ac);
  const std::string target = "sip:service@" + host;

  std::printf("%d s per step, at most %d calls at once; answerer: sipp -sn uas on %s\n", seconds,
              atOnce, host.c_str());
  std::printf("%6s | %-52s | %-32s\n", "rate", "ours: reached/s fail setup mean/max ms cpu/call",
              "sipp uac: reached/s fail cpu/call");
  const int rates[] = {25,  50,  100, 150,  200,  300,  400,  500,
                       600, 700, 800, 1000, 1200, 1500, 2000, 3000};
  int bestOurs = 0, bestSipp = 0;
  bool oursDone = false, sippDone = false;
  for (int rate : rates) {
    if (oursDone && sippDone) break;
    char oursText[80] = "-", sippText[64] = "-";
    if (!oursDone) {
      const StepResult r = RunOurs(acc, target, rate, seconds, atOnce);
      std::snprintf(oursText, sizeof oursText, "%8.1f %4d %8.2f / %7.2f %6.3f ms %s", r.reached,
                    r.failed, r.setupMeanMs, r.setupMaxMs, r.cpuPerCallMs,
                    r.passed ? "ok" : "STOP");
      if (r.passed) bestOurs = rate;
      oursDone = !r.passed;
    }
    if (!sippDone) {
      const StepResult r = RunSipp(host, rate, seconds, atOnce, dir.path());
      std::snprintf(sippText, sizeof sippText, "%8.1f %4s %6.3f ms %s", r.reached,
                    std::to_string(r.failed).c_str(), r.cpuPerCallMs, r.passed ? "ok" : "STOP");
      if (r.passed) bestSipp = rate;
      sippDone = !r.passed;
    }
    std::printf("%6d | %-52s | %-32s\n", rate, oursText, sippText);
    std::fflush(stdout);
  }
  std::printf("highest rate without a failed call: ours %d calls/s, sipp's caller %d calls/s\n",
              bestOurs, bestSipp);

  ep.hangupAllCalls();
  ep.libDestroy();
  return 0;
}
