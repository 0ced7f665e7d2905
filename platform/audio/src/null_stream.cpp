// The null device: a stream that keeps real time without hardware.
#include "null_stream.h"

#include <pthread.h>

#include <chrono>
#include <cstring>

namespace platform::audio {

NullStream::NullStream(StreamConfig config) : config_(std::move(config)) {
  buffer_.resize(static_cast<size_t>(config_.periodFrames) * config_.format.BytesPerFrame());
}

NullStream::~NullStream() {
  Stop();
}

bool NullStream::Start() {
  if (running_) return true;
  stop_ = false;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void NullStream::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

void NullStream::Run() {
  pthread_setname_np(pthread_self(), "AudioDevice");
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(static_cast<int64_t>(config_.periodFrames) *
                                               1000000000LL / config_.format.sampleRate);
  auto next = clock::now();
  const uint8_t silence = config_.format.bitsPerSample == 8 ? 0x80 : 0;
  while (!stop_) {
    if (config_.direction == Direction::Capture)
      std::memset(buffer_.data(), silence, buffer_.size());
    if (config_.onPeriod) config_.onPeriod(buffer_.data(), buffer_.size());
    frames_ += config_.periodFrames;
    next += period;
    const auto now = clock::now();
    // After a long stall, keep the period grid but do not try to catch up in a burst.
    if (next < now - period * 4) next = now;
    std::this_thread::sleep_until(next);
  }
}

ManualNullStream::ManualNullStream(StreamConfig config) : config_(std::move(config)) {
  buffer_.resize(static_cast<size_t>(config_.periodFrames) * config_.format.BytesPerFrame());
}

bool ManualNullStream::Start() {
  running_ = true;
  return true;
}

void ManualNullStream::Stop() {
  running_ = false;
}

void ManualNullStream::RunPeriods(int n) {
  const uint8_t silence = config_.format.bitsPerSample == 8 ? 0x80 : 0;
  for (int i = 0; i < n && running_; ++i) {
    if (config_.direction == Direction::Capture)
      std::memset(buffer_.data(), silence, buffer_.size());
    if (config_.onPeriod) config_.onPeriod(buffer_.data(), buffer_.size());
    frames_ += config_.periodFrames;
  }
}

}  // namespace platform::audio
