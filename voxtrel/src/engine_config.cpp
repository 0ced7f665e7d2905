/*
 * Turns the caller's raw settings into one call's engine settings, taking zero or negative numbers
 * as unset.
 */
#include "engine_config.h"

#include <algorithm>

namespace voxtrel {
namespace {

// Unset is tested before the range: initial_ms 0 gives 3000, while 1 gives 2000 and 9000 gives
// 4000.
int ClampOrDefault(int32_t value, int low, int high, int fallback) {
  return value > 0 ? std::clamp<int>(value, low, high) : fallback;
}

}  // namespace

EngineConfig BuildEngineConfig(const vx_config& config, const std::string& language) {
  EngineConfig engine;
  engine.initialListenMs = ClampOrDefault(config.initial_ms, 2000, 4000, 3000);
  engine.vmSilenceMs = ClampOrDefault(config.vm_silence_ms, 300, 5000, 1000);
  engine.vmWaitMs = ClampOrDefault(config.vm_wait_ms, 3000, 60000, 20000);
  engine.vmLeaveOnTimeout = config.vm_leave_on_timeout != 0;
  engine.language = language;
  // These four have no upper limit here; an unset one keeps the struct's own default.
  if (config.probe_ms > 0) engine.probeMs = config.probe_ms;
  if (config.transfer_wait_ms > 0) engine.transferWaitMs = config.transfer_wait_ms;
  if (config.max_screening_replies > 0) engine.maxScreeningReplies = config.max_screening_replies;
  if (config.min_human_confidence > 0.0f) engine.minHumanConfidence = config.min_human_confidence;
  return engine;
}

}  // namespace voxtrel
