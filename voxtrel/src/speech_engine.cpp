#include "speech_engine.h"

#include <span>
#include <utility>

#include "audio_convert.h"

namespace voxtrel {
namespace {

// Silence put in front of every batch so the recogniser does not clip the first word.
constexpr size_t kLeadInSamples = 1600;

// A short reply that the recogniser could not put into words still counts as a person
// answering, when the detector heard enough voice and the recogniser saw speech.
constexpr float kFallbackMaxNoSpeech = 0.8f;
constexpr int32_t kFallbackMinVoicedMs = 200;
constexpr int32_t kFallbackMaxVoicedMs = 1800;
constexpr float kFallbackConfidence = 0.56f;

}  // namespace

SpeechEngine::SpeechEngine(int rate, const EngineConfig& config, const RulesClassifier* rules,
                           IAsrEngine* pool, SegmentHandler onSegment, VerdictHandler onVerdict,
                           ActionHandler onAction)
    : rules_(rules),
      pool_(pool),
      onSegment_(std::move(onSegment)),
      onVerdict_(std::move(onVerdict)),
      onAction_(std::move(onAction)),
      segmenter_(
          rate, config, [this](int64_t t) { OnSpeechStart(t); },
          [this](Segment segment) { OnSegmentReady(std::move(segment)); }),
      machine_(config),
      rate_(rate),
      language_(config.language.empty() ? "en" : config.language) {
  ready_ = segmenter_.Ready() && rules_ != nullptr && pool_ != nullptr;
  machine_.Start(0);
}

void SpeechEngine::SetLanguage(const std::string& language) {
  std::lock_guard<std::mutex> hold(languageLock_);
  language_ = language.empty() ? "en" : language;
}

std::string SpeechEngine::Language() const {
  std::lock_guard<std::mutex> hold(languageLock_);
  return language_;
}

void SpeechEngine::Deliver(const Action& action) {
  if (action.type != kActionNone && onAction_) onAction_(action);
}

void SpeechEngine::Feed(const int16_t* samples, size_t n) {
  if (!ready_) return;
  const int beeps = beeps_.Feed(samples, n, rate_);
  clock_ += static_cast<int64_t>(n) * 1000 / rate_;
  if (beeps > 0 && beepHeardAt_ < 0) beepHeardAt_ = clock_;
  // The beep counts once its tone has stopped, dated at the end of the chunk that shows it.
  if (beepHeardAt_ >= 0 && (!beeps_.ToneSounding() || clock_ - beepHeardAt_ >= kMaxBeepWaitMs)) {
    beepHeardAt_ = -1;
    lastBeepEnd_ = clock_;
    Deliver(machine_.OnBeep(clock_));
  }
  segmenter_.Feed(samples, n);
  // Speech with too little voice to be a segment ends without one: it is over all the same.
  if (!segmenter_.InSpeech()) speechActive_ = false;
}

void SpeechEngine::OnSpeechStart(int64_t t) {
  speechActive_ = true;
  Deliver(machine_.OnSpeechStart(t));
}

void SpeechEngine::OnSegmentReady(Segment segment) {
  speechActive_ = false;
  // Speech that ended before the machine's current state began belongs to the past.
  if (machine_.State() != CallState::Listening && segment.endMs <= machine_.Entered()) return;
  if (onSegment_) onSegment_(segment);
  if (!batch_.empty() && (segment.startMs - lastSegmentEnd_ > kBatchGapMs ||
                          segment.endMs - batch_.front().startMs > kBatchSpanMs))
    TranscribeBatch();
  lastSegmentEnd_ = segment.endMs;
  batchDeadline_ = segment.endMs + kBatchGapMs;
  // A beep within this speech ends the greeting: no more words will join the batch, and the
  // message waits for its verdict.
  const bool beepInside = lastBeepEnd_ >= segment.startMs;
  batch_.push_back(std::move(segment));
  if (beepInside) TranscribeBatch();
}

void SpeechEngine::Tick(int64_t t) {
  if (!ready_) return;
  const bool busyBefore = speechActive_ || !batch_.empty();
  if (!speechActive_ && !batch_.empty() && t >= batchDeadline_) TranscribeBatch();
  // While the caller may still be speaking, neither the initial listening time nor the
  // probe deadline is judged.
  if (busyBefore && machine_.State() == CallState::Listening) return;
  // A tone still sounding is not the silence that ends a greeting: it may be the beep.
  const bool busy = speechActive_ || !batch_.empty() || beeps_.ToneSounding();
  Deliver(machine_.Tick(t, busy));
}

void SpeechEngine::PlaybackFinished(int64_t t) {
  if (!ready_) return;
  Deliver(machine_.OnPlaybackFinished(t));
}

void SpeechEngine::TranscribeBatch() {
  // One segment (the usual batch) is converted where it lies; several are joined first.
  int32_t voicedMs = 0;
  for (const Segment& s : batch_) voicedMs += s.voicedMs;
  std::vector<int16_t> joined;
  if (batch_.size() > 1) {
    size_t total = 0;
    for (const Segment& s : batch_) total += s.samples.size();
    joined.reserve(total);
    for (const Segment& s : batch_) joined.insert(joined.end(), s.samples.begin(), s.samples.end());
  }
  const std::vector<int16_t>& samples = batch_.size() > 1 ? joined : batch_.front().samples;
  std::vector<float> audio =
      ConvertTo16kFloat(samples.data(), samples.size(), batch_.front().rate, kLeadInSamples);
  const int64_t startMs = batch_.front().startMs;
  const int64_t endMs = batch_.back().endMs;
  batch_.clear();
  lastSegmentEnd_ = 0;
  batchDeadline_ = 0;
  if (audio.empty()) return;

  const std::string language = Language();
  AsrResult result;
  if (!pool_->Transcribe(std::span<const float>(audio), startMs, endMs, language, result)) return;

  Verdict verdict = rules_->Classify(result.text, result.noSpeechProb);
  if (verdict.label == kLabelNone && NormalizeText(result.text).empty() &&
      result.noSpeechProb < kFallbackMaxNoSpeech && voicedMs >= kFallbackMinVoicedMs &&
      voicedMs <= kFallbackMaxVoicedMs) {
    verdict.label = kLabelHuman;
    verdict.confidence = kFallbackConfidence;
    verdict.reason = "vad_short_speech_fallback";
  }
  if (onVerdict_) onVerdict_(result, verdict);
  // The verdict event always goes out before the action that follows from it.
  Deliver(machine_.OnVerdict(verdict, endMs));
}

}  // namespace voxtrel
