/*
 * Computes the level, peak hold and clip state of each channel's meter and the geometry for
 * drawing and scrolling the bars. During play UpdateFromPlayPosition picks the frames just played
 * with PlayWindow, Scan gathers their largest samples in m_peakSamples, and UpdateLevels turns
 * those into bar heights. UpdateFromWave takes the same path over a whole wave. Reset must come
 * first, as it sizes the two channel arrays and sets the sample limits that the scan compares
 * with.
 */
#include "sondrix/MeterModel.h"

#include "sondrix/engine/Decibels.h"

#include <algorithm>
#include <cmath>

namespace sondrix {

using namespace engine;

void CMeterModel::Reset(int channels, int32_t minSample, int32_t maxSample) {
  m_meters.assign(static_cast<size_t>(std::max(channels, 0)), METER());
  // Must have as many entries as m_meters, because Scan and UpdateLevels use one index for both.
  m_peakSamples.assign(m_meters.size(), 0);
  m_minSample = minSample;
  m_maxSample = maxSample;
  m_updateCount = 0;
}

// Selects the n frames that end at the play position. Looping over 1000 to 5000 with position 1200
// and n 500, the start 700 lies before the range and moves to 4700: Scan then reads 300 frames up
// to the range end and 200 from 1000 on. Without the loop the span is cut to 1000 with 200 frames.
CMeterModel::ScanSpan CMeterModel::PlayWindow(int64_t position, int64_t n, int64_t frameCount,
                                              int64_t rangeStart, int64_t rangeEnd, bool loop) {
  ScanSpan span;
  span.rangeStart = rangeStart;
  span.rangeEnd = rangeEnd;
  span.wrap = loop;
  if (frameCount <= 0 || position > frameCount || n <= 0) return span;
  const int64_t length = rangeEnd - rangeStart;
  if (length >= n) {
    span.start = position - n;
    span.count = n;
    if (span.start < rangeStart) {
      if (loop) {
        span.start += length;
      } else {
        span.start = rangeStart;
        span.count = std::max<int64_t>(0, position - rangeStart);
      }
    }
  } else {
    // The range is shorter than the window: Scan goes round it until n frames are read when
    // looping, and stops at its end otherwise.
    span.start = rangeStart;
    span.count = n;
  }
  return span;
}

// At 44100 Hz and 20 updates a second one update covers 2205 frames. A pitch one octave up plays
// twice as many in that time, 4410.
int64_t CMeterModel::FramesPerUpdate(uint32_t sampleRate, int updatesPerSecond,
                                     double pitchOctaves) {
  int64_t n = static_cast<int64_t>(sampleRate) / std::max(updatesPerSecond, 1);
  if (pitchOctaves != 0) n = std::llround(static_cast<double>(n) * std::pow(2.0, pitchOctaves));
  return n;
}

void CMeterModel::ClearPeaks() {
  std::fill(m_peakSamples.begin(), m_peakSamples.end(), 0);
}

// Adds to the peaks already gathered instead of starting over, so callers clear them when a new
// measurement begins. Returns true only if a channel's clip mark was set during this call.
bool CMeterModel::Scan(const CWave& wave, const ScanSpan& span) {
  const int channels =
      std::min<int>(static_cast<int>(wave.GetChannels()), static_cast<int>(m_meters.size()));
  if (channels <= 0 || span.count <= 0) return false;
  const int64_t end = std::min<int64_t>(span.rangeEnd, wave.GetFrameCount());
  bool latched = false;
  int64_t frame = span.start;
  for (int64_t i = 0; i < span.count; ++i, ++frame) {
    if (frame >= end) {
      // The second test prevents an endless return to a start that itself lies at or past the end,
      // as when the wave is shorter than the range.
      if (!span.wrap || span.rangeStart >= end) break;
      frame = span.rangeStart;
    }
    if (frame < 0) continue;
    for (int c = 0; c < channels; ++c) {
      const int32_t sample = wave.GetSample(static_cast<uint32_t>(c), frame);
      METER& meter = m_meters[static_cast<size_t>(c)];
      if (sample <= m_minSample || sample >= m_maxSample) {
        // clipCount is the length of the present run of samples at the limits, or -1 once the mark
        // is set. A run below the threshold is forgotten at the first normal sample, but it does
        // continue from one scan into the next. The -1 stays until ResetClip.
        if (meter.clipCount >= 0 && ++meter.clipCount >= m_clipThreshold) {
          meter.clipCount = -1;
          latched = true;
        }
      } else if (meter.clipCount > 0) {
        meter.clipCount = 0;
      }
      // The most negative sample counts as the largest positive one.
      const int64_t magnitude = sample < 0 ? -static_cast<int64_t>(sample) : sample;
      const int32_t clamped = static_cast<int32_t>(std::min<int64_t>(magnitude, INT32_MAX));
      int32_t& peak = m_peakSamples[static_cast<size_t>(c)];
      peak = std::max(peak, clamped);
    }
  }
  return latched;
}

void CMeterModel::UpdateLevels() {
  // Converted to double before the sign changes, since the smallest int32_t has no positive
  // counterpart.
  const double fullScale = -static_cast<double>(m_minSample);
  const int half = m_updatesPerSecond / 2;
  for (size_t c = 0; c < m_meters.size(); ++c) {
    METER& meter = m_meters[c];
    double dB = SafeLinearToDecibels(fullScale > 0 ? m_peakSamples[c] / fullScale : 0);
    dB = std::max(dB, -kRangeDecibels);
    // Maps the decibel range linearly to 0 to 1: the bottom of the range gives 0, half of it 0.5
    // and full scale 1.
    meter.level = std::min(1.0, 1 - dB / -kRangeDecibels);
    // The peak mark rests for half updates and then falls. With 20 updates a second half is 10:
    // ten updates of rest, then 0.2 per update, so a full bar's mark reaches zero in five.
    if (meter.holdCount > 0)
      --meter.holdCount;
    else
      meter.peakHold = std::max(0.0, meter.peakHold - 2.0 / std::max(half, 1));
    // Compared after the fall, so a steady level lifts the mark back and renews its rest.
    if (meter.level >= meter.peakHold) {
      meter.peakHold = meter.level;
      meter.holdCount = half;
    }
  }
}

bool CMeterModel::UpdateFromPlayPosition(const CWave& wave, int64_t position, int64_t rangeStart,
                                         int64_t rangeEnd, bool loop, double pitchOctaves) {
  // Peaks are cleared on every second update only, and a redraw is asked for on the one in
  // between, so a drawn level covers two play windows.
  if (m_updateCount % 2 == 0) ClearPeaks();
  const bool redraw = m_updateCount % 2 != 0;
  if (wave.GetFrameCount() > 0 && position <= wave.GetFrameCount()) {
    const int64_t n = FramesPerUpdate(wave.GetSampleRate(), m_updatesPerSecond, pitchOctaves);
    Scan(wave, PlayWindow(position, n, wave.GetFrameCount(), rangeStart, rangeEnd, loop));
  }
  // Runs even when nothing was scanned, so that the peak marks keep falling.
  UpdateLevels();
  ++m_updateCount;
  return redraw;
}

void CMeterModel::UpdateFromWave(const CWave& wave) {
  ClearPeaks();
  ScanSpan span;
  span.count = wave.GetFrameCount();
  span.rangeEnd = wave.GetFrameCount();
  Scan(wave, span);
  UpdateLevels();
}

double CMeterModel::GetMaxLevel() const {
  double level = 0;
  for (const METER& meter : m_meters) level = std::max(level, meter.level);
  return level;
}

// Returns true only if the channel's mark was set, which tells the caller whether anything changed
// on screen.
bool CMeterModel::ResetClip(int channel) {
  if (channel < 0 || static_cast<size_t>(channel) >= m_meters.size()) return false;
  METER& meter = m_meters[static_cast<size_t>(channel)];
  if (meter.clipCount >= 0) return false;
  meter.clipCount = 0;
  return true;
}

bool CMeterModel::ResetAllClips() {
  bool changed = false;
  // The |= form calls ResetClip for every channel; a short-circuit || would stop at the first one
  // that changed.
  for (size_t c = 0; c < m_meters.size(); ++c) changed |= ResetClip(static_cast<int>(c));
  return changed;
}

bool CMeterModel::IsClipLatched(int channel) const {
  return channel >= 0 && static_cast<size_t>(channel) < m_meters.size() &&
         m_meters[static_cast<size_t>(channel)].clipCount < 0;
}

// In the COLORREF layout, red in the lowest byte, these are green, yellow and red for the low,
// middle and top zone. kUnlit has the same order at half brightness.
const COLORREF MeterGeometry::kLit[3] = {0x00FF00, 0x00FFFF, 0x0000FF};
const COLORREF MeterGeometry::kUnlit[3] = {0x007F00, 0x007F7F, 0x00007F};

// Limits the offset to the part of the bars that does not fit: 300 wide bars in a 200 wide client
// allow 0 to 100. If everything fits the result is 0.
int MeterGeometry::ClampScroll(int offset, int channels, int clientWidth) {
  const int excess = BufferWidth(std::max(channels, 0)) - std::max(clientWidth, 0);
  return std::clamp(offset, 0, std::max(excess, 0));
}

int MeterGeometry::Scrolled(int offset, ScrollAction action, int thumb, int channels,
                            int clientWidth) {
  const int page = std::max(clientWidth, 1);
  switch (action) {
    case LINE_LEFT: offset -= kBarPitch; break;
    case LINE_RIGHT: offset += kBarPitch; break;
    case PAGE_LEFT: offset -= page; break;
    case PAGE_RIGHT: offset += page; break;
    case THUMB: offset = thumb; break;
    case FIRST: offset = 0; break;
    // Goes past the last valid offset on purpose; ClampScroll below brings it back.
    case LAST: offset = BufferWidth(std::max(channels, 0)); break;
  }
  return ClampScroll(offset, channels, clientWidth);
}

// Allows at least 15 units of height per division. A height of 720 gives the full 48, 300 has room
// for 20 and gets 16, and 100 has room for 6 and gets 4.
int MeterGeometry::ScaleDivisions(int barHeight) {
  const int avail = std::max(barHeight, 0) / 15;
  if (avail >= 48) return 48;
  if (avail == 0) return 1;
  int divisions = 1;
  while (divisions * 2 <= avail && divisions * 2 <= 16) divisions *= 2;
  return divisions;
}

// Splits the bar into adjoining lit and unlit runs over three zones. Height 480 gives zones of
// 360, 90 and 30; level 0.8 lights 384, so the runs are 0 to 360 and 360 to 384 lit, 384 to 450
// and 450 to 480 unlit.
std::vector<MeterGeometry::Run> MeterGeometry::BarRuns(int height, double level) {
  std::vector<Run> runs;
  if (height <= 0) return runs;
  const int zone[3] = {static_cast<int>(std::lround(36.0 / 48 * height)),
                       static_cast<int>(std::lround(9.0 / 48 * height)), 0};
  // The top zone takes what rounding leaves, so the three add up to the height exactly.
  const int heights[3] = {zone[0], zone[1], height - zone[0] - zone[1]};
  const int lit = static_cast<int>(std::lround(height * std::clamp(level, 0.0, 1.0)));
  int start = 0;
  for (int z = 0; z < 3; ++z) {
    const int end = start + heights[z];
    const int litTop = std::clamp(lit, start, end);
    if (litTop > start) runs.push_back({start, litTop, kLit[z]});
    if (end > litTop) runs.push_back({litTop, end, kUnlit[z]});
    start = end;
  }
  return runs;
}

// The line is one unit thick and ends at the peak: height 480 and 0.8 give 383 to 384 in the
// middle zone's colour. A start of -1 means there is nothing to draw.
MeterGeometry::Run MeterGeometry::PeakLine(int height, double peakHold) {
  const int peak = static_cast<int>(std::lround(height * std::clamp(peakHold, 0.0, 1.0)));
  if (height <= 0 || peak == 0) return {-1, -1, 0};
  const int zone0 = static_cast<int>(std::lround(36.0 / 48 * height));
  const int zone1 = zone0 + static_cast<int>(std::lround(9.0 / 48 * height));
  // The lit colour of the highest zone that starts below the line.
  const int z = peak > zone1 ? 2 : peak > zone0 ? 1 : 0;
  return {peak - 1, peak, kLit[z]};
}

}  // namespace sondrix
