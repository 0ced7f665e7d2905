/*
 * Connects calls to a speech library that is loaded at run time and reports what the library hears
 * to the controller window. Initialisation runs once: it fills a shared function table, plans
 * which model to load and, when either step fails, turns on the legacy detector through the vad
 * setting. After that a call gets its own session, which owns one library handle, takes the call's
 * audio frames and gives the handle back when destroyed. Results travel the other way: the library
 * calls OnSpeechResult with the session pointer, and a copy of the event is posted to the window's
 * thread. A lock covers start-up and shutdown, while the two atomic flags are read without it.
 */
#include "dialer/controller/speech_session.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "dialer/controller/call_messages.h"
#include "dialer/controller/window_registry.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/sip/call.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "platform/window_thread.h"

using namespace dialer::audio;

namespace dialer::controller {

using namespace dialer::sip;

using namespace foundation;

namespace {

// The library's functions, looked up once; never unloaded.
struct VoxtrelApi {
  // decltype takes each pointer's type from the header declaration without calling or linking to
  // the function, so the program starts even when the library is absent.
  decltype(&vx_global_init) global_init = nullptr;
  decltype(&vx_global_init_moonshine) global_init_moonshine = nullptr;
  decltype(&vx_global_shutdown) global_shutdown = nullptr;
  decltype(&vx_create) create = nullptr;
  decltype(&vx_feed) feed = nullptr;
  decltype(&vx_destroy) destroy = nullptr;
  decltype(&vx_playback_finished) playback_finished = nullptr;
  decltype(&vx_log_text) log_text = nullptr;
  decltype(&vx_set_log_enabled) set_log_enabled = nullptr;
  decltype(&vx_set_language) set_language = nullptr;
  decltype(&vx_global_workers) global_workers = nullptr;
  decltype(&vx_global_threads_per_worker) global_threads_per_worker = nullptr;
  decltype(&vx_global_cores) global_cores = nullptr;
};

std::mutex g_initLock;
// Guarded by g_initLock and never reset, so after a failure or a shutdown InitSpeechLibrary
// answers false without a second try.
bool g_initAttempted = false;
// True once g_api is filled. It says nothing about the model: that is g_ready, which needs a
// successful initialisation as well.
std::atomic<bool> g_loaded{false};
std::atomic<bool> g_ready{false};
VoxtrelApi g_api;

template <class F>
bool Bind(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

bool LoadLibrary(const std::string& path) {
  // RTLD_NOW makes an unresolved function fail here, where there is a fallback, and not later in
  // the middle of a call.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  VoxtrelApi api;
  // The single & looks up each name even after one has failed; one missing name is enough to
  // reject the library. The local table keeps a partial result out of g_api.
  bool all = Bind(library, "vx_global_init", api.global_init) &
             Bind(library, "vx_global_init_moonshine", api.global_init_moonshine) &
             Bind(library, "vx_global_shutdown", api.global_shutdown) &
             Bind(library, "vx_create", api.create) & Bind(library, "vx_feed", api.feed) &
             Bind(library, "vx_destroy", api.destroy) &
             Bind(library, "vx_playback_finished", api.playback_finished) &
             Bind(library, "vx_log_text", api.log_text) &
             Bind(library, "vx_set_log_enabled", api.set_log_enabled) &
             Bind(library, "vx_set_language", api.set_language) &
             Bind(library, "vx_global_workers", api.global_workers) &
             Bind(library, "vx_global_threads_per_worker", api.global_threads_per_worker) &
             Bind(library, "vx_global_cores", api.global_cores);
  if (!all) {
    dlclose(library);
    return false;
  }
  // The table must be complete before the flag is set, because SpeechLog and Start check only
  // g_loaded before calling through it.
  g_api = api;
  g_loaded = true;
  return true;
}

// Only the text is lowered, so the prefix must be given in lower case: "ES-mx" matches "es", and a
// text shorter than the prefix never matches.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return platform::ToLowerUtf8(text.substr(0, std::strlen(prefix))) == prefix;
}

std::string Language(const DialerSettings& settings) {
  std::string language = settings.vxlanguage.Get();
  return language.empty() ? "en" : language;
}

}  // namespace

// The posted function owns a copy of the result and sends its address from the window's thread.
// The pointer is good only while the handler runs, so a handler that keeps the result must copy
// it.
bool PostSpeechResult(platform::HWND window, const SpeechResultMessage& result) {
  return platform::PostToWindowThread(window, [window, result] {
    platform::SendMessage(window, WM_SPEECH_RESULT, 0, reinterpret_cast<platform::LPARAM>(&result));
  });
}

const SpeechResultMessage* SpeechResultOf(platform::LPARAM lParam) {
  return reinterpret_cast<const SpeechResultMessage*>(lParam);
}

// Only works out names and numbers; nothing is loaded or checked on disk here.
SpeechInitPlan PlanSpeechInit(const DialerSettings& settings, const std::string& exeFolder) {
  SpeechInitPlan plan;
  plan.language = Language(settings);
  std::string rules = settings.vxrules.Get();
  plan.rulesPath = rules.empty() ? exeFolder + "rules.tsv" : rules;
  plan.workers = settings.vxthreads < 1 ? 2 : settings.vxthreads.load();
  plan.modelFolder = settings.vxmoonshinemodel.Get();
  if (plan.modelFolder.empty())
    plan.modelFolder =
        exeFolder + (StartsWithNoCase(plan.language, "es")
                         ? "models/sherpa-onnx-moonshine-base-es-quantized-2026-02-27"
                         : "models/sherpa-onnx-moonshine-tiny-en-quantized-2026-02-27");
  // The model's folder name overrides the language setting, since the model decides what can be
  // recognised. With "fr" set and no folder given, the default is the tiny-en folder, so the
  // language becomes "en" and the plan counts as supported.
  const std::string folder = platform::ToLowerUtf8(plan.modelFolder);
  if (folder.find("-es-") != std::string::npos || folder.find("base-es") != std::string::npos)
    plan.language = "es";
  else if (folder.find("-en-") != std::string::npos || folder.find("tiny-en") != std::string::npos)
    plan.language = "en";
  plan.supported = StartsWithNoCase(plan.language, "en") || StartsWithNoCase(plan.language, "es");
  return plan;
}

bool InitSpeechLibrary(const std::string& libraryPath) {
  std::lock_guard hold(g_initLock);
  if (g_initAttempted) return g_ready;
  g_initAttempted = true;
  DialerSettings& settings = *GetSettings();
  const std::string exeFolder = platform::GetExeFolder();
  // Nothing is logged on this path, because the log function itself lives in the library that did
  // not load.
  if (!LoadLibrary(libraryPath.empty() ? exeFolder + "libVoxtrel.so" : libraryPath)) {
    g_ready = false;
    settings.vad = true;
    return false;
  }
  const SpeechInitPlan plan = PlanSpeechInit(settings, exeFolder);
  char error[256] = {};
  // A result other than zero means success. An unsupported language skips the call, leaving the
  // error text empty.
  if (plan.supported &&
      g_api.global_init_moonshine(plan.modelFolder.c_str(), plan.rulesPath.c_str(), plan.workers,
                                  error, sizeof error) != 0) {
    g_ready = true;
    g_api.set_log_enabled(0);
    return true;
  }
  g_ready = false;
  std::string reason = plan.supported ? std::string(error) : std::string();
  if (reason.empty()) reason = "Moonshine model/runtime unavailable";
  settings.vad = true;
  SpeechLog("Voxtrel init failed: " + reason + "; fallback to legacy VAD");
  // Said once per run (the initialisation is tried once): where the model was looked for.
  SpeechLog("Speech model not loaded from " + plan.modelFolder + " (rules " + plan.rulesPath +
            "); calls use the legacy detector");
  return false;
}

// Does nothing unless initialisation succeeded, and a second call finds g_ready already false.
void ShutdownSpeechLibrary() {
  std::lock_guard hold(g_initLock);
  if (g_ready && g_loaded) g_api.global_shutdown();
  g_ready = false;
}

bool IsSpeechLibraryLoaded() {
  return g_loaded;
}

void SpeechLog(const std::string& line) {
  if (g_loaded) g_api.log_text(line.c_str());
}

CSpeechSession::~CSpeechSession() {
  Destroy();
}

bool CSpeechSession::Start(int sampleRate, platform::HWND window, CallId call) {
  std::lock_guard hold(m_lock);
  if (m_handle) return true;
  // Stored before the handle is created, because OnSpeechResult reads both through the session.
  m_window = window;
  m_call = call;
  if (!g_loaded) return false;
  DialerSettings& settings = *GetSettings();
  vx_config config;
  std::memset(&config, 0, sizeof config);
  config.sample_rate = sampleRate;
  config.initial_ms = settings.vxlistenms;
  config.vm_silence_ms = settings.vxvmsilence;
  config.vm_wait_ms = settings.vxvmmaxwait;
  config.vm_leave_on_timeout = settings.vxvmtimeoutleave ? 1 : 0;
  config.callback = &OnSpeechResult;
  // The library keeps this address for its callback, so the session must stay in place until
  // Destroy has given the handle back.
  config.user = this;
  char error[256] = {};
  m_handle = g_api.create(&config, error, sizeof error);
  if (!m_handle) return false;
  g_api.set_language(m_handle, Language(settings).c_str());
  return true;
}

void CSpeechSession::Feed(const std::uint8_t* frame, std::size_t bytes) {
  std::lock_guard hold(m_lock);
  if (!m_handle || !frame || bytes < 2) return;
  // The library counts 16-bit samples, not bytes: 320 bytes are 160 samples, and an odd last byte
  // is dropped.
  g_api.feed(m_handle, reinterpret_cast<const int16_t*>(frame), static_cast<int>(bytes / 2));
}

void CSpeechSession::PlaybackFinished() {
  std::lock_guard hold(m_lock);
  if (m_handle) g_api.playback_finished(m_handle);
}

// Clearing the handle under the lock turns later Feed and PlaybackFinished calls into no-ops and
// makes a repeated Destroy harmless.
void CSpeechSession::Destroy() {
  std::lock_guard hold(m_lock);
  if (m_handle) g_api.destroy(m_handle);
  m_handle = nullptr;
}

void OnSpeechResult(void* user, const vx_event* event) {
  if (!user || !event) return;
  auto* session = static_cast<CSpeechSession*>(user);
  SpeechResultMessage message;
  message.call = session->Call();
  // Copied because the posted message is handled after this callback may have returned.
  std::memcpy(&message.event, event, sizeof(vx_event));
  PostSpeechResult(session->Window(), message);
}

std::unique_ptr<ICallSpeechSession> StartSpeechSession(MyCall& call) {
  const platform::HWND window = GetWindowRegistry()->Find(kControllerWindowName);
  const bool narrowband = call.IsNarrowband();
  char line[64];
  std::snprintf(line, sizeof line, "app: StartVoxtrel 8k=%d rate=%d", narrowband ? 1 : 0,
                narrowband ? 8000 : 16000);
  SpeechLog(line);
  auto session = std::make_unique<CSpeechSession>();
  // The rate must match the frames fed later: 8000 for a narrowband call, otherwise 16000. On
  // failure the caller gets null and the call has no speech session.
  if (!session->Start(narrowband ? 8000 : 16000, window, call.Id())) return nullptr;
  return session;
}

SipServiceHooks MakeSpeechServiceHooks() {
  SipServiceHooks hooks;
  hooks.initSpeechLibrary = [] { return InitSpeechLibrary(); };
  hooks.shutdownSpeechLibrary = [] { ShutdownSpeechLibrary(); };
  hooks.startSpeechSession = [](MyCall& call) { return StartSpeechSession(call); };
  hooks.log = [](const std::string& line) { SpeechLog(line); };
  hooks.findControllerWindow = [] { return GetWindowRegistry()->Find(kControllerWindowName); };
  return hooks;
}

}  // namespace dialer::controller
