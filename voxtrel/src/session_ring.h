#pragma once
// The audio queue of one session: single producer (the host's thread in vx_feed), single
// consumer (the session's worker). Each count is written by one side only and published
// after the samples it covers, so neither side takes a lock.
//
// The samples live in a chain of small blocks rather than one array of the whole capacity: the
// worker keeps up with a call fed in real time, so two blocks go round and round (an emptied one
// is handed back to the producer) and a call touches a few kilobytes of memory instead of the
// whole capacity's 256 KiB, each new page of which costs a page fault. A block is allocated only
// when audio piles up. What fits is the same as in one array: at most kCapacity samples queued.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace voxtrel {

class SessionRing {
 public:
  static constexpr uint32_t kCapacity = 131072;

  SessionRing() : head_(new Block), tail_(head_) {}
  SessionRing(const SessionRing&) = delete;
  SessionRing& operator=(const SessionRing&) = delete;
  ~SessionRing() {
    for (Block* b = head_; b != nullptr;) {
      Block* next = b->next.load(std::memory_order_relaxed);
      delete b;
      b = next;
    }
    const uint32_t in = spareIn_.load(std::memory_order_relaxed);
    for (uint32_t i = spareOut_.load(std::memory_order_relaxed); i != in; ++i)
      delete spares_[i % kSpares];
  }

  // Producer: copies as many samples as fit; the rest is dropped. Returns the number kept.
  uint32_t Write(const int16_t* samples, uint32_t count) {
    const uint32_t write = writeCount_.load(std::memory_order_relaxed);
    const uint32_t room = readCount_.load(std::memory_order_acquire) - write + kCapacity;
    const uint32_t n = count < room ? count : room;
    for (uint32_t done = 0; done < n;) {
      if (tailUsed_ == kBlockSamples) {
        Block* block = TakeSpare();
        tail_->next.store(block, std::memory_order_release);
        tail_ = block;
        tailUsed_ = 0;
      }
      const uint32_t take = std::min(n - done, kBlockSamples - tailUsed_);
      std::memcpy(tail_->samples + tailUsed_, samples + done, take * sizeof(int16_t));
      tailUsed_ += take;
      done += take;
    }
    writeCount_.store(write + n, std::memory_order_release);
    return n;
  }

  // Consumer: takes up to `max` samples into `out`. Returns the number taken.
  uint32_t Read(int16_t* out, uint32_t max) {
    const uint32_t read = readCount_.load(std::memory_order_relaxed);
    const uint32_t available = writeCount_.load(std::memory_order_acquire) - read;
    const uint32_t n = available < max ? available : max;
    for (uint32_t done = 0; done < n;) {
      if (headUsed_ == kBlockSamples) {
        // More samples are published than this block holds, so the producer has linked the
        // next block before writing them.
        Block* next = head_->next.load(std::memory_order_acquire);
        GiveBack(head_);
        head_ = next;
        headUsed_ = 0;
      }
      const uint32_t take = std::min(n - done, kBlockSamples - headUsed_);
      std::memcpy(out + done, head_->samples + headUsed_, take * sizeof(int16_t));
      headUsed_ += take;
      done += take;
    }
    readCount_.store(read + n, std::memory_order_release);
    return n;
  }

  uint32_t Queued() const {
    return writeCount_.load(std::memory_order_acquire) - readCount_.load(std::memory_order_acquire);
  }

 private:
  static constexpr uint32_t kBlockSamples = 4096;
  static constexpr uint32_t kSpares = 4;

  struct Block {
    // Left uninitialised: only samples already written are ever read.
    int16_t samples[kBlockSamples];
    std::atomic<Block*> next{nullptr};
  };

  // Producer: an emptied block the consumer handed back, else a new one.
  Block* TakeSpare() {
    const uint32_t out = spareOut_.load(std::memory_order_relaxed);
    if (spareIn_.load(std::memory_order_acquire) == out) return new Block;
    Block* block = spares_[out % kSpares];
    spareOut_.store(out + 1, std::memory_order_release);
    block->next.store(nullptr, std::memory_order_relaxed);
    return block;
  }

  // Consumer: hands an emptied block back to the producer (or frees it when enough wait).
  void GiveBack(Block* block) {
    const uint32_t in = spareIn_.load(std::memory_order_relaxed);
    if (in - spareOut_.load(std::memory_order_acquire) == kSpares) {
      delete block;
      return;
    }
    spares_[in % kSpares] = block;
    spareIn_.store(in + 1, std::memory_order_release);
  }

  // Consumer side.
  Block* head_;
  uint32_t headUsed_ = 0;  // samples of head_ already read
  // Producer side.
  Block* tail_;
  uint32_t tailUsed_ = 0;  // samples of tail_ already written
  std::atomic<uint32_t> writeCount_{0};
  std::atomic<uint32_t> readCount_{0};
  // Emptied blocks on their way back from the consumer to the producer.
  Block* spares_[kSpares] = {};
  std::atomic<uint32_t> spareIn_{0};
  std::atomic<uint32_t> spareOut_{0};
};

}  // namespace voxtrel
