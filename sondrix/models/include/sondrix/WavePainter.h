// Paints the wave view from its display cache into an RGB picture, without a display: each pixel
// column of each channel band is the span between its smallest and largest sample, joined by
// lines where frames lie several pixels apart, with the selection, the cursor column, the zero
// line and the splitters. The window copies the picture to the screen in one step.
#pragma once

#include "sondrix/WaveDisplayCache.h"
#include "sondrix/WaveViewModel.h"
#include "ui/types.h"

#include <cstdint>
#include <vector>

namespace sondrix {

// Width × height pixels of 3 bytes (red, green, blue), row by row: the layout of a wxImage.
class CPixelImage {
 public:
  void Resize(int width, int height);
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  uint8_t* Data() { return m_rgb.data(); }
  const uint8_t* Data() const { return m_rgb.data(); }
  COLORREF GetPixel(int x, int y) const;
  // Fills the rectangle, cut to the clip rectangle and the picture.
  void Fill(const CRect& rect, COLORREF colour, const CRect& clip);
  void SetPixel(int x, int y, COLORREF colour, const CRect& clip);
  // A one-pixel line from (x0, y0) up to but not including (x1, y1), as a pen draws it.
  void Line(int x0, int y0, int x1, int y1, COLORREF colour, const CRect& clip);

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<uint8_t> m_rgb;
};

struct CWaveColours {
  // Background and data outside the selection, inside it, the line colour when interpolation is
  // shown, and background and data of channels left out of the channel selection.
  COLORREF palette[7] = {};
  COLORREF shadow = 0;  // no wave, the zero line, right of the wave's end
  COLORREF face = 0;    // splitters and below the last band
  bool showInterpolation = false;
};

// Paints the clip rectangle of the view (client coordinates) into the picture.
void PaintWave(CPixelImage& image, const CRect& clip, const CWaveViewModel& model,
               const CWaveDisplayCache& cache, const CWaveColours& colours, int32_t sampleMax);

}  // namespace sondrix
