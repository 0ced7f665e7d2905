#pragma once
// Cuts one session's far-end audio into speech segments with the voice-activity detector,
// an energy floor, a pre-roll before speech, an end-of-speech pause and a length cap.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine_config.h"
#include "vad_gate.h"

namespace voxtrel {

struct Segment {
  std::vector<int16_t> samples;  // at `rate`
  int rate = 0;
  int64_t startMs = 0;  // frame time of the segmenter (frames x frame length)
  int64_t endMs = 0;
  int32_t voicedMs = 0;
};

// The last few unvoiced frames, kept in one flat buffer so that each silent frame costs a copy,
// not an allocation.
class FrameHistory {
 public:
  void Reset(size_t frames, size_t frameSize);
  // Adds a frame of the frame size, dropping the oldest when full.
  void Push(const int16_t* frame);
  // Appends the frames, oldest first.
  void AppendTo(std::vector<int16_t>& out) const;
  size_t Size() const { return count_; }
  void Clear() { count_ = first_ = 0; }

 private:
  std::vector<int16_t> samples_;
  size_t frameSize_ = 0;
  size_t capacity_ = 0;
  size_t first_ = 0;
  size_t count_ = 0;
};

class Segmenter {
 public:
  using SpeechStartHandler = std::function<void(int64_t startMs)>;
  using SegmentReadyHandler = std::function<void(Segment segment)>;
  // Replaces the WebRTC detector's verdict for a frame (tests script the voice decision).
  using SpeechTest = std::function<bool(const int16_t* frame, size_t n)>;

  // Uses the settings vadMode, frameMs, minVoicedMs, endSilenceMs, maxSegmentMs, preRollMs
  // and minFrameRms of `config`.
  Segmenter(int rate, const EngineConfig& config, SpeechStartHandler onSpeechStart,
            SegmentReadyHandler onSegmentReady);
  // The same with a scripted voice decision in place of the detector.
  Segmenter(int rate, const EngineConfig& config, SpeechStartHandler onSpeechStart,
            SegmentReadyHandler onSegmentReady, SpeechTest speechTest);

  // True when the frame size is positive and the detector could be set up.
  bool Ready() const { return ready_; }
  bool InSpeech() const { return inSpeech_; }
  int FrameSize() const { return frameSize_; }
  int64_t FrameCount() const { return frameCount_; }

  // Feeds samples; whole frames are processed, a remainder waits for the next feed.
  void Feed(const int16_t* samples, size_t n);

 private:
  void Init(const EngineConfig& config);
  void ProcessFrame(const int16_t* frame);
  void CloseSegment(int64_t trimMs);

  int rate_;
  int frameMs_ = 10;
  int minVoicedMs_ = 150;
  int endSilenceMs_ = 400;
  int maxSegmentMs_ = 12000;
  int minFrameRms_ = 100;
  int frameSize_ = 0;
  VadGate vad_;
  SpeechTest speechTest_;
  bool ready_ = false;

  std::vector<int16_t> frameBuffer_;
  int64_t frameCount_ = 0;
  FrameHistory preRoll_;
  size_t preRollCapacity_ = 0;

  bool inSpeech_ = false;
  std::vector<int16_t> segmentBuffer_;
  int64_t segmentStartMs_ = 0;
  int32_t voicedMs_ = 0;
  int32_t silenceMs_ = 0;

  SpeechStartHandler onSpeechStart_;
  SegmentReadyHandler onSegmentReady_;
};

}  // namespace voxtrel
