// LegacyAnswerDetector: answer detection of one call without the speech library. Each captured
// frame (400 samples: 50 ms narrowband, 25 ms wideband) is classified by the voice-activity
// library; counts of speech and silence decide whether a human or an answering machine answered
// and when a machine's greeting has ended, with the beep detector as a second sign.
//
// The call object owns one, sets the narrowband flag from its media format and forwards every
// captured frame (MyCall::AnalyzeCapturedFrame); the user-interface thread moves it between its
// windows (StartVoiceDetection, FinishVoiceDetection, StartGreetingEndDetection). The state and
// counters are atomics shared between those two threads without a lock: a change made by the
// user-interface thread takes effect from the next frame.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "dialer/audio/beep_detector.h"

namespace dialer::audio {

enum VadResult {
  VadMachine = 0,
  VadHuman = 1,
  VadGreetingEnd = 2,
  VadSpeechBegin = 3,
  VadLateBeepEnd = 4,  // a beep heard after the machine message started has stopped
};

enum VadStatus {
  VAD_START = 512,                    // deciding human or machine
  VAD_STOP = 513,                     // idle (the initial state)
  VAD_DETECT_AM_GREETING_STOP = 514,  // waiting for the end of a machine greeting
  VAD_WATCH_LATE_BEEP = 515,          // the machine message plays: listening for a late beep
};

// Classifies one frame into the voice-activity library's results (0 silence, 1 voice, 2 speech
// begins, 3 speech ends; anything else is ignored).
class IVoiceClassifier {
 public:
  virtual ~IVoiceClassifier() = default;
  virtual int Classify(const int16_t* samples, size_t count, int sampleRate) = 0;
};

// The classifier over libvad.so; the library's handle is created with the first frame's rate and
// kept until the classifier is destroyed.
std::unique_ptr<IVoiceClassifier> MakeLiteVadClassifier();

class LegacyAnswerDetector {
 public:
  static constexpr size_t kFrameBytes = 800;
  static constexpr size_t kFrameSamples = kFrameBytes / 2;

  // `onResult` plays the call's VadResultCallback; when it is empty no result is ever reported
  // and the state stays where it is. Without a classifier the libvad one is used.
  explicit LegacyAnswerDetector(std::function<void(VadResult)> onResult,
                                std::unique_ptr<IVoiceClassifier> classifier = nullptr);
  ~LegacyAnswerDetector();
  LegacyAnswerDetector(const LegacyAnswerDetector&) = delete;
  LegacyAnswerDetector& operator=(const LegacyAnswerDetector&) = delete;

  // Set from the call's media format: 8000 Hz frames; otherwise 16000 Hz.
  void SetNarrowband(bool narrowband) { m_narrowband = narrowband; }
  bool IsNarrowband() const { return m_narrowband; }

  // Clears speech, silence and greeting-silence counts and enters VAD_START.
  void StartVoiceDetection();
  // Ends the human/machine window: in VAD_STOP nothing is reported; otherwise machine when
  // fewer silent than speech frames were counted, else human. Then VAD_STOP with the counts
  // cleared.
  void FinishVoiceDetection();
  // Clears the greeting-silence count and enters VAD_DETECT_AM_GREETING_STOP.
  void StartGreetingEndDetection();
  // The longest a recognised beep is waited for to stop before the greeting counts as ended.
  static constexpr int kMaxBeepFrames = 60;

  // The machine message has started. A greeting may still end with a beep after it (a pause
  // before the beep longer than the silence that ended the greeting, or a beep of a pitch the
  // greeting's detector does not know): such a beep is reported as VadLateBeepEnd once it has
  // stopped, so the message can start again. Listens for kLateBeepWatchMs, for one beep at most.
  void WatchForLateBeep();
  static constexpr int kLateBeepWatchMs = 10000;
  CBeepDetector& LateBeepDetector() { return m_lateBeep; }

  // One captured frame of kFrameBytes (other sizes are ignored). Media thread; reads the
  // settings "threshold" and "detectbeep".
  void ProcessFrame(const uint8_t* frame, size_t bytes);

  int Status() const { return m_status; }
  int SpeechFrames() const { return m_speechFrames; }
  int SilenceFrames() const { return m_silenceFrames; }
  int GreetingSilenceFrames() const { return m_greetingSilenceFrames; }
  bool SpeechBegun() const { return m_speechBegun; }
  bool SpeechEnded() const { return m_speechEnded; }
  CBeepDetector& BeepDetector() { return m_beep; }

 private:
  int FrameRate() const { return m_narrowband ? 8000 : 16000; }
  // A recognised beep ends the greeting once it has stopped: a message started earlier would
  // have its first words lost in the tone.
  bool WaitForBeepEnd();
  void DecideHumanOrMachine(int verdict, int threshold);
  void WatchGreetingEnd(int verdict, int threshold, bool detectBeep);
  bool Report(VadResult result);
  void WatchLateBeep(const int16_t* samples);

  std::function<void(VadResult)> m_onResult;
  std::unique_ptr<IVoiceClassifier> m_classifier;
  CBeepDetector m_beep;
  std::atomic<int> m_status{VAD_STOP};
  std::atomic<bool> m_narrowband{false};
  std::atomic<bool> m_speechBegun{false};
  std::atomic<bool> m_speechEnded{false};
  std::atomic<int> m_speechFrames{0};
  std::atomic<int> m_silenceFrames{0};
  std::atomic<int> m_greetingSilenceFrames{0};
  std::atomic<int> m_greetingVoiceRun{0};
  // Frames since the beep was recognised while it still sounds; -1 when no beep was heard.
  std::atomic<int> m_beepFrames{-1};
  // The late-beep watch: its own detector over the whole range of answering-machine beeps,
  // the time watched so far and the frames of a recognised beep (-1: none yet).
  CBeepDetector m_lateBeep;
  std::atomic<int> m_lateWatchMs{0};
  std::atomic<int> m_lateBeepFrames{-1};
};

}  // namespace dialer::audio
