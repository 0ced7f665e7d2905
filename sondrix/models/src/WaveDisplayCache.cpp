/*
 * Keeps the lowest and highest sample of each pixel column and channel, so that a waveform can be
 * drawn without rereading the audio. The buckets lie column by column, with a margin of extra
 * columns on both sides. After a scroll, Shift moves the columns that are still valid and blanks
 * the rest; after an edit, FillFrames finds the columns touched. Fill then recomputes columns from
 * the wave, using FrameOfPixel for their frame limits.
 */
#include "sondrix/WaveDisplayCache.h"

#include "sondrix/engine/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sondrix {

// Gives frames * p / total rounded to the nearest frame, with halves going to the even one: for 10
// frames on 4 pixels, pixel 1 (2.5) gives 2 and pixel 3 (7.5) gives 8.
int64_t FrameOfPixel(int64_t frames, int64_t p, int64_t total) {
  if (total <= 0) return 0;
  // 128-bit: frames × p exceeds 64 bits for long waves at deep zooms.
  const __int128 num = static_cast<__int128>(frames) * p;
  __int128 q = num / total;
  __int128 r = num % total;
  // C++ division truncates toward zero; this turns it into a floor, so -5 / 4 becomes -2 with
  // remainder 3 and the rounding below works for pixels left of the wave.
  if (r < 0) {
    q -= 1;
    r += total;
  }
  if (2 * r > total || (2 * r == total && (q & 1) != 0)) q += 1;
  return static_cast<int64_t>(q);
}

void CWaveDisplayCache::Resize(int columns, int margin, int channels) {
  m_columns = std::max(0, columns);
  m_margin = std::max(0, margin);
  m_channels = std::max(0, channels);
  m_buckets.assign(static_cast<size_t>(m_columns + 2 * m_margin) * m_channels, BUCKET{});
}

void CWaveDisplayCache::ResizeKeep(int columns, int margin, int channels) {
  // A bucket's index depends on margin and channels but not on the column count, so only a change
  // of width can keep the contents.
  if (margin != m_margin || channels != m_channels) {
    Resize(columns, margin, channels);
    return;
  }
  m_columns = std::max(0, columns);
  m_buckets.resize(static_cast<size_t>(m_columns + 2 * m_margin) * m_channels, BUCKET{});
}

// A positive distance moves the contents left and blanks columns on the right, a negative one the
// reverse. The blanked columns need a Fill afterwards.
void CWaveDisplayCache::Shift(int64_t d) {
  const int64_t width = m_columns + 2 * static_cast<int64_t>(m_margin);
  if (d == 0 || m_channels == 0) return;
  // Nothing survives such a shift, and the subtraction below would wrap around.
  if (std::abs(d) >= width) {
    std::fill(m_buckets.begin(), m_buckets.end(), BUCKET{});
    return;
  }
  const size_t moved = static_cast<size_t>(std::abs(d)) * m_channels;
  const size_t kept = m_buckets.size() - moved;
  if (d > 0) {
    std::memmove(m_buckets.data(), m_buckets.data() + moved, kept * sizeof(BUCKET));
    std::fill(m_buckets.begin() + static_cast<ptrdiff_t>(kept), m_buckets.end(), BUCKET{});
  } else {
    std::memmove(m_buckets.data() + moved, m_buckets.data(), kept * sizeof(BUCKET));
    std::fill(m_buckets.begin(), m_buckets.begin() + static_cast<ptrdiff_t>(moved), BUCKET{});
  }
}

// Recomputes the columns from x1 up to x2, widened by the margin and cut to the cache, and returns
// how many samples were read.
int64_t CWaveDisplayCache::Fill(const engine::CWave& wave, const CWaveViewModel& model, int x1,
                                int x2, int maxDensity) {
  if (x1 >= x2 || m_channels == 0) return 0;
  const int qa = std::max(x1 - m_margin, -m_margin);
  const int qb = std::min(x2 + m_margin, m_columns + m_margin);
  if (qa >= qb) return 0;
  for (int q = qa; q < qb; ++q)
    for (int c = 0; c < m_channels; ++c)
      m_buckets[static_cast<size_t>((q + m_margin) * m_channels + c)] = BUCKET{};

  const double zoom = model.GetZoom();
  // Limits the frames read per column: at 1000 frames per pixel and a density of 100, every tenth
  // frame is looked at.
  const int64_t stride =
      std::max<int64_t>(1, static_cast<int64_t>(RoundEven(zoom / std::max(1, maxDensity))));
  // Below one frame per pixel each frame is drawn where FrameToX puts it, not half a frame on.
  const int64_t shift = zoom < 1 ? static_cast<int64_t>(std::trunc(0.5 / zoom)) : 0;
  // The model and the wave may disagree on the length; the shorter one bounds the reads.
  const int64_t frames = std::min<int64_t>(model.GetFrameCount(), wave.GetFrameCount());
  const int64_t total = model.GetTotalWidth();
  const int channels = std::min<int>(m_channels, static_cast<int>(wave.GetChannels()));
  const int64_t frameSize = wave.GetFrameSize();
  const int64_t sampleSize = wave.GetSampleSize();
  int64_t read = 0;
  int64_t first = FrameOfPixel(frames, qa + model.GetOrigin() + shift, total);
  for (int q = qa; q < qb && first < frames; ++q) {
    const int64_t p = q + model.GetOrigin() + shift;
    // The end of one column becomes the start of the next, so frames are neither skipped nor
    // counted twice between columns. When zoomed in, a column with no frame of its own keeps its
    // blank bucket.
    const int64_t next = FrameOfPixel(frames, p + 1, total);
    if (first >= 0) {
      BUCKET* column = &m_buckets[static_cast<size_t>((q + m_margin) * m_channels)];
      const int64_t last = std::min(next, frames);
      if (sampleSize == 2) {
        // The common 16-bit case reads the little-endian samples straight from the bytes.
        const uint8_t* data = wave.GetData().GetData();
        for (int64_t f = first; f < last; f += stride) {
          const uint8_t* p = data + f * frameSize;
          for (int c = 0; c < channels; ++c, p += 2) {
            const int32_t s = static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
            column[c].min = std::min(column[c].min, s);
            column[c].max = std::max(column[c].max, s);
          }
          read += channels;
        }
      } else {
        for (int64_t f = first; f < last; f += stride) {
          int64_t offset = f * frameSize;
          for (int c = 0; c < channels; ++c, offset += sampleSize) {
            const int32_t s = wave.GetSampleAt(offset);
            column[c].min = std::min(column[c].min, s);
            column[c].max = std::max(column[c].max, s);
          }
          read += channels;
        }
      }
    }
    first = next;
  }
  return read;
}

int64_t CWaveDisplayCache::FillFrames(const engine::CWave& wave, const CWaveViewModel& model,
                                      int64_t first, int64_t last, int maxDensity) {
  if (first >= last) return 0;
  // The extra pixels on each side take in columns that share a frame with the range through
  // rounding.
  const double a = std::floor(model.FrameToX(static_cast<double>(first))) - 1;
  const double b = std::ceil(model.FrameToX(static_cast<double>(last))) + 2;
  // Clamped while still a double, because a far-off position would not fit an int.
  const int x1 = static_cast<int>(std::clamp<double>(a, -m_margin, m_columns + m_margin));
  const int x2 = static_cast<int>(std::clamp<double>(b, -m_margin, m_columns + m_margin));
  return Fill(wave, model, x1, x2, maxDensity);
}

}  // namespace sondrix
