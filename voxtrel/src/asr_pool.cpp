/*
 * Shares a fixed set of recognisers between concurrent callers by pairing each with a mutex held
 * for the whole transcription. A request first makes as many non-blocking attempts as there are
 * engines, then blocks on one picked by the shared counter.
 */
#include "asr_pool.h"

namespace voxtrel {

AsrPool::AsrPool(std::vector<std::shared_ptr<IAsrEngine>> engines) {
  workers_.reserve(engines.size());
  for (auto& engine : engines) {
    // Each worker is allocated separately because its mutex cannot be moved when the vector is
    // filled.
    auto worker = std::make_unique<Worker>();
    worker->engine = std::move(engine);
    workers_.push_back(std::move(worker));
  }
}

bool AsrPool::Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                         const std::string& language, AsrResult& result) {
  const size_t n = workers_.size();
  // An empty pool fails here, before the modulo below would divide by zero.
  if (n == 0) return false;
  for (size_t i = 0; i < n; ++i) {
    Worker& worker = *workers_[(counter_.fetch_add(1) + i) % n];
    std::unique_lock<std::mutex> hold(worker.lock, std::try_to_lock);
    if (hold.owns_lock())
      return worker.engine->Transcribe(samples, startMs, endMs, language, result);
  }
  // Every engine busy: wait for the one the counter picks, even if another frees first.
  Worker& worker = *workers_[counter_.fetch_add(1) % n];
  std::lock_guard<std::mutex> hold(worker.lock);
  return worker.engine->Transcribe(samples, startMs, endMs, language, result);
}

bool AsrPool::Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                         AsrResult& result) {
  return Transcribe(samples, startMs, endMs, std::string(), result);
}

}  // namespace voxtrel
