/*
 * Builds the process-wide rules and engine pool once and publishes them through one atomic
 * pointer. The Whisper and Moonshine entry points each fill a plan with texts and callbacks, which
 * GlobalInit runs under a lock: check the paths, load the rules, prepare, make the engines,
 * publish. A failed attempt publishes nothing and can be repeated. The default language has its
 * own lock and is read when the Whisper model is chosen, so a later change does not affect the
 * loaded model.
 */
#include "global_state.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "asr_pool.h"
#include "log.h"
#include "model_choice.h"
#include "sherpa_moonshine_asr.h"
#include "whisper_cpp_asr.h"

namespace voxtrel {

namespace {

// Held for the whole of initialisation and shutdown, so two callers cannot both build a pool.
std::mutex& GlobalInitLock() {
  static std::mutex lock;
  return lock;
}

// Built on first use, because the load-time constructor below already takes it during static
// initialisation.
std::mutex& DefaultLanguageLock() {
  static std::mutex lock;
  return lock;
}

std::string& DefaultLanguage() {
  static std::string language = "en";  // guarded by DefaultLanguageLock
  return language;
}

// Owns the published state: GlobalInit releases a unique_ptr into it and GlobalShutdown takes it
// out and deletes it.
std::atomic<GlobalState*> g_state{nullptr};

// The environment is read once when the library is loaded.
struct EnvironmentAtLoad {
  // The log switches this sets are atomics with constant initialisers, so the order in which
  // source files are initialised does not matter.
  EnvironmentAtLoad() { LoadProcessSettingsFromEnvironment(); }
} g_environmentAtLoad;

// The request line is logged before the paths are checked, and a null argument for %s is
// undefined.
const char* OrNull(const char* text) {
  return text != nullptr ? text : "(null)";
}

}  // namespace

// The acquire load pairs with the release store in GlobalInit, so whoever sees the pointer also
// sees the filled state behind it.
GlobalState* GetGlobalState() {
  return g_state.load(std::memory_order_acquire);
}

std::string GetDefaultLanguage() {
  std::lock_guard<std::mutex> hold(DefaultLanguageLock());
  return DefaultLanguage();
}

void SetDefaultLanguage(const char* code) {
  std::lock_guard<std::mutex> hold(DefaultLanguageLock());
  DefaultLanguage() = code != nullptr && code[0] != '\0' ? code : "en";
}

// VOXTREL_LOG feeds two switches: "verbose" turns on both the log and the transcripts, "off" turns
// off both, and an unset variable gives a log without transcripts.
void LoadProcessSettingsFromEnvironment() {
  SetDefaultLanguage(std::getenv("VOXTREL_LANG"));
  SetLogEnabled(LogSwitchFromText(std::getenv("VOXTREL_LOG")));
  SetLogTranscripts(LogTranscriptsFromText(std::getenv("VOXTREL_LOG")));
}

int MaxPoolEngines() {
  return sizeof(void*) > 4 ? 6 : 3;
}

// The inner max keeps the bounds in order, since std::clamp is undefined when the upper one is
// below the lower. With a cap of 6, a request of 0 gives 1 and 10 gives 6.
int PoolWorkerCount(int requested, int cap) {
  return std::clamp(requested, 1, std::max(cap, 1));
}

// The division rounds down: 8 cores for 3 workers give 2 threads each, and 2 cores for 6 workers
// give 0, raised to 1.
int PoolThreadsPerWorker(int cores, int workers) {
  return std::clamp(cores / std::max(workers, 1), 1, 4);
}

int LogicalCores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 4 : static_cast<int>(n);
}

void CopyError(const std::string& message, char* err, int errLen) {
  if (err == nullptr || errLen <= 0) return;
  // One byte is kept for the NUL, so "cannot" with errLen 5 arrives as "cann".
  const size_t room = static_cast<size_t>(errLen) - 1;
  const size_t n = std::min(room, message.size());
  message.copy(err, n);
  err[n] = '\0';
}

int GlobalInit(const GlobalInitPlan& plan, const char* modelPath, const char* rulesPath,
               int requestedWorkers, char* err, int errLen) {
  std::lock_guard<std::mutex> hold(GlobalInitLock());
  // Tested under the lock, so a caller who waited for another's initialisation returns here. Its
  // own paths and worker count are then ignored, even if it asked for the other kind of engine.
  if (GlobalState* state = GetGlobalState(); state != nullptr && state->ready) return 1;

  WriteLogLine(plan.requestLine, OrNull(modelPath), OrNull(rulesPath), requestedWorkers);
  if (modelPath == nullptr || rulesPath == nullptr) {
    CopyError(plan.missingPathError, err, errLen);
    return 0;
  }

  // Held locally until published, so an early return below frees it.
  auto state = std::make_unique<GlobalState>();
  if (!state->rules.Load(rulesPath)) {
    CopyError("cannot load rules.tsv", err, errLen);
    return 0;
  }

  const int workers = PoolWorkerCount(requestedWorkers, MaxPoolEngines());
  const int cores = LogicalCores();
  const int threads = PoolThreadsPerWorker(cores, workers);

  // For work the engines share; the Moonshine plan leaves it empty. The detailed reason goes to
  // the log, the caller gets the fixed text.
  if (plan.prepare) {
    std::string why;
    if (!plan.prepare(&why)) {
      if (!why.empty()) WriteLogLine("global_init failed: %s", why.c_str());
      CopyError(plan.prepareError != nullptr ? plan.prepareError : plan.engineError, err, errLen);
      return 0;
    }
  }

  std::vector<std::shared_ptr<IAsrEngine>> engines;
  // One engine that cannot be made fails the whole initialisation; there is no start with a
  // smaller pool.
  for (int i = 0; i < workers; ++i) {
    std::shared_ptr<IAsrEngine> engine = plan.makeEngine ? plan.makeEngine(threads) : nullptr;
    if (!engine) {
      CopyError(plan.engineError, err, errLen);
      return 0;  // the engines made so far go with `engines`
    }
    engines.push_back(std::move(engine));
  }

  state->pool = std::make_shared<AsrPool>(std::move(engines));
  state->workers = workers;
  state->threadsPerWorker = threads;
  state->cores = cores;
  state->ready = true;
  // Must come last: readers take no lock, and the release store is what makes the fields written
  // above visible to them.
  g_state.store(state.release(), std::memory_order_release);

  if (workers < requestedWorkers) WriteLogLine(plan.cappedLine, requestedWorkers, workers);
  WriteLogLine(plan.okLine, workers, threads, static_cast<unsigned>(cores));
  return 1;
}

int GlobalInitWhisper(const char* modelPath, const char* rulesPath, int requestedWorkers, char* err,
                      int errLen) {
  // Loaded once in prepare and handed to each worker's engine. The callbacks capture locals by
  // reference, which works because GlobalInit runs them before it returns.
  auto model = std::make_shared<WhisperModel>();
  GlobalInitPlan plan;
  plan.requestLine = "global_init model=%s rules=%s requested_workers=%d";
  plan.missingPathError = "model_path and rules_path are required";
  plan.prepareError = "cannot load whisper model";
  plan.engineError = "cannot create whisper state";
  plan.cappedLine = "global_init requested %d workers, capped to %d on this build";
  plan.okLine = "global_init OK workers=%d threads_per_worker=%d cores=%u";
  plan.prepare = [&](std::string* why) {
    const std::string language = GetDefaultLanguage();
    bool switched = false;
    // modelPath is not null here, as GlobalInit rejects null paths before it calls prepare.
    const std::string path = ChooseWhisperModel(modelPath, language, &switched);
    if (switched)
      WriteLogLine("global_init language=%s uses multilingual model=%s", language.c_str(),
                   path.c_str());
    if (model->Load(path)) return true;
    *why = model->LastError();
    return false;
  };
  plan.makeEngine = [&](int threads) -> std::shared_ptr<IAsrEngine> {
    auto engine = std::make_shared<WhisperCppAsr>();
    if (!engine->Setup(model, threads)) return nullptr;
    return engine;
  };
  return GlobalInit(plan, modelPath, rulesPath, requestedWorkers, err, errLen);
}

int GlobalInitMoonshine(const char* modelDir, const char* rulesPath, int requestedWorkers,
                        char* err, int errLen) {
  GlobalInitPlan plan;
  plan.requestLine = "global_init_moonshine model_dir=%s rules=%s requested_workers=%d";
  plan.missingPathError = "model_dir and rules_path are required";
  plan.engineError = "cannot load sherpa-onnx/moonshine model";
  plan.cappedLine = "global_init_moonshine requested %d workers, capped to %d";
  plan.okLine = "global_init_moonshine OK workers=%d threads_per_worker=%d cores=%u";
  // Here each engine loads the model folder itself, so there is no prepare step and the load error
  // is logged at this point.
  plan.makeEngine = [&](int threads) -> std::shared_ptr<IAsrEngine> {
    auto engine = std::make_shared<SherpaMoonshineAsr>();
    if (engine->Load(modelDir, threads)) return engine;
    WriteLogLine("global_init_moonshine failed: %s", engine->LastError().c_str());
    return nullptr;
  };
  return GlobalInit(plan, modelDir, rulesPath, requestedWorkers, err, errLen);
}

void GlobalShutdown() {
  std::lock_guard<std::mutex> hold(GlobalInitLock());
  // Cleared before the delete, so new readers get null. A second shutdown deletes null, which does
  // nothing, and a later initialisation can build a new state.
  GlobalState* state = g_state.exchange(nullptr, std::memory_order_acq_rel);
  delete state;  // the pool, its engines and the shared model go with the last reference
}

}  // namespace voxtrel
