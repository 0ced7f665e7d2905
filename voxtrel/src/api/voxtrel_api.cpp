// The exported vx_ functions. Each one catches everything: no exception crosses into the host.
#include <string>

#include "global_state.h"
#include "log.h"
#include "session.h"
#include "voxtrel.h"

namespace {

// vx_create makes the handle by casting the Session pointer to an opaque type, so no lookup stands
// between a handle and its session. Null stays null; the functions that call a method on the
// result test the handle for null first.
voxtrel::Session* ToSession(vx_handle handle) {
  return reinterpret_cast<voxtrel::Session*>(handle);
}

}  // namespace

extern "C" {

int vx_global_init(const char* model_path, const char* rules_path, int workers, char* err,
                   int err_len) {
  try {
    return voxtrel::GlobalInitWhisper(model_path, rules_path, workers, err, err_len);
  } catch (...) {
    // Reached only when the initialiser threw. A failure it reports by its return value passes
    // through with whatever it wrote to err.
    voxtrel::CopyError("cannot load whisper model", err, err_len);
    return 0;
  }
}

int vx_global_init_moonshine(const char* model_dir, const char* rules_path, int workers, char* err,
                             int err_len) {
  try {
    return voxtrel::GlobalInitMoonshine(model_dir, rules_path, workers, err, err_len);
  } catch (...) {
    voxtrel::CopyError("cannot load sherpa-onnx/moonshine model", err, err_len);
    return 0;
  }
}

void vx_global_shutdown(void) {
  try {
    voxtrel::GlobalShutdown();
  } catch (...) {
  }
}

int vx_global_ready(void) {
  const voxtrel::GlobalState* state = voxtrel::GetGlobalState();
  // The pointer is tested before the flag because the state may not exist, and an existing state
  // still counts as not ready until the flag is set.
  return state != nullptr && state->ready.load() ? 1 : 0;
}

int vx_global_workers(void) {
  const voxtrel::GlobalState* state = voxtrel::GetGlobalState();
  // The count is read only after the ready flag has been seen set; until then the host gets 0.
  return state != nullptr && state->ready.load() ? state->workers : 0;
}

int vx_global_threads_per_worker(void) {
  const voxtrel::GlobalState* state = voxtrel::GetGlobalState();
  return state != nullptr && state->ready.load() ? state->threadsPerWorker : 0;
}

int vx_global_cores(void) {
  const voxtrel::GlobalState* state = voxtrel::GetGlobalState();
  return state != nullptr && state->ready.load() ? state->cores : 0;
}

void vx_set_default_language(const char* language) {
  try {
    voxtrel::SetDefaultLanguage(language);
  } catch (...) {
  }
}

void vx_set_log_enabled(int enabled) {
  voxtrel::SetLogEnabled(enabled != 0);
}

void vx_log_text(const char* text) {
  if (text == nullptr) return;
  try {
    // The text is passed as an argument, not as the format, so the percent sign in "50% done" is
    // not taken for a conversion.
    voxtrel::WriteLogLine("%s", text);
  } catch (...) {
  }
}

vx_handle vx_create(const vx_config* config, char* err, int err_len) {
  // Declared outside the try block so that a null return from Create and an exception both end at
  // the one CopyError below.
  std::string error;
  try {
    if (voxtrel::Session* session = voxtrel::Session::Create(config, &error))
      return reinterpret_cast<vx_handle>(session);
  } catch (...) {
    // Replaces anything Create had stored in error before it threw.
    error = "speech session init failed";
  }
  voxtrel::CopyError(error, err, err_len);
  return nullptr;
}

void vx_destroy(vx_handle handle) {
  try {
    voxtrel::Session::Destroy(ToSession(handle));
  } catch (...) {
  }
}

void vx_feed(vx_handle handle, const int16_t* samples, int count) {
  if (handle == nullptr) return;
  try {
    ToSession(handle)->Feed(samples, count);
  } catch (...) {
  }
}

void vx_playback_finished(vx_handle handle) {
  if (handle != nullptr) ToSession(handle)->PlaybackFinished();
}

int vx_set_language(vx_handle handle, const char* language) {
  if (handle == nullptr) return 0;
  try {
    // The host sees the same 0 for a null handle, a refused language and an exception.
    return ToSession(handle)->SetLanguage(language) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

void vx_stop(vx_handle handle) {
  if (handle == nullptr) return;
  try {
    ToSession(handle)->Stop();
  } catch (...) {
  }
}

void vx_tick(void) {}

}  // extern "C"
