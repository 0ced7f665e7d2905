// The null device: a stream that keeps real time without hardware.
#include "null_stream.h"

#include <pthread.h>

#include <cstring>

#include "period_pacer.h"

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
  started_ = std::chrono::steady_clock::now();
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
  // No hardware: the pacer is the clock, and each period goes when its time has come. A capture
  // makes up for the periods a busy machine kept the thread from; a playback makes up for four
  // at most, what a sound card's buffer would hold.
  PeriodPacer pacer(config_.format.sampleRate, config_.direction, 0,
                    static_cast<uint64_t>(config_.periodFrames) * 4,
                    PeriodPacer::Device::NeverBlocks);
  pacer.Start(started_);
  const uint8_t silence = config_.format.bitsPerSample == 8 ? 0x80 : 0;
  while (!stop_) {
    if (config_.direction == Direction::Capture)
      std::memset(buffer_.data(), silence, buffer_.size());
    if (config_.onPeriod) config_.onPeriod(buffer_.data(), buffer_.size());
    frames_ += config_.periodFrames;
    std::this_thread::sleep_until(pacer.After(config_.periodFrames, PeriodPacer::Clock::now()));
  }
  // A capture that a stall kept behind hands over the rest of the time it ran.
  if (config_.direction != Direction::Capture) return;
  for (uint64_t owed = pacer.Owed(PeriodPacer::Clock::now()) / config_.periodFrames; owed > 0;
       --owed) {
    std::memset(buffer_.data(), silence, buffer_.size());
    if (config_.onPeriod) config_.onPeriod(buffer_.data(), buffer_.size());
    frames_ += config_.periodFrames;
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
