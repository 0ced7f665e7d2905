// The wave view's display cache: the smallest and largest sample of each channel in each pixel
// column, so that painting never reads the audio. Scrolling shifts the kept columns and scans only
// the uncovered ones; a zoom or a change of the whole wave rescans the visible columns; an edit of
// a few frames rescans only the columns those frames fall into.
#pragma once

#include "sondrix/WaveViewModel.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sondrix {

namespace engine {
class CWave;
}

class CWaveDisplayCache {
 public:
  // One channel over one column; minimum above maximum while no sample was seen.
  struct BUCKET {
    int32_t min = INT_MAX;
    int32_t max = INT_MIN;
    bool IsEmpty() const { return min > max; }
    bool operator==(const BUCKET&) const = default;
  };

  // Columns [-margin, columns + margin) of every channel, all empty.
  void Resize(int columns, int margin, int channels);
  // Keeps the buckets already filled when the column count changes (a window that grows or
  // shrinks); new columns are empty.
  void ResizeKeep(int columns, int margin, int channels);
  // The view scrolled by d columns (d > 0: to the right): the kept buckets move towards the
  // front; the uncovered ones are emptied, to be refilled.
  void Shift(int64_t d);
  // Fills client columns x1 - margin ... x2 + margin - 1 from the wave at the model's zoom and
  // origin, reading at most about maxDensity frames per column. Answers the samples read.
  int64_t Fill(const engine::CWave& wave, const CWaveViewModel& model, int x1, int x2,
               int maxDensity);
  // Refills the columns that frames [first, last) fall into (after an edit of those frames).
  int64_t FillFrames(const engine::CWave& wave, const CWaveViewModel& model, int64_t first,
                     int64_t last, int maxDensity);

  int GetColumns() const { return m_columns; }
  int GetMargin() const { return m_margin; }
  int GetChannels() const { return m_channels; }
  // Bucket of client column x (from -margin) and channel.
  const BUCKET& At(int x, int channel) const {
    return m_buckets[static_cast<size_t>((x + m_margin) * m_channels + channel)];
  }
  bool Holds(int x) const { return x >= -m_margin && x < m_columns + m_margin; }
  const std::vector<BUCKET>& Buckets() const { return m_buckets; }

 private:
  int m_columns = 0;
  int m_margin = 0;
  int m_channels = 0;
  std::vector<BUCKET> m_buckets;
};

// The first frame of pixel p of a wave `total` pixels wide: round(frames × p / total), exact.
int64_t FrameOfPixel(int64_t frames, int64_t p, int64_t total);

}  // namespace sondrix
