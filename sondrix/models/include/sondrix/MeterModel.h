// The peak meters without a window: one meter per channel covering 48 dB, its level and
// peak-hold line with their fall, the clip mark that latches when a channel stays at full scale
// for too many samples in a row, which frames around the play position are measured, and the
// geometry of the bars and their scale.
#pragma once

#include "sondrix/engine/Wave.h"
#include "ui/types.h"

#include <cstdint>
#include <vector>

namespace sondrix {

class CMeterModel {
 public:
  static constexpr double kRangeDecibels = 48;

  struct METER {
    double level = 0;     // 0 at or below -48 dB, 1 at full scale
    double peakHold = 0;  // same scale
    int holdCount = 0;    // updates left before the peak starts to fall
    int clipCount = 0;    // consecutive samples at the format's extremes; -1 once latched
  };

  // A stretch of frames to measure: `count` frames from `start`, wrapping from `rangeEnd` back
  // to `rangeStart` when `wrap` is set (else stopping at `rangeEnd`).
  struct ScanSpan {
    int64_t start = 0;
    int64_t count = 0;
    int64_t rangeStart = 0;
    int64_t rangeEnd = 0;
    bool wrap = false;
  };

  // Sizes the meters for `channels` of a format whose samples run from `minSample` to
  // `maxSample`, zeroes them and the update count.
  void Reset(int channels, int32_t minSample, int32_t maxSample);
  void SetUpdatesPerSecond(int updates) { m_updatesPerSecond = updates > 0 ? updates : 1; }
  int GetUpdatesPerSecond() const { return m_updatesPerSecond; }
  void SetClipThreshold(int samples) { m_clipThreshold = samples; }

  // The frames of `wave` the meters read `n` frames before the play `position`, in the range
  // [rangeStart, rangeEnd) (the whole wave, or the loop selection); none past the wave's end.
  static ScanSpan PlayWindow(int64_t position, int64_t n, int64_t frameCount, int64_t rangeStart,
                             int64_t rangeEnd, bool loop);
  // Frames one update reads: the rate over the updates per second, times 2^pitch (octaves).
  static int64_t FramesPerUpdate(uint32_t sampleRate, int updatesPerSecond, double pitchOctaves);

  // One update from the play position (playback timer): the peaks cover two calls, so they are
  // cleared on even calls; true when the bars should be redrawn (odd calls).
  bool UpdateFromPlayPosition(const engine::CWave& wave, int64_t position, int64_t rangeStart,
                              int64_t rangeEnd, bool loop, double pitchOctaves);
  // Clears the peaks, measures the whole wave and updates the levels (recording).
  void UpdateFromWave(const engine::CWave& wave);

  void ClearPeaks();
  // Measures the frames of the span; true when a clip mark latched.
  bool Scan(const engine::CWave& wave, const ScanSpan& span);
  void UpdateLevels();

  double GetMaxLevel() const;
  // Clear latched clip marks; true when anything changed.
  bool ResetClip(int channel);
  bool ResetAllClips();
  bool IsClipLatched(int channel) const;

  const std::vector<METER>& GetMeters() const { return m_meters; }
  const std::vector<int32_t>& GetPeakSamples() const { return m_peakSamples; }
  int GetUpdateCount() const { return m_updateCount; }

 private:
  std::vector<METER> m_meters;
  std::vector<int32_t> m_peakSamples;
  int32_t m_minSample = -32768;
  int32_t m_maxSample = 32767;
  int m_updatesPerSecond = 20;
  int m_clipThreshold = 3;
  int m_updateCount = 0;
};

// Where a meter view draws: bars 21 pixels wide, 24 apart, from x = 5.
struct MeterGeometry {
  static constexpr int kBarWidth = 21;
  static constexpr int kBarPitch = 24;
  static constexpr int kFirstBar = 5;
  // The lit, unlit and dark colours of the zones from the bottom: green, yellow, red.
  static const COLORREF kLit[3];
  static const COLORREF kUnlit[3];

  // Width of the drawing for `channels` bars.
  static int BufferWidth(int channels) { return channels * kBarPitch + 7; }
  static int BarLeft(int channel) { return kFirstBar + kBarPitch * channel; }
  // Height of the bars' area: client height - caption height - 7 (may be 0 or less).
  static int BarHeight(int clientHeight, int captionHeight) {
    return clientHeight - captionHeight - 7;
  }
  // The scale's divisions for a bar height: 48, or the largest power of two up to 16 that
  // leaves at least 15 pixels a division (1 when none does).
  static int ScaleDivisions(int barHeight);

  // One coloured run of a bar, measured in pixels up from the bar's bottom.
  struct Run {
    int from = 0;
    int to = 0;
    COLORREF colour = 0;
  };
  // The runs of a bar of `height` at `level`, from the bottom up (a later run paints over an
  // earlier one), and the peak line (from -1 when there is none).
  static std::vector<Run> BarRuns(int height, double level);
  static Run PeakLine(int height, double peakHold);

  // Sideways scrolling, for more bars than the client shows: the offset in pixels of the
  // drawing's left edge, kept between 0 and the part of the drawing that does not fit.
  static int ClampScroll(int offset, int channels, int clientWidth);
  enum ScrollAction { LINE_LEFT, LINE_RIGHT, PAGE_LEFT, PAGE_RIGHT, THUMB, FIRST, LAST };
  // The offset after a scroll-bar action: a line is one bar, a page the client's width, the
  // thumb goes to `thumb`.
  static int Scrolled(int offset, ScrollAction action, int thumb, int channels, int clientWidth);
};

}  // namespace sondrix
