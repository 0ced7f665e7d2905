#pragma once
// A recogniser for tests: returns the texts it was given, in order, and records every call.
// Stands in for the real engines (whose model weights are not available here) in the paths
// after transcription.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "voxtrel/asr_engine.h"

namespace voxtrel {

class ScriptedAsr : public IAsrEngine {
 public:
  struct Call {
    size_t samples = 0;
    int64_t startMs = 0;
    int64_t endMs = 0;
    std::string language;
  };

  explicit ScriptedAsr(std::string name = "scripted") : name_(std::move(name)) {}

  // Queues one answer. `ok` false makes that transcription fail.
  void Push(std::string text, float noSpeechProb = 0.0f, int64_t elapsedMs = 0, bool ok = true) {
    std::lock_guard<std::mutex> hold(lock_);
    answers_.push_back({{std::move(text), noSpeechProb, elapsedMs}, ok});
  }
  // When the script is used up: fail (default) or answer with an empty text.
  void SetFailWhenEmpty(bool fail) {
    std::lock_guard<std::mutex> hold(lock_);
    failWhenEmpty_ = fail;
  }

  using IAsrEngine::Transcribe;
  bool Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                  const std::string& language, AsrResult& result) override {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back({samples.size(), startMs, endMs, language});
    if (answers_.empty()) {
      result = AsrResult{};
      if (!failWhenEmpty_) result.noSpeechProb = 1.0f;
      return !failWhenEmpty_;
    }
    Answer answer = answers_.front();
    answers_.pop_front();
    result = answer.result;
    return answer.ok;
  }
  bool Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                  AsrResult& result) override {
    return Transcribe(samples, startMs, endMs, std::string(), result);
  }
  std::string Name() const override { return name_; }

  std::vector<Call> Calls() const {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
  }

 private:
  struct Answer {
    AsrResult result;
    bool ok = true;
  };
  std::string name_;
  mutable std::mutex lock_;
  std::deque<Answer> answers_;
  std::vector<Call> calls_;
  bool failWhenEmpty_ = true;
};

}  // namespace voxtrel
