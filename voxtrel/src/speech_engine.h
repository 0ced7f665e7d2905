#pragma once
// The analysis pipeline of one call: beep detector and speech segmenter over the audio,
// batches of neighbouring segments transcribed through the process-wide engine pool,
// verdicts from the rules, and the call-state machine that turns verdicts, beeps, speech
// starts, playback ends and ticks into actions. Runs on the session's worker thread; only
// the language may be set from another thread.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "call_state_machine.h"
#include "engine_config.h"
#include "rules_classifier.h"
#include "segmenter.h"
#include "tone_detector.h"
#include "voxtrel/asr_engine.h"

namespace voxtrel {

class SpeechEngine {
 public:
  using SegmentHandler = std::function<void(const Segment&)>;
  using VerdictHandler = std::function<void(const AsrResult&, const Verdict&)>;
  using ActionHandler = std::function<void(const Action&)>;

  // Batching of segments: a gap longer than this starts a new batch, and a waiting batch is
  // transcribed this long after its last segment ended.
  static constexpr int64_t kBatchGapMs = 600;
  static constexpr int64_t kBatchSpanMs = 12000;
  // A recognised beep is reported once its tone has stopped, or after this long when it never
  // does: a message started on it must not be lost in the tone.
  static constexpr int64_t kMaxBeepWaitMs = 3000;

  // `rules` and `pool` are the process-wide ones and are not owned.
  SpeechEngine(int rate, const EngineConfig& config, const RulesClassifier* rules, IAsrEngine* pool,
               SegmentHandler onSegment, VerdictHandler onVerdict, ActionHandler onAction);
  SpeechEngine(const SpeechEngine&) = delete;
  SpeechEngine& operator=(const SpeechEngine&) = delete;

  // The segmenter's detector is set up and the rules and the pool exist.
  bool Ready() const { return ready_; }

  void Feed(const int16_t* samples, size_t n);
  void PlaybackFinished(int64_t t);
  void Tick(int64_t t);

  // Empty means "en". Applies from the next batch on.
  void SetLanguage(const std::string& language);
  std::string Language() const;

  const CallStateMachine& Machine() const { return machine_; }
  int64_t Clock() const { return clock_; }

 private:
  void OnSpeechStart(int64_t t);
  void OnSegmentReady(Segment segment);
  void TranscribeBatch();
  void Deliver(const Action& action);

  const RulesClassifier* rules_;
  IAsrEngine* pool_;
  SegmentHandler onSegment_;
  VerdictHandler onVerdict_;
  ActionHandler onAction_;
  Segmenter segmenter_;
  CallStateMachine machine_;
  ToneDetector beeps_;
  int rate_ = 8000;
  int64_t clock_ = 0;
  bool ready_ = false;
  mutable std::mutex languageLock_;
  std::string language_;
  std::vector<Segment> batch_;
  int64_t lastSegmentEnd_ = 0;
  int64_t batchDeadline_ = 0;
  bool speechActive_ = false;
  int64_t beepHeardAt_ = -1;  // audio time a beep was recognised while it still sounds
  int64_t lastBeepEnd_ = -1;  // audio time the last beep was reported
};

}  // namespace voxtrel
