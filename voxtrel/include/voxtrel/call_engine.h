// CallEngine: one call's speech analysis run on the caller's thread with a recogniser of the
// caller's. It is the analysis a libVoxtrel.so session runs, without the session's worker
// thread, the process-wide engine pool or a model: for the benchmarks and tests of a host that
// need the library's decisions on audio they control. Part of voxtrel_core; libVoxtrel.so does
// not export it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "voxtrel.h"
#include "voxtrel/asr_engine.h"

namespace voxtrel {

class RulesClassifier;

class CallEngine {
 public:
  // The rules of a rules file (the format of rules.tsv), loaded once and shared read-only by
  // every engine; nullptr when the file cannot be read or yields no rule.
  static std::shared_ptr<const RulesClassifier> LoadRules(const std::string& path);

  // `config` as vx_create takes it (its sample rate is `sampleRate`'s); `recogniser`
  // transcribes the stretches of speech and must outlive the engine.
  CallEngine(int sampleRate, const vx_config& config, const std::string& language,
             std::shared_ptr<const RulesClassifier> rules, IAsrEngine& recogniser);
  ~CallEngine();
  CallEngine(const CallEngine&) = delete;
  CallEngine& operator=(const CallEngine&) = delete;

  // Feeds 16-bit mono samples, lets the engine's clock run to their end and returns the
  // verdicts and actions they brought, in order, as a session's callback receives them.
  std::vector<vx_event> Feed(const int16_t* samples, size_t count);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace voxtrel
