/*
 * Decides from call audio whether a human or a machine answered, when a machine's greeting ends,
 * and when a late beep ends. m_status selects one of these three phases; the Start and Watch
 * methods enter a phase, and ProcessFrame hands each frame to the code for it. Verdicts come from
 * the voice classifier and the two beep detectors, and results go out through Report. A phase that
 * ends itself sets VAD_STOP, after which frames are ignored until another phase is started.
 */
#include "dialer/audio/legacy_answer_detector.h"

#include <cstring>
#include <vector>

#include "dialer/foundation/dialer_settings.h"

using namespace foundation;

namespace dialer::audio {

namespace {

// Silence limits in 50 ms frames (20 make one second), by setting "threshold" clamped to 1..3,
// kept as integers so that e.g. 0.9 s is exactly 18 frames. Wideband frames last 25 ms, so
// their limits are doubled.
constexpr int kHumanSilenceAfterEnd[3] = {4, 8, 18};         // 0.2, 0.4, 0.9 s
constexpr int kHumanSilenceWithoutEnd[3] = {20, 32, 50};     // 1.0, 1.6, 2.5 s
constexpr int kGreetingSilenceAfterEnd[3] = {6, 16, 26};     // 0.3, 0.8, 1.3 s
constexpr int kGreetingSilenceWithoutEnd[3] = {24, 30, 50};  // 1.2, 1.5, 2.5 s

int Level(int threshold) {
  return threshold >= 3 ? 2 : threshold == 2 ? 1 : 0;
}

// Verdicts of the voice classifier, compared as plain integers. Any other value, such as an error
// code, falls to the default case and changes no counter.
enum Classification { kSilence = 0, kVoice = 1, kSpeechBegins = 2, kSpeechEnds = 3 };

}  // namespace

LegacyAnswerDetector::LegacyAnswerDetector(std::function<void(VadResult)> onResult,
                                           std::unique_ptr<IVoiceClassifier> classifier)
    : m_onResult(std::move(onResult)), m_classifier(std::move(classifier)) {
  if (!m_classifier) m_classifier = MakeLiteVadClassifier();
  // The tones answering machines end their greetings with.
  m_beep.SetFrequencies({700.0, 800.0, 900.0, 1000.0});
  m_beep.SetBandOffset(50.0);
  m_beep.SetPowerThreshold(800.0);
  m_beep.SetMinDuration(0.2);
  m_beep.SetRatio(1.7);
  // While the message plays, the far end is quiet unless a beep comes: every pitch machines
  // use is listened for, 400 to 1500 Hz (each probe also covers 50 Hz either side).
  std::vector<double> lateBeepPitches;
  // Twelve pitches. With steps of 100 Hz and side probes 50 Hz away, neighbours meet halfway (400
  // and 500 both probe 450), which leaves no gap in the range.
  for (double hz = 400.0; hz <= 1500.0; hz += 100.0) lateBeepPitches.push_back(hz);
  m_lateBeep.SetFrequencies(lateBeepPitches);
  m_lateBeep.SetBandOffset(50.0);
  m_lateBeep.SetPowerThreshold(800.0);
  m_lateBeep.SetMinDuration(0.2);
  m_lateBeep.SetRatio(1.7);
}

LegacyAnswerDetector::~LegacyAnswerDetector() = default;

void LegacyAnswerDetector::StartVoiceDetection() {
  m_speechFrames = 0;
  m_silenceFrames = 0;
  m_greetingSilenceFrames = 0;
  m_status = VAD_START;
}

// Forces a decision when detection is cut short. More counted speech than silence means a machine,
// since a greeting runs on: 40 speech and 10 silent frames give VadMachine. A tie, including no
// speech at all, gives VadHuman.
void LegacyAnswerDetector::FinishVoiceDetection() {
  if (m_status != VAD_STOP) {
    Report(m_silenceFrames < m_speechFrames ? VadMachine : VadHuman);
  }
  m_status = VAD_STOP;
  m_speechFrames = 0;
  m_silenceFrames = 0;
  m_greetingSilenceFrames = 0;
}

void LegacyAnswerDetector::StartGreetingEndDetection() {
  m_greetingSilenceFrames = 0;
  // -1 means no beep heard yet; from 0 up it counts the frames since the beep was recognised.
  m_beepFrames = -1;
  m_status = VAD_DETECT_AM_GREETING_STOP;
}

void LegacyAnswerDetector::WatchForLateBeep() {
  m_status = VAD_STOP;  // the media thread leaves the detector alone while it is reset
  for (CBeepDetector::Entry& entry : m_lateBeep.frequencies) entry.accumulated = 0;
  m_lateBeep.hitCount = 0;
  m_lateWatchMs = 0;
  m_lateBeepFrames = -1;
  m_status = VAD_WATCH_LATE_BEEP;
}

// Works in two steps: wait for a first hit, then follow the tone until it stops or kMaxBeepFrames
// is reached, and only then report.
void LegacyAnswerDetector::WatchLateBeep(const int16_t* samples) {
  m_lateBeep.ProcessFrame(samples, kFrameSamples, FrameRate());
  if (m_lateBeepFrames < 0) {
    if (m_lateBeep.hitCount > 0) {
      m_lateBeep.hitCount = 0;
      m_lateBeepFrames = 0;
    } else if ((m_lateWatchMs += m_narrowband ? 50 : 25) >= kLateBeepWatchMs) {
      // No beep came within kLateBeepWatchMs, so the watch ends without a report.
      m_status = VAD_STOP;
    }
    return;
  }
  const bool sounding = m_lateBeep.hitCount > 0 || m_lateBeep.ToneContinuing();
  m_lateBeep.hitCount = 0;
  if (sounding && ++m_lateBeepFrames < kMaxBeepFrames) return;
  // The state is stopped before Report, so a phase started from within the callback is not
  // overwritten here.
  m_status = VAD_STOP;
  m_lateBeepFrames = -1;
  Report(VadLateBeepEnd);
}

bool LegacyAnswerDetector::Report(VadResult result) {
  if (!m_onResult) return false;
  m_onResult(result);
  return true;
}

void LegacyAnswerDetector::ProcessFrame(const uint8_t* frame, size_t bytes) {
  if (frame == nullptr || bytes != kFrameBytes) return;
  // Read once, so that this frame is handled for a single phase even if another thread changes
  // m_status meanwhile.
  const int status = m_status;
  if (status != VAD_START && status != VAD_DETECT_AM_GREETING_STOP && status != VAD_WATCH_LATE_BEEP)
    return;
  int16_t samples[kFrameSamples];
  std::memcpy(samples, frame, kFrameBytes);  // little-endian host
  if (status == VAD_WATCH_LATE_BEEP) {
    WatchLateBeep(samples);
    return;
  }
  const int threshold = GetSettings()->threshold;
  if (status == VAD_START) {
    DecideHumanOrMachine(m_classifier->Classify(samples, kFrameSamples, FrameRate()), threshold);
    return;
  }
  const bool detectBeep = GetSettings()->detectbeep;
  if (detectBeep) {
    m_beep.ProcessFrame(samples, kFrameSamples, FrameRate());
    // The first hit only marks the beep as begun. The greeting end is reported when the tone
    // stops, so that the message does not start over the beep.
    if (m_beep.hitCount > 0 && m_beepFrames < 0 && m_onResult) {
      m_beep.hitCount = 0;
      m_beepFrames = 0;  // this frame still held the tone
      return;
    }
    if (m_beepFrames >= 0) {
      if (WaitForBeepEnd()) return;
      m_status = VAD_STOP;
      m_greetingSilenceFrames = 0;
      m_beepFrames = -1;
      Report(VadGreetingEnd);
      return;
    }
  }
  WatchGreetingEnd(m_classifier->Classify(samples, kFrameSamples, FrameRate()), threshold,
                   detectBeep);
}

// True while the tone still sounds. A hit resets the detector's accumulated time, so
// ToneContinuing alone could miss a tone in the very frame that completes a hit. The frame cap
// ends the wait for a tone that never stops.
bool LegacyAnswerDetector::WaitForBeepEnd() {
  const bool sounding = m_beep.hitCount > 0 || m_beep.ToneContinuing();
  m_beep.hitCount = 0;
  return sounding && ++m_beepFrames < kMaxBeepFrames;
}

// Looks for a short utterance followed by quiet, which suggests a human. It never reports a
// machine itself; that comes from FinishVoiceDetection.
void LegacyAnswerDetector::DecideHumanOrMachine(int verdict, int threshold) {
  switch (verdict) {
    case kSpeechBegins:
      m_speechBegun = true;
      Report(VadSpeechBegin);
      break;
    case kVoice:
      if (m_speechBegun) ++m_speechFrames;
      break;
    case kSpeechEnds: m_speechEnded = true; break;
    case kSilence: {
      // Silence counts only after at least one voice frame has been counted, so quiet before the
      // first words does not decide anything.
      if (!(m_speechBegun || m_speechEnded) || m_speechFrames <= 0) break;
      // Voice frames do not reset this count: it is the total silence since counting began, not
      // the latest pause.
      const int silent = ++m_silenceFrames;
      const int level = Level(threshold);
      int limit = m_speechEnded ? kHumanSilenceAfterEnd[level] : kHumanSilenceWithoutEnd[level];
      // Threshold 2 after a speech end gives 8 frames of 50 ms, or 16 of 25 ms: 0.4 s either way.
      if (!m_narrowband) limit *= 2;
      if (silent >= limit && m_onResult) {
        m_status = VAD_STOP;
        Report(VadHuman);
      }
      break;
    }
    default: break;
  }
}

// Ends the greeting by silence. The speech flags are shared with DecideHumanOrMachine, so speech
// heard in that phase lets silence count here at once.
void LegacyAnswerDetector::WatchGreetingEnd(int verdict, int threshold, bool detectBeep) {
  switch (verdict) {
    case kVoice:
      if (m_speechBegun && ++m_greetingVoiceRun > 2) {
        m_greetingSilenceFrames = 0;  // three voice frames cancel the silence counted so far
        m_greetingVoiceRun = 0;
      }
      break;
    case kSpeechBegins: m_speechBegun = true; break;
    case kSpeechEnds: m_speechEnded = true; break;
    case kSilence: {
      if (!(m_speechBegun || m_speechEnded)) break;
      const int silent = ++m_greetingSilenceFrames;
      const int level = Level(threshold);
      int limit =
          m_speechEnded ? kGreetingSilenceAfterEnd[level] : kGreetingSilenceWithoutEnd[level];
      if (!m_narrowband) limit *= 2;
      // Unlike the wideband doubling, this one lengthens the wait, giving a beep time to arrive:
      // threshold 1 after a speech end goes from 0.3 s to 0.6 s.
      if (detectBeep) limit *= 2;
      if (silent >= limit && m_onResult) {
        m_status = VAD_STOP;
        m_greetingSilenceFrames = 0;
        Report(VadGreetingEnd);
      }
      break;
    }
    default: break;
  }
}

}  // namespace dialer::audio
