#include "sondrix/WavePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sondrix {

void CPixelImage::Resize(int width, int height) {
  m_width = std::max(0, width);
  m_height = std::max(0, height);
  m_rgb.assign(static_cast<size_t>(m_width) * m_height * 3, 0);
}

COLORREF CPixelImage::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
  const uint8_t* p = &m_rgb[(static_cast<size_t>(y) * m_width + x) * 3];
  return RGB(p[0], p[1], p[2]);
}

void CPixelImage::Fill(const CRect& rect, COLORREF colour, const CRect& clip) {
  const int left = std::max({rect.left, clip.left, 0});
  const int right = std::min({rect.right, clip.right, m_width});
  const int top = std::max({rect.top, clip.top, 0});
  const int bottom = std::min({rect.bottom, clip.bottom, m_height});
  if (left >= right || top >= bottom) return;
  const uint8_t r = static_cast<uint8_t>(GetRValue(colour));
  const uint8_t g = static_cast<uint8_t>(GetGValue(colour));
  const uint8_t b = static_cast<uint8_t>(GetBValue(colour));
  for (int y = top; y < bottom; ++y) {
    uint8_t* p = &m_rgb[(static_cast<size_t>(y) * m_width + left) * 3];
    for (int x = left; x < right; ++x, p += 3) {
      p[0] = r;
      p[1] = g;
      p[2] = b;
    }
  }
}

void CPixelImage::SetPixel(int x, int y, COLORREF colour, const CRect& clip) {
  Fill(CRect(x, y, x + 1, y + 1), colour, clip);
}

void CPixelImage::Line(int x0, int y0, int x1, int y1, COLORREF colour, const CRect& clip) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    SetPixel(x0, y0, colour, clip);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

namespace {

struct DrawnColumn {
  int x;
  int top;
  int bottom;
};

}  // namespace

void PaintWave(CPixelImage& image, const CRect& clip, const CWaveViewModel& model,
               const CWaveDisplayCache& cache, const CWaveColours& colours, int32_t sampleMax) {
  if (model.GetFrameCount() == 0 || cache.GetChannels() == 0) {
    image.Fill(clip, colours.shadow, clip);
    return;
  }
  const int64_t waveRight = model.GetTotalWidth() - model.GetOrigin();
  const int xEnd = static_cast<int>(std::min<int64_t>(clip.right, waveRight));
  const int margin = cache.GetMargin();
  const int firstColumn = std::max(clip.left - margin, -margin);
  const int lastColumn = std::min(xEnd + margin, cache.GetColumns() + margin);
  const COLORREF linePen = colours.palette[colours.showInterpolation ? 4 : 3];
  const int cursorX = model.GetCursorDrawX();
  int selStart = 0;
  int selEnd = 0;
  model.GetSelectionX(selStart, selEnd);
  const double sampleScale = sampleMax > 0 ? static_cast<double>(sampleMax) : 1.0;

  const auto& bands = model.GetBands();
  const int channels = std::min<int>(static_cast<int>(bands.size()), cache.GetChannels());
  int below = 0;
  for (int c = 0; c < channels; ++c) {
    const CChannelBand& band = bands[static_cast<size_t>(c)];
    const int h = band.height;
    below = band.y + h + CWaveViewModel::kSplitter;
    if (band.y + h + 3 < clip.top || band.y >= clip.bottom) continue;
    if (h > 0) {
      const double scale = band.zoom * (h - 1) * 0.5;
      const double mid = (h - 1) * 0.5 + band.origin * h;
      const int zeroRow = static_cast<int>(RoundEven(mid));
      const CRect bandClip(std::max(clip.left, firstColumn), std::max(clip.top, band.y),
                           std::min(clip.right, lastColumn), std::min(clip.bottom, band.y + h));
      bool hasPrevious = false;
      DrawnColumn prev{0, 0, 0};
      for (int x = firstColumn; x < lastColumn; ++x) {
        const auto& bucket = cache.At(x, c);
        const bool inSelection = x >= selStart && x < selEnd;
        int bg = band.selected ? (inSelection ? 2 : 0) : 5;
        COLORREF back = colours.palette[bg];
        COLORREF data = colours.palette[bg + 1];
        if (x == cursorX) {
          back ^= 0xFFFFFF;
          data ^= 0xFFFFFF;
        }
        if (bucket.IsEmpty()) {
          image.Fill(CRect(x, band.y, x + 1, band.y + h), back, bandClip);
          image.SetPixel(x, band.y + zeroRow, colours.shadow, bandClip);
          continue;
        }
        const int top = ClampToInt(mid - bucket.max / sampleScale * scale);
        const int bottom = ClampToInt(mid - bucket.min / sampleScale * scale);
        image.Fill(CRect(x, band.y, x + 1, band.y + std::clamp(top, 0, h)), back, bandClip);
        image.Fill(CRect(x, band.y + std::clamp(bottom + 1, 0, h), x + 1, band.y + h), back,
                   bandClip);
        image.SetPixel(x, band.y + zeroRow, colours.shadow, bandClip);
        if (hasPrevious && !(prev.x + 1 == x && top <= prev.bottom && bottom >= prev.top)) {
          // Frames several pixels apart: the pen joins this sample to the previous one.
          const int clampTop = std::clamp(top, -1, h);
          const int clampBottom = std::clamp(bottom, -1, h);
          if (top > prev.bottom)
            image.Line(x, band.y + clampTop, prev.x, band.y + std::clamp(prev.bottom, -1, h),
                       linePen, bandClip);
          else
            image.Line(x, band.y + clampBottom, prev.x, band.y + std::clamp(prev.top, -1, h),
                       linePen, bandClip);
        }
        image.Fill(
            CRect(x, band.y + std::clamp(top, -1, h), x + 1, band.y + std::clamp(bottom + 1, 0, h)),
            data, bandClip);
        prev = DrawnColumn{x, top, bottom};
        hasPrevious = true;
      }
    }
    image.Fill(CRect(clip.left, band.y + h, xEnd, below), colours.face, clip);
  }
  image.Fill(CRect(clip.left, below, clip.right, clip.bottom), colours.face, clip);
  if (xEnd < clip.right)
    image.Fill(CRect(xEnd, clip.top, clip.right, clip.bottom), colours.shadow, clip);
}

}  // namespace sondrix
