// sip_media_load_bench [calls=200] [seconds=60] [clock rate=16000]
//
// Places `calls` concurrent calls to a sipp UAS on loopback that echoes RTP (G.711 u-law), gives
// each call a memory-capture port (800-byte frames, as the dialer's detection reads them) and a
// WAV recorder, plays one shared tone into every call, then measures for `seconds`:
// CPU per call (whole process and per thread), clock ticks done/late, capture frames
// expected/delivered, RTP packets lost (sequence gaps), discarded, reordered and duplicated,
// and memory per call.
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "call_core.h"
#include "endpoint_impl.h"
#include "pjsua2.hpp"
#include "siptest/peers.h"

namespace {

// User plus system time of the whole process, threads that have already ended included. The sipp
// answerer is a separate process and does not count. Only the difference between two readings is
// used.
double ProcessCpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
         (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// CPU seconds per thread name, from /proc/self/task.
std::map<std::string, double> ThreadCpu() {
  // Threads with the same name are added together under one entry. The values run from each
  // thread's start, so the caller subtracts an earlier snapshot.
  std::map<std::string, double> out;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  DIR* d = opendir("/proc/self/task");
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream f(std::string("/proc/self/task/") + e->d_name + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The name stands in parentheses and may itself hold spaces or a ')', so the end is searched
    // from the back.
    auto open = stat.find('('), close = stat.rfind(')');
    // A thread that ended after readdir listed it leaves an empty text here and is skipped.
    if (open == std::string::npos || close == std::string::npos) continue;
    std::string name = stat.substr(open + 1, close - open - 1);
    // Skipping ") " puts the stream at field 3 of the stat line, the state letter, which is why
    // the loop counts from 3. Fields 14 and 15 are the user and system time in clock ticks.
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stod(field);
      if (i == 15) stime = std::stod(field);
    }
    out[name] += (utime + stime) / tick;
  }
  closedir(d);
  return out;
}

// Resident memory from the second number in statm, which counts pages: 1000 pages of 4096 bytes
// give 4000 kB. 0 when the file cannot be read.
long RssKb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, rss = 0;
  f >> pages >> rss;
  return rss * sysconf(_SC_PAGESIZE) / 1024;
}

// Raised by the call callbacks and read by main, hence atomic. Neither count ever goes down: a
// call that was answered and later ended stands in both.
struct Counter {
  std::atomic<int> confirmed{0}, ended{0};
};

// Stays up after the answer until main hangs up all calls. It keeps a reference to the counter,
// which therefore has to outlive it.
class BenchCall : public pj::Call {
 public:
  BenchCall(pj::Account& acc, Counter& c) : pj::Call(acc), c_(c) {}
  void onCallState(pj::OnCallStateParam&) override {
    auto st = getInfo().state;
    if (st == PJSIP_INV_STATE_CONFIRMED) ++c_.confirmed;
    if (st == PJSIP_INV_STATE_DISCONNECTED) ++c_.ended;
  }

 private:
  Counter& c_;
};

// The per-call capture the dialer installs: an 800-byte frame and a callback per full frame.
struct Capture {
  // 400 samples of 2 bytes are the 800 bytes given to the capture port. The port writes straight
  // into this storage, so the vector must not be resized while the port exists.
  std::vector<std::int16_t> frame = std::vector<std::int16_t>(400);
  pjmedia_port* port = nullptr;
  int slot = -1;
  std::atomic<std::uint64_t> frames{0};
  std::atomic<std::int64_t> energy{0};
  // Runs once per full buffer, with the Capture registered in main as `user`. The samples must be
  // used before returning, as the next frame goes into the same buffer.
  static pj_status_t OnFrame(pjmedia_port*, void* user) {
    auto* self = static_cast<Capture*>(user);
    std::int64_t sum = 0;
    // Summed in a local first, so the shared atomic is touched once per frame and not 400 times.
    for (auto s : self->frame)
      sum += std::abs(static_cast<int>(s));  // stands in for light analysis
    self->energy += sum;
    ++self->frames;
    return PJ_SUCCESS;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::atoi(argv[1]) : 200;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  const unsigned rate = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 16000;

  siptest::TempDir dir("mediabench");
  const std::uint16_t sippPort = siptest::FreePort();
  const std::uint16_t mediaPort = siptest::FreePortRange(2);
  siptest::Process sipp(
      {"sipp", "-sn", "uas", "-i", "127.0.0.1", "-p", std::to_string(sippPort), "-mi", "127.0.0.1",
       "-mp", std::to_string(mediaPort), "-rtp_echo", "-nostdin", "-max_socket", "4096"},
      dir.path() + "/sipp.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // First of three memory readings: before the library, after its start, and with the calls
  // running. The differences give the library's share and the share per call.
  const long rssStart = RssKb();
  pj::Endpoint ep;
  ep.libCreate();
  pj::EpConfig cfg;
  cfg.logConfig.level = 0;
  cfg.uaConfig.maxCalls = static_cast<unsigned>(calls + 8);
  // The same rate sizes the tone and the capture ports below, so the three have to stay equal.
  cfg.medConfig.clockRate = rate;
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

  const long rssLib = RssKb();
  Counter counter;
  std::vector<std::unique_ptr<BenchCall>> list;
  const std::string target = "sip:service@127.0.0.1:" + std::to_string(sippPort);
  for (int i = 0; i < calls; ++i) {
    list.push_back(std::make_unique<BenchCall>(acc, counter));
    list.back()->makeCall(target, pj::CallOpParam(true));
    std::this_thread::sleep_for(std::chrono::milliseconds(25));  // 40 call attempts per second
  }
  // After 30 seconds the run goes on with whatever calls have media by then.
  siptest::WaitFor([&] { return counter.confirmed + counter.ended >= calls; }, 30000);
  std::printf("calls confirmed: %d of %d (ended early: %d)\n", counter.confirmed.load(), calls,
              counter.ended.load());

  // The dialer's per-call media: device <-> call, call -> capture, call -> recorder, message ->
  // call.
  std::vector<std::int16_t> tone(rate);
  // One second of 440 Hz holds 440 whole periods, so its end meets its start without a jump.
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 440.0 * i / rate));
  pj::PcmSourceMedia message;
  message.create(tone, true);
  auto& device = ep.audDevManager().getPlaybackDevMedia();
  pj_caching_pool cp;
  pj_caching_pool_init(&cp, &pj_pool_factory_default_policy, 12288);
  std::vector<std::unique_ptr<Capture>> captures;
  std::vector<std::unique_ptr<pj::AudioMediaRecorder>> recorders;
  std::vector<pj_pool_t*> pools;
  int withMedia = 0;
  for (int i = 0; i < calls; ++i) {
    // A call without media gets no ports, so positions in captures, recorders and pools need not
    // match those in list.
    if (!list[i]->hasMedia()) continue;
    ++withMedia;
    pj::AudioMedia audio = list[i]->getAudioMedia(-1);
    audio.startTransmit(device);
    device.startTransmit(audio);
    message.startTransmit(audio);
    auto rec = std::make_unique<pj::AudioMediaRecorder>();
    rec->createRecorder(dir.path() + "/call" + std::to_string(i) + ".wav");
    audio.startTransmit(*rec);
    recorders.push_back(std::move(rec));
    auto cap = std::make_unique<Capture>();
    pj_pool_t* pool = pj_pool_create(&cp.factory, "capaudio", 800, 800, nullptr);
    pools.push_back(pool);
    // The port takes 20 ms at a time (320 samples at 16000 Hz) while the buffer holds 400, so five
    // port frames fill four buffers.
    pjmedia_mem_capture_create(pool, cap->frame.data(), 800, rate, 1, rate / 50, 16, 0, &cap->port);
    // The raw pointer stays good when `cap` moves into the vector below, because the Capture
    // itself does not move.
    pjmedia_mem_capture_set_eof_cb(cap->port, cap.get(), &Capture::OnFrame);
    pjsua_conf_add_port(pool, cap->port, &cap->slot);
    pjsua_conf_connect(audio.getPortId(), cap->slot);
    captures.push_back(std::move(cap));
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));  // settle

  auto& lib = pj::Lib();
  auto rxStats = [&] {
    pj::RtcpStreamStat sum;
    // The call table is walked on the library's own thread, not on this one.
    lib.thread.Call([&] {
      for (auto& [id, core] : lib.calls) {
        if (!core->Media()) continue;
        const auto rx = core->StreamStats().rtcp.rxStat;
        sum.pkt += rx.pkt;
        sum.loss += rx.loss;
        sum.discard += rx.discard;
        sum.reorder += rx.reorder;
        sum.dup += rx.dup;
      }
    });
    return sum;
  };
  const long rssCalls = RssKb();
  // The counters have been running since set-up, so each is read before and after the measured
  // time and only the difference is reported.
  const auto bridge0 = lib.bridge->Stats();
  const auto rx0 = rxStats();
  const auto threads0 = ThreadCpu();
  const double cpu0 = ProcessCpuSeconds();
  std::uint64_t frames0 = 0;
  for (auto& c : captures) frames0 += c->frames;
  const auto wall0 = std::chrono::steady_clock::now();

  std::this_thread::sleep_for(std::chrono::seconds(seconds));

  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = ProcessCpuSeconds() - cpu0;
  const auto threads1 = ThreadCpu();
  const auto bridge1 = lib.bridge->Stats();
  const auto rx1 = rxStats();
  std::uint64_t frames1 = 0;
  for (auto& c : captures) frames1 += c->frames;

  // Keeps the per-call divisions below from dividing by zero when no call has media.
  const int n = std::max(withMedia, 1);
  std::printf("calls with media: %d, clock rate %u Hz, measured %.1f s\n", withMedia, rate, wall);
  std::printf("process CPU: %.2f s = %.1f %% of one core = %.3f %% of a core per call\n", cpu,
              100 * cpu / wall, 100 * cpu / wall / n);
  for (const auto& [name, t1] : threads1) {
    // A thread that first appears in the second snapshot counts from zero.
    double d = t1 - (threads0.count(name) ? threads0.at(name) : 0.0);
    if (d > 0.01)
      std::printf("  thread %-16s %.2f s (%.1f %% of a core)\n", name.c_str(), d, 100 * d / wall);
  }
  const double ticks = static_cast<double>(bridge1.ticks - bridge0.ticks);
  // 50 ticks a second are expected, 3000 in 60 seconds. The longest tick comes from the second
  // snapshot alone, as a maximum cannot be subtracted.
  std::printf(
      "clock: %.0f ticks (%.0f expected), %llu late, busy %.1f %% of the clock thread, longest "
      "tick %.2f ms, "
      "mean tick %.3f ms\n",
      ticks, wall * 50, static_cast<unsigned long long>(bridge1.lateTicks - bridge0.lateTicks),
      100.0 * (bridge1.busyNanos - bridge0.busyNanos) / 1e9 / wall, bridge1.maxTickNanos / 1e6,
      (bridge1.busyNanos - bridge0.busyNanos) / 1e6 / std::max(ticks, 1.0));
  // One frame per 400 samples: 60 s at 16000 Hz with 200 calls makes 480000.
  const double expectedFrames = wall * rate / 400.0 * n;
  std::printf("capture frames: %llu delivered, %.0f expected (%.2f %%)\n",
              static_cast<unsigned long long>(frames1 - frames0), expectedFrames,
              100.0 * static_cast<double>(frames1 - frames0) / expectedFrames);
  const unsigned received = rx1.pkt - rx0.pkt, lost = rx1.loss - rx0.loss;
  std::printf(
      "RTP received: %u packets (%.0f expected); lost %u (%.2f %%), discarded %u, reordered %u, "
      "duplicated %u\n",
      received, wall * 50 * n, lost, 100.0 * lost / std::max(1u, received + lost),
      rx1.discard - rx0.discard, rx1.reorder - rx0.reorder, rx1.dup - rx0.dup);
  std::printf("memory: library %ld kB, per call %.0f kB (RSS with %d calls %ld kB)\n",
              rssLib - rssStart, static_cast<double>(rssCalls - rssLib) / n, withMedia, rssCalls);

  // Each port leaves the bridge and is destroyed first, since it writes into its Capture and lives
  // in a pool released next.
  for (auto& c : captures) {
    pjsua_conf_remove_port(c->slot);
    pjmedia_port_destroy(c->port);
  }
  for (auto* p : pools) pj_pool_release(p);
  recorders.clear();
  ep.hangupAllCalls();
  // Waits up to 10 seconds for the hang-ups to be reported, so that the calls are destroyed after
  // their last state change and before the library goes.
  siptest::WaitFor([&] { return counter.ended >= counter.confirmed; }, 10000);
  list.clear();
  ep.libDestroy();
  return 0;
}
