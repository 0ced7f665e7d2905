#include "audio_bridge.h"

#include <algorithm>
#include <chrono>

namespace pj::detail {

AudioBridge::AudioBridge() = default;

AudioBridge::~AudioBridge() { Stop(); }

void AudioBridge::Start() {
  std::lock_guard<std::mutex> lock(runMutex_);
  if (running_) return;
  running_ = true;
  clock_ = std::thread([this] { ClockMain(); });
}

void AudioBridge::Stop() {
  {
    std::lock_guard<std::mutex> lock(runMutex_);
    if (!running_) return;
    running_ = false;
  }
  runCv_.notify_all();
  if (clock_.joinable()) clock_.join();
}

void AudioBridge::ClockMain() {
  // The media clock thread: one tick per 20 ms on an absolute schedule, so ticks do not drift.
  auto next = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(runMutex_);
  while (running_) {
    next += std::chrono::milliseconds(20);
    if (runCv_.wait_until(lock, next, [this] { return !running_; })) break;
    lock.unlock();
    Tick();
    lock.lock();
    auto now = std::chrono::steady_clock::now();
    if (now - next > std::chrono::milliseconds(200)) next = now;  // after a stall, do not race
  }
}

int AudioBridge::AddPort(std::shared_ptr<AudioPort> port, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].port) {
      slots_[i] = Slot{std::move(port), name, {}};
      return static_cast<int>(i);
    }
  }
  slots_.push_back(Slot{std::move(port), name, {}});
  frames_.emplace_back(kSamplesPerFrame);
  produced_.push_back(0);
  return static_cast<int>(slots_.size() - 1);
}

void AudioBridge::RemovePort(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (id < 0 || id >= static_cast<int>(slots_.size())) return;
  slots_[id] = Slot{};
  for (auto& slot : slots_) std::erase(slot.sinks, id);
}

bool AudioBridge::Connect(int source, int sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = static_cast<int>(slots_.size());
  if (source < 0 || sink < 0 || source >= n || sink >= n) return false;
  if (!slots_[source].port || !slots_[sink].port) return false;
  auto& sinks = slots_[source].sinks;
  if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) sinks.push_back(sink);
  return true;
}

bool AudioBridge::Disconnect(int source, int sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (source < 0 || source >= static_cast<int>(slots_.size()) || !slots_[source].port) return false;
  std::erase(slots_[source].sinks, sink);
  return true;
}

bool AudioBridge::GetInfo(int id, ConfPortInfo& info) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (id < 0 || id >= static_cast<int>(slots_.size()) || !slots_[id].port) return false;
  info = ConfPortInfo{};
  info.portId = id;
  info.name = slots_[id].name;
  info.format.clockRate = kClockRate;
  info.listeners.assign(slots_[id].sinks.begin(), slots_[id].sinks.end());
  return true;
}

void AudioBridge::Tick() {
  std::lock_guard<std::mutex> lock(mutex_);
  const size_t n = slots_.size();
  std::vector<char> listens(n, 0);
  for (size_t i = 0; i < n; ++i) {
    produced_[i] = 0;
    if (!slots_[i].port) continue;
    for (int s : slots_[i].sinks) listens[s] = 1;
  }
  for (size_t i = 0; i < n; ++i) {
    auto& slot = slots_[i];
    // Calls are always read so their receive queue never grows stale.
    if (!slot.port || (slot.sinks.empty() && !slot.port->wantsEveryFrame())) continue;
    produced_[i] = slot.port->getFrame(frames_[i].data(), kSamplesPerFrame) ? 1 : 0;
  }
  mix_.assign(kSamplesPerFrame, 0);
  std::vector<std::int16_t> out(kSamplesPerFrame);
  for (size_t sink = 0; sink < n; ++sink) {
    auto& port = slots_[sink].port;
    if (!port || (!listens[sink] && !port->wantsEveryFrame())) continue;
    std::fill(mix_.begin(), mix_.end(), 0);
    for (size_t src = 0; src < n; ++src) {
      if (!produced_[src] || !slots_[src].port) continue;
      const auto& sinks = slots_[src].sinks;
      if (std::find(sinks.begin(), sinks.end(), static_cast<int>(sink)) == sinks.end()) continue;
      for (unsigned k = 0; k < kSamplesPerFrame; ++k) mix_[k] += frames_[src][k];
    }
    for (unsigned k = 0; k < kSamplesPerFrame; ++k)
      out[k] = static_cast<std::int16_t>(std::clamp<std::int32_t>(mix_[k], -32768, 32767));
    port->putFrame(out.data(), kSamplesPerFrame);
  }
}

}  // namespace pj::detail
