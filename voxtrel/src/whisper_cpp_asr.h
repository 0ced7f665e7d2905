#pragma once
// Whisper models through whisper.cpp, bound at run time (libwhisper.so.1 from the program
// folder or the system). One shared context per process, one inference state per engine.
#include <memory>
#include <string>

#include "voxtrel/asr_engine.h"

namespace voxtrel {

struct WhisperApi;

// One whisper.cpp context loaded without a state, shared by every WhisperCppAsr.
class WhisperModel {
 public:
  WhisperModel() = default;
  ~WhisperModel();
  WhisperModel(const WhisperModel&) = delete;
  WhisperModel& operator=(const WhisperModel&) = delete;

  // Frees any context held, then loads `path` on the CPU. `libraryFolder` (optional) is
  // searched for the whisper.cpp library before the program folder and the system.
  bool Load(const std::string& path, const std::string& libraryFolder = {});
  bool HasContext() const { return context_ != nullptr; }
  const std::string& LastError() const { return error_; }

 private:
  friend class WhisperCppAsr;
  const WhisperApi* api_ = nullptr;
  void* context_ = nullptr;
  std::string error_;
};

class WhisperCppAsr : public IAsrEngine {
 public:
  WhisperCppAsr() = default;
  ~WhisperCppAsr() override;
  WhisperCppAsr(const WhisperCppAsr&) = delete;
  WhisperCppAsr& operator=(const WhisperCppAsr&) = delete;

  // False when the model holds no context; otherwise creates this engine's state.
  // threads <= 0 means 4.
  bool Setup(std::shared_ptr<WhisperModel> model, int threads);

  using IAsrEngine::Transcribe;
  bool Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                  const std::string& language, AsrResult& result) override;
  bool Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                  AsrResult& result) override;
  std::string Name() const override { return "whisper.cpp"; }

  int Threads() const { return threads_; }

 private:
  void FreeState();

  std::shared_ptr<WhisperModel> model_;
  void* state_ = nullptr;
  int threads_ = 4;
  std::string defaultLanguage_ = "en";
};

}  // namespace voxtrel
