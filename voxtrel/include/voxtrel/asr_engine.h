#pragma once
// The one interface behind which every speech recogniser (and the engine pool) sits; a host
// gives a CallEngine (voxtrel/call_engine.h) a recogniser of its own through it.
#include <cstdint>
#include <span>
#include <string>

namespace voxtrel {

struct AsrResult {
  std::string text;           // UTF-8, as the recogniser returned it
  float noSpeechProb = 0.0f;  // 0..1; 1.0 when the recogniser returned no text at all
  int64_t elapsedMs = 0;      // wall-clock time of the transcription
};

class IAsrEngine {
 public:
  virtual ~IAsrEngine() = default;

  // Transcribes 16 kHz mono float samples. startMs/endMs are the batch's audio times,
  // passed through for the caller's benefit. `language` is a code such as "en" (empty:
  // the engine's default). Fills `result`; false on failure.
  virtual bool Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                          const std::string& language, AsrResult& result) = 0;
  // The same with the engine's own default language.
  virtual bool Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                          AsrResult& result) = 0;
  // "whisper.cpp", "sherpa-moonshine-v2" or "asr-pool".
  virtual std::string Name() const = 0;
};

}  // namespace voxtrel
