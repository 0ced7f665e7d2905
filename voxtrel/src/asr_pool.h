#pragma once
// The process-wide pool of recognition engines that every call session shares.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "voxtrel/asr_engine.h"

namespace voxtrel {

class AsrPool : public IAsrEngine {
 public:
  explicit AsrPool(std::vector<std::shared_ptr<IAsrEngine>> engines);

  // Round robin over the engines: takes the first one that is free without waiting;
  // when all are busy, waits for the engine the counter picks. One transcription per
  // engine at a time.
  using IAsrEngine::Transcribe;
  bool Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                  const std::string& language, AsrResult& result) override;
  // Empty language (the engines' default).
  bool Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                  AsrResult& result) override;
  std::string Name() const override { return "asr-pool"; }

  size_t Size() const { return workers_.size(); }
  uint32_t Counter() const { return counter_.load(); }

 private:
  struct Worker {
    std::shared_ptr<IAsrEngine> engine;
    std::mutex lock;
  };
  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<uint32_t> counter_{0};
};

}  // namespace voxtrel
