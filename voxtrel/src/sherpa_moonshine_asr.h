#pragma once
// Moonshine models through the sherpa-onnx C library and ONNX Runtime, both bound at run
// time from a configured folder, the program folder or the system's library search.
#include <memory>
#include <string>

#include "voxtrel/asr_engine.h"

namespace voxtrel {

struct SherpaApi;

class SherpaMoonshineAsr : public IAsrEngine {
 public:
  SherpaMoonshineAsr();
  ~SherpaMoonshineAsr() override;
  SherpaMoonshineAsr(const SherpaMoonshineAsr&) = delete;
  SherpaMoonshineAsr& operator=(const SherpaMoonshineAsr&) = delete;

  // Folder searched first for libonnxruntime.so and libsherpa-onnx-c-api.so.
  void SetLibraryFolder(std::string folder) { libraryFolder_ = std::move(folder); }

  // Binds the library (first time), picks the model files of `folder` and creates the
  // recogniser. threads < 1 means 4. False with LastError() on any failure.
  bool Load(const std::string& folder, int threads);

  using IAsrEngine::Transcribe;
  // The language is ignored: Moonshine models are single-language.
  bool Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                  const std::string& language, AsrResult& result) override;
  bool Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                  AsrResult& result) override;
  std::string Name() const override { return "sherpa-moonshine-v2"; }

  const std::string& LastError() const { return error_; }
  bool HasRecognizer() const { return recognizer_ != nullptr; }
  const std::string& ModelFolder() const { return folder_; }
  int Threads() const { return threads_; }

 private:
  bool Decode(std::span<const float> samples, AsrResult& result);

  std::string libraryFolder_;
  std::unique_ptr<SherpaApi> api_;  // bound on the first load, never unloaded
  const void* recognizer_ = nullptr;
  std::string folder_;
  int threads_ = 4;
  std::string error_;
};

}  // namespace voxtrel
