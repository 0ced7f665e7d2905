/*
 * Turns 16 kHz float samples into text with a Moonshine model, calling the recogniser library only
 * through function pointers looked up at run time. A successful Load must come first: it fills the
 * pointer table once, then builds a recogniser from the model files picked in the folder.
 * Transcribe checks that recogniser and the input length, then Decode runs one short-lived stream
 * from creation to result. Exceptions thrown while creating the recogniser or decoding become a
 * false return.
 */
#include "sherpa_moonshine_asr.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <type_traits>

#include "model_choice.h"
#include "runtime_library.h"
#include "sherpa_onnx_api.h"

namespace voxtrel {

// The signatures are written by hand and the symbols are bound by name, so the build cannot check
// that they agree with the library. BindSherpa hands out a table only when every pointer is
// filled.
struct SherpaApi {
  const SherpaOnnxOfflineRecognizer* (*createRecognizer)(const SherpaOnnxOfflineRecognizerConfig*);
  void (*destroyRecognizer)(const SherpaOnnxOfflineRecognizer*);
  const SherpaOnnxOfflineStream* (*createStream)(const SherpaOnnxOfflineRecognizer*);
  void (*destroyStream)(const SherpaOnnxOfflineStream*);
  void (*acceptWaveform)(const SherpaOnnxOfflineStream*, int32_t, const float*, int32_t);
  void (*decodeStream)(const SherpaOnnxOfflineRecognizer*, const SherpaOnnxOfflineStream*);
  const SherpaOnnxOfflineRecognizerResult* (*getResult)(const SherpaOnnxOfflineStream*);
  void (*destroyResult)(const SherpaOnnxOfflineRecognizerResult*);
};

namespace {

constexpr int kMinSamples = 1600;  // 100 ms at 16 kHz
constexpr const char* kSherpaLibrary = "libsherpa-onnx-c-api.so";

const SherpaOnnxOfflineRecognizer* Recognizer(const void* p) {
  return static_cast<const SherpaOnnxOfflineRecognizer*>(p);
}

std::unique_ptr<SherpaApi> BindSherpa(const std::string& folder, std::string* error) {
  // ONNX Runtime first, its result ignored: it only makes the runtime available to the
  // recogniser library (which also finds it next to itself).
  std::string ignored;
  OpenRuntimeLibrary({"libonnxruntime.so"}, folder, &ignored);
  void* lib = OpenRuntimeLibrary({kSherpaLibrary}, folder, error);
  if (lib == nullptr) {
    if (error != nullptr) *error = "sherpa-onnx is not installed: " + *error;
    return nullptr;
  }
  auto api = std::make_unique<SherpaApi>();
  bool ok = true;
  // The first failed lookup clears ok and later calls return at once, so error keeps the reason
  // for that first symbol. The cast takes its function type from the slot it fills.
  auto bind = [&](auto& slot, const char* symbol) {
    if (!ok) return;
    void* p = FindEntryPoint(lib, symbol, kSherpaLibrary, error);
    if (p == nullptr) ok = false;
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(p);
  };
  bind(api->createRecognizer, "SherpaOnnxCreateOfflineRecognizer");
  bind(api->destroyRecognizer, "SherpaOnnxDestroyOfflineRecognizer");
  bind(api->createStream, "SherpaOnnxCreateOfflineStream");
  bind(api->destroyStream, "SherpaOnnxDestroyOfflineStream");
  bind(api->acceptWaveform, "SherpaOnnxAcceptWaveformOffline");
  bind(api->decodeStream, "SherpaOnnxDecodeOfflineStream");
  bind(api->getResult, "SherpaOnnxGetOfflineStreamResult");
  bind(api->destroyResult, "SherpaOnnxDestroyOfflineRecognizerResult");
  if (!ok) return nullptr;
  return api;
}

}  // namespace

SherpaMoonshineAsr::SherpaMoonshineAsr() = default;

// api_ is a member and outlives this body, so its pointers still work here; a non-null recogniser
// implies that Load has bound them.
SherpaMoonshineAsr::~SherpaMoonshineAsr() {
  if (recognizer_ != nullptr) api_->destroyRecognizer(Recognizer(recognizer_));
}

bool SherpaMoonshineAsr::Load(const std::string& folder, int threads) {
  error_.clear();
  if (!api_) api_ = BindSherpa(libraryFolder_, &error_);
  if (!api_) return false;

  // Must stay alive until createRecognizer returns, because config points into its strings. An
  // incomplete set returns before anything is replaced, so an earlier recogniser stays in use.
  const MoonshineFiles files = ChooseMoonshineFiles(folder);
  if (!files.complete) {
    error_ = "Moonshine model file not found: " + files.missing;
    if (!files.missingAlternative.empty()) error_ += " (or " + files.missingAlternative + ")";
    return false;
  }
  folder_ = folder;
  threads_ = threads < 1 ? 4 : threads;

  SherpaOnnxOfflineRecognizerConfig config;
  // Every path not set below becomes null and every number 0, including the records of the other
  // model families; without this the library would read stray pointers.
  std::memset(&config, 0, sizeof(config));
  config.feat_config.sample_rate = 16000;
  config.feat_config.feature_dim = 80;
  config.model_config.moonshine.encoder = files.encoder.c_str();
  config.model_config.moonshine.merged_decoder = files.decoder.c_str();
  if (!files.preprocessor.empty())
    config.model_config.moonshine.preprocessor = files.preprocessor.c_str();
  config.model_config.tokens = files.tokens.c_str();
  config.model_config.num_threads = threads_;
  config.model_config.debug = 0;
  config.model_config.provider = "cpu";
  config.decoding_method = "greedy_search";

  // The old recogniser goes before the new one is built, so two models are not held at once. If
  // creation then fails, none is left and Transcribe returns false until a later Load succeeds.
  if (recognizer_ != nullptr) {
    api_->destroyRecognizer(Recognizer(recognizer_));
    recognizer_ = nullptr;
  }
  // The library lets ONNX Runtime's exceptions escape through its C functions (a model
  // file that is not a model, for one): catch them here rather than end the host process.
  std::string why;
  try {
    recognizer_ = api_->createRecognizer(&config);
  } catch (const std::exception& e) {
    recognizer_ = nullptr;
    why = e.what();
  } catch (...) {
    recognizer_ = nullptr;
    why = "unknown exception";
  }
  if (recognizer_ == nullptr) {
    error_ = "sherpa-onnx could not create a recogniser from " + folder;
    if (!why.empty()) error_ += ": " + why;
  }
  return recognizer_ != nullptr;
}

bool SherpaMoonshineAsr::Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                                    const std::string&, AsrResult& result) {
  return Transcribe(samples, startMs, endMs, result);
}

bool SherpaMoonshineAsr::Transcribe(std::span<const float> samples, int64_t, int64_t,
                                    AsrResult& result) {
  // 1599 samples are refused before a stream is made; 1600 are decoded.
  if (recognizer_ == nullptr || samples.size() < static_cast<size_t>(kMinSamples)) return false;
  try {
    return Decode(samples, result);
  } catch (...) {
    return false;  // an inference error drops this batch like any other failure
  }
}

bool SherpaMoonshineAsr::Decode(std::span<const float> samples, AsrResult& result) {
  const auto started = std::chrono::steady_clock::now();
  const SherpaApi& api = *api_;
  auto dropStream = [&api](const SherpaOnnxOfflineStream* s) { api.destroyStream(s); };
  // Destroys the stream on every way out, including an exception that Transcribe catches.
  std::unique_ptr<const SherpaOnnxOfflineStream, decltype(dropStream)> stream(
      api.createStream(Recognizer(recognizer_)), dropStream);
  if (!stream) return false;
  api.acceptWaveform(stream.get(), 16000, samples.data(), static_cast<int32_t>(samples.size()));
  api.decodeStream(Recognizer(recognizer_), stream.get());
  const SherpaOnnxOfflineRecognizerResult* r = api.getResult(stream.get());
  if (r == nullptr) return false;
  // Copied before destroyResult below, which ends the life of r->text.
  result.text = r->text != nullptr ? r->text : "";
  // The result record carries no such probability. With 0 here, the below-0.8 test in
  // SpeechEngine's short-speech fallback always passes, leaving the label, the empty text and the
  // voiced time to decide.
  result.noSpeechProb = 0.0f;
  result.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - started)
                         .count();
  api.destroyResult(r);
  return true;
}

}  // namespace voxtrel
