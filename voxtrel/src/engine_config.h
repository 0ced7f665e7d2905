#pragma once
// The configuration of one call's analysis: built by vx_create from the caller's vx_config
// (clamped and defaulted there) and copied by the engine into the segmenter and the
// call-state machine.
#include <cstdint>
#include <string>

#include "voxtrel.h"

namespace voxtrel {

struct EngineConfig {
  // Speech segmentation.
  int vadMode = 1;
  int frameMs = 10;
  int minVoicedMs = 150;
  int endSilenceMs = 400;
  int maxSegmentMs = 12000;
  int preRollMs = 1000;
  int minFrameRms = 100;
  // Call-state machine.
  int initialListenMs = 3000;
  int probeMs = 15000;
  int transferWaitMs = 25000;
  int maxScreeningReplies = 1;
  int screeningReplyTimeoutMs = 20000;
  int bargeInGuardMs = 1500;
  float minHumanConfidence = 0.52f;
  std::string language = "en";
  int vmSilenceMs = 1000;
  int vmWaitMs = 20000;
  bool vmLeaveOnTimeout = false;
};

// The configuration of a new session: the fixed values above, the caller's timing fields
// clamped (initial 2000..4000, voicemail silence 300..5000, voicemail wait 3000..60000; zero
// or negative selects the default), the four overrides applied when positive, and `language`.
EngineConfig BuildEngineConfig(const vx_config& config, const std::string& language);

}  // namespace voxtrel
