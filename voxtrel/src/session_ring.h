#pragma once
// The audio queue of one session: single producer (the host's thread in vx_feed), single
// consumer (the session's worker). Each count is written by one side only and published
// after the samples it covers, so neither side takes a lock or allocates.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace voxtrel {

class SessionRing {
 public:
  static constexpr uint32_t kCapacity = 131072;
  static constexpr uint32_t kMask = kCapacity - 1;

  // Left uninitialised: only samples already written are ever read, and zeroing 256 KiB per call
  // cost more than the call's whole analysis.
  SessionRing() : samples_(new int16_t[kCapacity]) {}
  SessionRing(const SessionRing&) = delete;
  SessionRing& operator=(const SessionRing&) = delete;

  // Producer: copies as many samples as fit; the rest is dropped. Returns the number kept.
  uint32_t Write(const int16_t* samples, uint32_t count) {
    const uint32_t write = writeCount_.load(std::memory_order_relaxed);
    const uint32_t room = readCount_.load(std::memory_order_acquire) - write + kCapacity;
    const uint32_t n = count < room ? count : room;
    for (uint32_t i = 0; i < n; ++i) samples_[(write + i) & kMask] = samples[i];
    writeCount_.store(write + n, std::memory_order_release);
    return n;
  }

  // Consumer: takes up to `max` samples into `out`. Returns the number taken.
  uint32_t Read(int16_t* out, uint32_t max) {
    const uint32_t read = readCount_.load(std::memory_order_relaxed);
    const uint32_t available = writeCount_.load(std::memory_order_acquire) - read;
    const uint32_t n = available < max ? available : max;
    for (uint32_t i = 0; i < n; ++i) out[i] = samples_[(read + i) & kMask];
    readCount_.store(read + n, std::memory_order_release);
    return n;
  }

  uint32_t Queued() const {
    return writeCount_.load(std::memory_order_acquire) - readCount_.load(std::memory_order_acquire);
  }

 private:
  std::unique_ptr<int16_t[]> samples_;
  std::atomic<uint32_t> writeCount_{0};
  std::atomic<uint32_t> readCount_{0};
};

}  // namespace voxtrel
