/*
 * Runs one call's analysis synchronously and collects its results. The engine's two callbacks
 * append to a pending list while Feed is running, and Feed hands that list to the caller before it
 * returns.
 */
#include "voxtrel/call_engine.h"

#include "engine_config.h"
#include "rules_classifier.h"
#include "session_events.h"
#include "speech_engine.h"

namespace voxtrel {

struct CallEngine::Impl {
  Impl(int sampleRate, const vx_config& config, const std::string& language,
       std::shared_ptr<const RulesClassifier> rules, IAsrEngine& recogniser)
      : rules(std::move(rules)),
        engine(
            sampleRate, BuildEngineConfig(config, language), this->rules.get(), &recogniser,
            nullptr,
            [this](const AsrResult& r, const Verdict& v) {
              pending.push_back(MakeVerdictEvent(r, v));
            },
            [this](const Action& a) { pending.push_back(MakeActionEvent(a)); }) {}

  // Declared before engine because members are built in this order and destroyed in reverse:
  // engine holds a raw pointer into rules, and its callbacks write to pending.
  std::shared_ptr<const RulesClassifier> rules;
  std::vector<vx_event> pending;
  SpeechEngine engine;
};

std::shared_ptr<const RulesClassifier> CallEngine::LoadRules(const std::string& path) {
  auto rules = std::make_shared<RulesClassifier>();
  if (!rules->Load(path)) return nullptr;
  return rules;
}

CallEngine::CallEngine(int sampleRate, const vx_config& config, const std::string& language,
                       std::shared_ptr<const RulesClassifier> rules, IAsrEngine& recogniser)
    : impl_(std::make_unique<Impl>(sampleRate, config, language, std::move(rules), recogniser)) {}

CallEngine::~CallEngine() = default;

std::vector<vx_event> CallEngine::Feed(const int16_t* samples, size_t count) {
  impl_->engine.Feed(samples, count);
  // Moves the timers to the end of the fed audio, so that waits which ran out during this chunk
  // report in this call.
  impl_->engine.Tick(impl_->engine.Clock());
  std::vector<vx_event> events;
  // The swap also leaves pending empty for the next Feed.
  events.swap(impl_->pending);
  return events;
}

}  // namespace voxtrel
