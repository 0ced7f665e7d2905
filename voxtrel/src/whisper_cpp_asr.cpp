/*
 * Turns 16 kHz float audio into text with whisper.cpp, whose functions are looked up at run time
 * instead of being linked. Loading a model first binds a function table shared by the whole
 * process, then opens a context that has no state of its own. An engine's Setup creates a private
 * state on that context, and Transcribe runs inference on the two together, so the order is Load,
 * Setup, Transcribe. The engine holds a shared_ptr to the model, so the model object is not
 * destroyed while an engine still has a state on it.
 */
#include "whisper_cpp_asr.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <vector>

#include "model_choice.h"
#include "runtime_library.h"

// Our own declarations of the part of whisper.cpp's C API we use, written from the public
// header whisper.h of release v1.7.5. The records are passed by value across the library
// boundary, so their layout must match that release exactly.
extern "C" {
// Opaque here: the library allocates and frees both, and this code passes their pointers around
// without looking inside.
struct whisper_context;
struct whisper_state;
typedef int32_t whisper_token;

enum whisper_alignment_heads_preset { WHISPER_AHEADS_NONE = 0 };
struct whisper_ahead {
  int n_text_layer;
  int n_head;
};
struct whisper_aheads {
  size_t n_heads;
  const whisper_ahead* heads;
};
// Returned by value from the library and handed back by value, so fields this code doesn't touch
// still carry the library's defaults.
struct whisper_context_params {
  bool use_gpu;
  bool flash_attn;
  int gpu_device;
  bool dtw_token_timestamps;
  enum whisper_alignment_heads_preset dtw_aheads_preset;
  int dtw_n_top;
  struct whisper_aheads dtw_aheads;
  size_t dtw_mem_size;
};

enum whisper_sampling_strategy { WHISPER_SAMPLING_GREEDY = 0, WHISPER_SAMPLING_BEAM_SEARCH = 1 };
struct whisper_grammar_element {
  int type;  // enum whisper_gretype
  uint32_t value;
};
// None of these callbacks is set below. Their types are declared so that the pointer fields in
// whisper_full_params have the right size and position.
typedef void (*whisper_new_segment_callback)(whisper_context*, whisper_state*, int, void*);
typedef void (*whisper_progress_callback)(whisper_context*, whisper_state*, int, void*);
typedef bool (*whisper_encoder_begin_callback)(whisper_context*, whisper_state*, void*);
typedef bool (*ggml_abort_callback)(void*);
typedef void (*whisper_logits_filter_callback)(whisper_context*, whisper_state*, const void* tokens,
                                               int n_tokens, float* logits, void* user_data);

// Fields that look unused must stay: removing or reordering one shifts the offsets of those after
// it, and the library would read wrong values with no compile error.
struct whisper_full_params {
  enum whisper_sampling_strategy strategy;
  int n_threads;
  int n_max_text_ctx;
  int offset_ms;
  int duration_ms;
  bool translate;
  bool no_context;
  bool no_timestamps;
  bool single_segment;
  bool print_special;
  bool print_progress;
  bool print_realtime;
  bool print_timestamps;
  bool token_timestamps;
  float thold_pt;
  float thold_ptsum;
  int max_len;
  bool split_on_word;
  int max_tokens;
  bool debug_mode;
  int audio_ctx;
  bool tdrz_enable;
  const char* suppress_regex;
  const char* initial_prompt;
  const whisper_token* prompt_tokens;
  int prompt_n_tokens;
  const char* language;
  bool detect_language;
  bool suppress_blank;
  bool suppress_nst;
  float temperature;
  float max_initial_ts;
  float length_penalty;
  float temperature_inc;
  float entropy_thold;
  float logprob_thold;
  float no_speech_thold;
  struct {
    int best_of;
  } greedy;
  struct {
    int beam_size;
    float patience;
  } beam_search;
  whisper_new_segment_callback new_segment_callback;
  void* new_segment_callback_user_data;
  whisper_progress_callback progress_callback;
  void* progress_callback_user_data;
  whisper_encoder_begin_callback encoder_begin_callback;
  void* encoder_begin_callback_user_data;
  ggml_abort_callback abort_callback;
  void* abort_callback_user_data;
  whisper_logits_filter_callback logits_filter_callback;
  void* logits_filter_callback_user_data;
  const whisper_grammar_element** grammar_rules;
  size_t n_grammar_rules;
  size_t i_start_rule;
  float grammar_penalty;
};
}

namespace voxtrel {

// Each signature must agree with the library's function, because the addresses are cast to these
// types without a check at build or load time.
struct WhisperApi {
  whisper_context_params (*context_default_params)();
  whisper_context* (*init_from_file_with_params_no_state)(const char*, whisper_context_params);
  whisper_state* (*init_state)(whisper_context*);
  void (*free_context)(whisper_context*);
  void (*free_state)(whisper_state*);
  whisper_full_params (*full_default_params)(whisper_sampling_strategy);
  int (*full_with_state)(whisper_context*, whisper_state*, whisper_full_params, const float*, int);
  int (*full_n_segments_from_state)(whisper_state*);
  const char* (*full_get_segment_text_from_state)(whisper_state*, int);
  float (*full_get_segment_no_speech_prob_from_state)(whisper_state*, int);
};

namespace {

constexpr int kMinSamples = 1600;  // 100 ms at 16 kHz

// Binds whisper.cpp once per process and library folder; the library stays loaded.
const WhisperApi* BindWhisper(const std::string& folder, std::string* error) {
  // Guards api and bound, so two models loading at once can't both fill the table. Being static,
  // the table stays valid for the life of the process, which lets models keep a plain pointer to
  // it.
  static std::mutex lock;
  static WhisperApi api;
  static bool bound = false;
  std::lock_guard<std::mutex> hold(lock);
  // The first successful binding wins: later calls get the same table whatever folder they pass.
  if (bound) return &api;
  void* lib = OpenRuntimeLibrary({"libwhisper.so.1", "libwhisper.so"}, folder, error);
  if (lib == nullptr) {
    // Puts the cause in front of the loader's own text, giving "whisper.cpp is not installed:
    // cannot load libwhisper.so.1 or libwhisper.so ...".
    if (error != nullptr) *error = "whisper.cpp is not installed: " + *error;
    return nullptr;
  }
  const std::string name = "whisper.cpp";
  // Filled locally and copied to the static table once complete, so a library lacking one function
  // leaves nothing half bound and the next call tries again.
  WhisperApi found{};
  bool ok = true;
  auto bind = [&](auto& slot, const char* symbol) {
    // After the first missing symbol the remaining lookups are skipped, so the error keeps naming
    // that first symbol.
    if (!ok) return;
    void* p = FindEntryPoint(lib, symbol, name, error);
    if (p == nullptr) ok = false;
    // slot is a reference, so the reference is stripped from its type to get the function pointer
    // type to cast to.
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(p);
  };
  bind(found.context_default_params, "whisper_context_default_params");
  bind(found.init_from_file_with_params_no_state, "whisper_init_from_file_with_params_no_state");
  bind(found.init_state, "whisper_init_state");
  bind(found.free_context, "whisper_free");
  bind(found.free_state, "whisper_free_state");
  bind(found.full_default_params, "whisper_full_default_params");
  bind(found.full_with_state, "whisper_full_with_state");
  bind(found.full_n_segments_from_state, "whisper_full_n_segments_from_state");
  bind(found.full_get_segment_text_from_state, "whisper_full_get_segment_text_from_state");
  bind(found.full_get_segment_no_speech_prob_from_state,
       "whisper_full_get_segment_no_speech_prob_from_state");
  if (!ok) return nullptr;
  api = found;
  bound = true;
  return &api;
}

// The header stores context and state as void* to keep whisper.cpp types out of it; these two
// helpers restore the types.
whisper_context* Ctx(void* p) {
  return static_cast<whisper_context*>(p);
}
whisper_state* State(void* p) {
  return static_cast<whisper_state*>(p);
}

}  // namespace

WhisperModel::~WhisperModel() {
  // A non-null context_ implies a non-null api_, since contexts are created through api_ alone.
  if (context_ != nullptr) api_->free_context(Ctx(context_));
}

bool WhisperModel::Load(const std::string& path, const std::string& libraryFolder) {
  error_.clear();
  // The old context goes before the new one is opened, so a failed load leaves the model empty
  // instead of holding the previous weights.
  if (context_ != nullptr) {
    api_->free_context(Ctx(context_));
    context_ = nullptr;
  }
  // Binding happens on the first load that succeeds in it; after that libraryFolder has no effect
  // on this object.
  if (api_ == nullptr) api_ = BindWhisper(libraryFolder, &error_);
  if (api_ == nullptr) return false;
  whisper_context_params params = api_->context_default_params();
  params.use_gpu = false;
  // The variant without a state lets several engines share the weights while each keeps its own
  // inference buffers.
  context_ = api_->init_from_file_with_params_no_state(path.c_str(), params);
  if (context_ == nullptr) error_ = "whisper.cpp could not load the model " + path;
  return context_ != nullptr;
}

WhisperCppAsr::~WhisperCppAsr() {
  FreeState();
}

void WhisperCppAsr::FreeState() {
  // The state is released through the model's function table, so this must run while model_ still
  // points to the model the state was made from.
  if (state_ != nullptr && model_ && model_->api_ != nullptr)
    model_->api_->free_state(State(state_));
  state_ = nullptr;
}

bool WhisperCppAsr::Setup(std::shared_ptr<WhisperModel> model, int threads) {
  // Checked before anything is released, so a refused model leaves an earlier setup working.
  if (!model || !model->HasContext()) return false;
  // Must come before model_ is replaced: dropping the last reference to the old model would free
  // its context ahead of the state.
  FreeState();
  model_ = std::move(model);
  threads_ = threads <= 0 ? 4 : threads;
  state_ = model_->api_->init_state(Ctx(model_->context_));
  return state_ != nullptr;
}

bool WhisperCppAsr::Transcribe(std::span<const float> samples, int64_t, int64_t,
                               const std::string& language, AsrResult& result) {
  if (!model_ || !model_->HasContext() || state_ == nullptr) return false;
  // 1599 samples are refused and 1600 are accepted. Like the other failures, this returns before
  // result is written.
  if (samples.size() < static_cast<size_t>(kMinSamples)) return false;
  const WhisperApi& api = *model_->api_;

  // Kept in a local until inference is done, because params.language stores just the pointer from
  // c_str().
  const std::string lang = WhisperLanguage(language);
  whisper_full_params params = api.full_default_params(WHISPER_SAMPLING_GREEDY);
  params.n_threads = threads_;
  params.translate = false;
  // The state is reused from call to call; without this, text from an earlier utterance could be
  // fed to the decoder as a prompt for the next.
  params.no_context = true;
  params.single_segment = false;
  // The print switches keep the library from writing progress and text to the program's output.
  params.print_progress = false;
  params.print_realtime = false;
  params.print_timestamps = false;
  params.temperature = 0.0f;
  if (lang == "auto") {
    params.language = nullptr;
    params.detect_language = true;
  } else {
    params.language = lang.c_str();
    params.detect_language = false;
  }

  // A steady clock, so a change of the system time can't distort the elapsed figure.
  const auto started = std::chrono::steady_clock::now();
  if (api.full_with_state(Ctx(model_->context_), State(state_), params, samples.data(),
                          static_cast<int>(samples.size())) != 0)
    return false;

  std::string text;
  double weighted = 0.0;
  size_t weight = 0;
  const int segments = api.full_n_segments_from_state(State(state_));
  for (int i = 0; i < segments; ++i) {
    const char* piece = api.full_get_segment_text_from_state(State(state_), i);
    const std::string segment = piece != nullptr ? piece : "";
    text += segment;
    // Weights a segment's no-speech probability by its length in bytes, so a short stray segment
    // counts for little. Segments of 10 bytes at 0.1 and 30 bytes at 0.5 give (1 + 15) / 40 = 0.4.
    weighted +=
        static_cast<double>(api.full_get_segment_no_speech_prob_from_state(State(state_), i)) *
        static_cast<double>(segment.size());
    weight += segment.size();
  }
  result.text = std::move(text);
  // With no text there is nothing to average, so the result is reported as certain non-speech,
  // which also avoids dividing by zero.
  result.noSpeechProb =
      weight == 0 ? 1.0f : static_cast<float>(weighted / static_cast<double>(weight));
  result.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - started)
                         .count();
  return true;
}

bool WhisperCppAsr::Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                               AsrResult& result) {
  // Resolves to the five-argument form above, with the engine's default language filled in.
  return Transcribe(samples, startMs, endMs, defaultLanguage_, result);
}

}  // namespace voxtrel
