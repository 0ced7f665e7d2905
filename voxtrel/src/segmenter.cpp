/*
 * Turns a stream of 16-bit samples into speech segments. Feed gathers samples into whole frames,
 * ProcessFrame judges each one voiced or not and switches between waiting and in speech, and
 * CloseSegment hands out the audio if it held enough voice. Unvoiced frames seen while waiting go
 * into a ring that is put in front of the next segment. Time is counted in frames, not read from a
 * clock, and the handlers run inside Feed on the caller's thread.
 */
#include "segmenter.h"

#include <algorithm>
#include <cmath>

namespace voxtrel {

namespace {
// A closed segment keeps this much of the silence that ended it.
constexpr int64_t kKeptTrailingSilenceMs = 100;
}  // namespace

Segmenter::Segmenter(int rate, const EngineConfig& config, SpeechStartHandler onSpeechStart,
                     SegmentReadyHandler onSegmentReady)
    : rate_(rate),
      onSpeechStart_(std::move(onSpeechStart)),
      onSegmentReady_(std::move(onSegmentReady)) {
  Init(config);
}

// With an empty `speechTest` this acts like the constructor above, since Init and ProcessFrame
// then use the detector.
Segmenter::Segmenter(int rate, const EngineConfig& config, SpeechStartHandler onSpeechStart,
                     SegmentReadyHandler onSegmentReady, SpeechTest speechTest)
    : rate_(rate),
      speechTest_(std::move(speechTest)),
      onSpeechStart_(std::move(onSpeechStart)),
      onSegmentReady_(std::move(onSegmentReady)) {
  Init(config);
}

void FrameHistory::Reset(size_t frames, size_t frameSize) {
  frameSize_ = frameSize;
  // A capacity of zero turns Push into a no-op and so keeps its modulo from dividing by zero.
  capacity_ = frameSize == 0 ? 0 : frames;
  samples_.assign(capacity_ * frameSize_, 0);
  Clear();
}

void FrameHistory::Push(const int16_t* frame) {
  if (capacity_ == 0) return;
  size_t slot;
  if (count_ < capacity_) {
    slot = (first_ + count_) % capacity_;
    ++count_;
  } else {
    // When full, the oldest slot is overwritten and its neighbour becomes the oldest. With three
    // slots and first_ at 0, a fourth frame lands in slot 0, and AppendTo then reads slots 1, 2,
    // 0.
    slot = first_;
    first_ = (first_ + 1) % capacity_;
  }
  std::copy(frame, frame + frameSize_,
            samples_.begin() + static_cast<std::ptrdiff_t>(slot * frameSize_));
}

void FrameHistory::AppendTo(std::vector<int16_t>& out) const {
  for (size_t i = 0; i < count_; ++i) {
    const auto from =
        samples_.begin() + static_cast<std::ptrdiff_t>(((first_ + i) % capacity_) * frameSize_);
    out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(frameSize_));
  }
}

void Segmenter::Init(const EngineConfig& config) {
  frameMs_ = config.frameMs;
  // The WebRTC detector accepts frames of 10, 20 or 30 ms only; other settings fall back to 10.
  if (frameMs_ != 10 && frameMs_ != 20 && frameMs_ != 30) frameMs_ = 10;
  minVoicedMs_ = config.minVoicedMs;
  endSilenceMs_ = config.endSilenceMs;
  maxSegmentMs_ = config.maxSegmentMs;
  minFrameRms_ = config.minFrameRms;
  frameSize_ = static_cast<int>(static_cast<int64_t>(rate_) * frameMs_ / 1000);
  if (frameSize_ <= 0) return;
  const bool detector = speechTest_ ? true : vad_.Setup(rate_, config.vadMode);
  if (!detector) return;
  frameBuffer_.reserve(static_cast<size_t>(frameSize_));
  // Only whole frames count: 250 ms with 20 ms frames keeps 12 frames, or 240 ms. A negative
  // setting keeps none.
  preRollCapacity_ = static_cast<size_t>(std::max(config.preRollMs, 0) / frameMs_);
  preRoll_.Reset(preRollCapacity_, static_cast<size_t>(frameSize_));
  // Room for a few seconds of speech from the start: a buffer grown by doubling copies the speech
  // over and over, each time into fresh memory. Kept under the size the allocator maps on its own
  // (128 KiB), whose return at the end of the call would cost every processor a TLB flush.
  constexpr int64_t kReservedMs = 3000;
  // At 16 kHz the 3000 ms limit is 48000 samples, or 96000 bytes.
  const int64_t reservedMs = std::min<int64_t>(
      kReservedMs, std::max(maxSegmentMs_, 0) + std::max(config.preRollMs, 0) + 2 * frameMs_);
  segmentBuffer_.reserve(static_cast<size_t>(reservedMs * rate_ / 1000));
  ready_ = true;
}

void Segmenter::Feed(const int16_t* samples, size_t n) {
  if (!ready_ || samples == nullptr) return;
  const size_t frame = static_cast<size_t>(frameSize_);
  size_t i = 0;
  while (i < n) {
    // Takes no more than the open frame lacks. With 80-sample frames, 50 samples waiting and 100
    // arriving, 30 complete the frame and 70 wait for the next call.
    const size_t take = std::min(frame - frameBuffer_.size(), n - i);
    frameBuffer_.insert(frameBuffer_.end(), samples + i, samples + i + take);
    i += take;
    if (frameBuffer_.size() == frame) {
      ProcessFrame(frameBuffer_.data());
      frameBuffer_.clear();
    }
  }
}

void Segmenter::ProcessFrame(const int16_t* frame) {
  const size_t n = static_cast<size_t>(frameSize_);
  // Start time of this frame; after the increment, frameCount_ * frameMs_ is its end.
  const int64_t t0 = frameCount_ * frameMs_;
  ++frameCount_;

  double energy = 0.0;
  for (size_t i = 0; i < n; ++i) energy += static_cast<double>(frame[i]) * frame[i];
  const double rms = std::sqrt(energy / static_cast<double>(n));
  const bool detectorSpeech = speechTest_ ? speechTest_(frame, n) : vad_.IsSpeech(frame, n);
  // Both tests must pass, so a frame the detector accepts still counts as silence when it is below
  // the energy floor.
  const bool voiced = detectorSpeech && rms >= minFrameRms_;

  if (!inSpeech_) {
    if (!voiced) {
      preRoll_.Push(frame);
      return;
    }
    inSpeech_ = true;
    voicedMs_ = frameMs_;
    silenceMs_ = 0;
    segmentBuffer_.clear();
    preRoll_.AppendTo(segmentBuffer_);
    segmentBuffer_.insert(segmentBuffer_.end(), frame, frame + n);
    // The segment starts with its oldest pre-roll frame: six 10 ms frames before a voiced frame at
    // 500 ms give 440 ms.
    const int64_t start = t0 - static_cast<int64_t>(preRoll_.Size()) * frameMs_;
    segmentStartMs_ = start > 0 ? start : 0;
    // These frames now belong to the segment; left here, they would be repeated at the head of the
    // next one.
    preRoll_.Clear();
    if (onSpeechStart_) onSpeechStart_(segmentStartMs_);
    return;
  }

  segmentBuffer_.insert(segmentBuffer_.end(), frame, frame + n);
  if (voiced) {
    voicedMs_ += frameMs_;
    silenceMs_ = 0;
  } else {
    silenceMs_ += frameMs_;
  }

  // With a 400 ms pause and 10 ms frames, the 40th silent frame in a row closes the segment and
  // 300 ms are trimmed. A pause setting below 100 ms trims nothing.
  if (silenceMs_ >= endSilenceMs_) {
    CloseSegment(std::max<int64_t>(silenceMs_ - kKeptTrailingSilenceMs, 0));
  } else if (frameCount_ * frameMs_ - segmentStartMs_ >= maxSegmentMs_) {
    // Cut an over-long segment; its last pre-roll's worth of audio opens the next one
    // so that a word on the cut is heard whole in one of them.
    const size_t overlap = static_cast<size_t>(rate_) * frameMs_ * preRollCapacity_ / 1000;
    // The tail has to be copied before CloseSegment, which empties the buffer.
    std::vector<int16_t> tail;
    if (overlap != 0 && overlap < segmentBuffer_.size())
      tail.assign(segmentBuffer_.end() - static_cast<std::ptrdiff_t>(overlap),
                  segmentBuffer_.end());
    CloseSegment(0);
    preRoll_.Clear();
    // The cut leaves the segmenter waiting, so the next voiced frame opens a new segment with
    // these frames in front and calls onSpeechStart_ again.
    for (size_t pos = 0; pos + n <= tail.size(); pos += n) preRoll_.Push(tail.data() + pos);
  }
}

void Segmenter::CloseSegment(int64_t trimMs) {
  if (!inSpeech_) return;
  inSpeech_ = false;
  const int64_t now = frameCount_ * frameMs_;
  // If trimming would put the end at or before the start, the untrimmed time is used.
  const int64_t end = now - trimMs > segmentStartMs_ ? now - trimMs : now;
  const size_t trimSamples = static_cast<size_t>(trimMs * rate_ / 1000);
  size_t keep = segmentBuffer_.size();
  if (trimSamples < segmentBuffer_.size()) keep -= trimSamples;

  // A segment with too little voice, such as 140 ms against a minimum of 150, is dropped without a
  // call, although onSpeechStart_ has already run for it.
  if (voicedMs_ >= minVoicedMs_ && onSegmentReady_ && keep > 0) {
    Segment segment;
    segment.samples.assign(segmentBuffer_.begin(),
                           segmentBuffer_.begin() + static_cast<std::ptrdiff_t>(keep));
    segment.rate = rate_;
    segment.startMs = segmentStartMs_;
    segment.endMs = end;
    segment.voicedMs = voicedMs_;
    onSegmentReady_(std::move(segment));
  }
  // The handler got its own copy of the samples; clear() keeps the capacity, so the next segment
  // reuses this memory.
  segmentBuffer_.clear();
  voicedMs_ = 0;
  silenceMs_ = 0;
  segmentStartMs_ = 0;
}

}  // namespace voxtrel
