#pragma once
// Everything the speech library holds once per process: the default language, the rules
// classifier and the pool of recognition engines built by the global initialisation.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "rules_classifier.h"
#include "voxtrel/asr_engine.h"

namespace voxtrel {

struct GlobalState {
  RulesClassifier rules;
  std::shared_ptr<IAsrEngine> pool;  // the AsrPool
  int workers = 0;
  int threadsPerWorker = 0;
  int cores = 0;
  std::atomic<bool> ready{false};
};

// The published state, or null. Read without a lock: it never changes once published and
// is freed only by a shutdown the host makes after destroying its sessions.
GlobalState* GetGlobalState();

// Default language (VOXTREL_LANG when set and not empty, else "en"); null or empty -> "en".
std::string GetDefaultLanguage();
void SetDefaultLanguage(const char* code);

// Re-reads VOXTREL_LANG and VOXTREL_LOG as at library load (tests).
void LoadProcessSettingsFromEnvironment();

// Sizing of the engine pool.
int MaxPoolEngines();                              // 6 with a 64-bit address space, else 3
int PoolWorkerCount(int requested, int cap);       // requested limited to 1..cap
int PoolThreadsPerWorker(int cores, int workers);  // cores / workers limited to 1..4
int LogicalCores();                                // hardware threads, 4 when unknown

// The bodies of vx_global_init / vx_global_init_moonshine: 1 ready, 0 failed with the
// message copied into err (at most errLen - 1 bytes and a NUL, when err and errLen > 0).
int GlobalInitWhisper(const char* modelPath, const char* rulesPath, int requestedWorkers, char* err,
                      int errLen);
int GlobalInitMoonshine(const char* modelDir, const char* rulesPath, int requestedWorkers,
                        char* err, int errLen);
void GlobalShutdown();

// The shared initialisation with engines from `makeEngine(threadsPerWorker, error)` (null on
// failure). GlobalInitWhisper/GlobalInitMoonshine use it; tests give scripted engines.
struct GlobalInitPlan {
  const char* requestLine;  // e.g. "global_init model=%s rules=%s requested_workers=%d"
  const char* missingPathError;
  const char* engineError;
  const char* cappedLine;                           // "%d %d"
  const char* okLine;                               // "%d %d %u"
  std::function<bool(std::string* error)> prepare;  // before the engines (model load)
  std::function<std::shared_ptr<IAsrEngine>(int threads)> makeEngine;
  const char* prepareError = nullptr;
};
int GlobalInit(const GlobalInitPlan& plan, const char* modelPath, const char* rulesPath,
               int requestedWorkers, char* err, int errLen);

// Copies `message` into a caller's error buffer as the exported functions do.
void CopyError(const std::string& message, char* err, int errLen);

}  // namespace voxtrel
