#include "sondrix/SondrixView.h"

#include "sondrix/SondrixDoc.h"
#include "ui/gdi.h"

#include <algorithm>

namespace sondrix {

CSondrixDoc* CSondrixView::GetDocument() const {
  return dynamic_cast<CSondrixDoc*>(m_pDocument);
}

void CSondrixView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(client, RGB(255, 255, 255));
  CSondrixDoc* doc = GetDocument();
  if (!doc) return;
  const CWave& wave = doc->m_Wave;
  const int channels = static_cast<int>(wave.GetChannels());
  const int64_t frames = wave.GetFrameCount();
  if (channels == 0 || frames == 0 || client.Width() <= 0 || wave.GetData().GetSize() == 0) return;
  int32_t low = 0;
  int32_t high = 0;
  wave.GetSampleRange(low, high);
  const double span = static_cast<double>(high) - low;
  CPen pen(PS_SOLID, 1, RGB(0, 96, 0));
  CPen* old = dc->SelectObject(&pen);
  const int band = client.Height() / channels;
  for (int ch = 0; ch < channels; ++ch) {
    const int top = band * ch;
    for (int x = 0; x < client.Width(); ++x) {
      const int64_t first = frames * x / client.Width();
      const int64_t last = std::max(first + 1, frames * (x + 1) / client.Width());
      // At most 64 samples a column keep drawing fast for hour-long files.
      const int64_t step = std::max<int64_t>(1, (last - first) / 64);
      int32_t mn = high;
      int32_t mx = low;
      for (int64_t f = first; f < last; f += step) {
        const int32_t s = wave.GetSample(static_cast<uint32_t>(ch), f);
        mn = std::min(mn, s);
        mx = std::max(mx, s);
      }
      auto y = [&](int32_t s) {
        return top + band - 1 - static_cast<int>((s - low) / span * (band - 1));
      };
      dc->MoveTo(x, y(mx));
      dc->LineTo(x, y(mn) + 1);
    }
  }
  dc->SelectObject(old);
}

}  // namespace sondrix
