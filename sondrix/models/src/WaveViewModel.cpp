#include "sondrix/WaveViewModel.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace sondrix {

double RoundEven(double value) {
  return std::nearbyint(value);
}

int ClampToInt(double value) {
  if (!(value > INT_MIN)) return INT_MIN;  // NaN lands here too
  if (value >= INT_MAX) return INT_MAX;
  return static_cast<int>(RoundEven(value));
}

// --- the wave ------------------------------------------------------------------------------------

void CWaveViewModel::SetWave(int64_t frames, int channels) {
  m_frames = std::max<int64_t>(0, frames);
  m_channels = std::max(0, channels);
  if (static_cast<int>(m_bands.size()) != m_channels) {
    RebuildChannels();
    LayoutChannels(m_clientHeight);
  }
  UpdateTotalWidth();
  m_origin = ClampOrigin(m_origin);
  // Another window of the document may have shortened the wave: the cursor and the selection
  // never point past its end.
  m_cursor = std::min(m_cursor, static_cast<double>(m_frames));
  m_selStart = std::min(m_selStart, static_cast<double>(m_frames));
  m_selEnd = std::min(m_selEnd, static_cast<double>(m_frames));
}

void CWaveViewModel::UpdateTotalWidth() {
  m_totalWidth = m_frames == 0 ? 0 : static_cast<int64_t>(RoundEven(m_frames / m_zoom));
  m_scrollScale = m_totalWidth >= kScrollLimit + 1
                      ? static_cast<double>(m_totalWidth) / static_cast<double>(kScrollLimit)
                      : 1.0;
}

// --- horizontal mapping --------------------------------------------------------------------------

double CWaveViewModel::FrameToX(double frame) const {
  if (m_frames == 0) return -static_cast<double>(m_origin);
  return frame / static_cast<double>(m_frames) * static_cast<double>(m_totalWidth) -
         static_cast<double>(m_origin);
}

double CWaveViewModel::XToFrame(double x) const {
  if (m_totalWidth == 0) return 0;
  return (static_cast<double>(m_origin) + x) / static_cast<double>(m_totalWidth) *
         static_cast<double>(m_frames);
}

int CWaveViewModel::GetCursorX() const {
  return ClampToInt(FrameToX(m_cursor));
}

int CWaveViewModel::GetCursorDrawX() const {
  const int x = GetCursorX();
  return x >= m_totalWidth - m_origin && x > INT_MIN ? x - 1 : x;
}

void CWaveViewModel::GetSelectionX(int& start, int& end) const {
  start = ClampToInt(FrameToX(m_selStart));
  end = ClampToInt(FrameToX(m_selEnd));
}

int64_t CWaveViewModel::GetCursorFrame() const {
  const double f = std::ceil(m_cursor);
  if (!(f > 0)) return 0;
  return f >= static_cast<double>(m_frames) ? m_frames : static_cast<int64_t>(f);
}

void CWaveViewModel::GetSelectionFrames(int64_t& start, int64_t& end) const {
  const double a = std::ceil(m_selStart);
  const double b = std::ceil(m_selEnd);
  start = !(a > 0) ? 0 : a >= static_cast<double>(m_frames) ? m_frames : static_cast<int64_t>(a);
  end = b >= static_cast<double>(m_frames) ? m_frames : !(b > 0) ? 0 : static_cast<int64_t>(b);
}

// --- zoom and scrolling --------------------------------------------------------------------------

void CWaveViewModel::SetClientSize(int width, int height) {
  if (width <= 0 && m_clientWidth > 0) m_fitWhenWidened = ShowsWholeWave();
  m_clientWidth = std::max(0, width);
  if (std::max(0, height) != m_clientHeight) {
    m_clientHeight = std::max(0, height);
    LayoutChannels(m_clientHeight);
  }
  m_origin = ClampOrigin(m_origin);
}

bool CWaveViewModel::SetZoom(double anchorX, double zoom) {
  if (!std::isfinite(zoom) || !std::isfinite(anchorX)) return false;
  if (zoom < kMinZoom || zoom > kMaxZoom || !HasFormat()) return false;
  const double frame = XToFrame(anchorX);
  m_zoom = zoom;
  m_fitWhenWidened = false;
  UpdateTotalWidth();
  // The frame under the anchor stays there: its new x, from the old origin, moves the origin.
  const double x = FrameToX(frame);
  m_origin = ClampOrigin(m_origin - static_cast<int64_t>(RoundEven(anchorX)) +
                         static_cast<int64_t>(RoundEven(x)));
  return true;
}

void CWaveViewModel::SetZoomOnly(double zoom) {
  if (!std::isfinite(zoom) || zoom < kMinZoom || zoom > kMaxZoom) return;
  m_zoom = zoom;
  m_fitWhenWidened = false;
  UpdateTotalWidth();
  m_origin = ClampOrigin(m_origin);
}

double CWaveViewModel::FitZoom() const {
  if (m_frames == 0 || m_clientWidth == 0) return kInitialZoom;
  return std::clamp(static_cast<double>(m_frames) / m_clientWidth, kMinZoom, kMaxZoom);
}

bool CWaveViewModel::ShowsWholeWave() const {
  if (!HasFormat() || m_frames <= 0) return false;
  if (m_clientWidth == 0) return m_fitWhenWidened;
  return m_origin == 0 && m_totalWidth <= m_clientWidth;
}

int CWaveViewModel::GetColumns() const {
  return static_cast<int>(std::min<int64_t>(m_clientWidth, m_totalWidth));
}

int CWaveViewModel::GetCacheMargin() const {
  return static_cast<int>(std::trunc(1.0 / m_zoom)) + 1;
}

int64_t CWaveViewModel::GetLargestOrigin() const {
  return std::max<int64_t>(0, m_totalWidth - m_clientWidth);
}

int64_t CWaveViewModel::ClampOrigin(int64_t origin) const {
  return std::clamp<int64_t>(origin, 0, GetLargestOrigin());
}

int64_t CWaveViewModel::SetOrigin(int64_t origin) {
  const int64_t clamped = ClampOrigin(origin);
  const int64_t moved = clamped - m_origin;
  m_origin = clamped;
  return moved;
}

int64_t CWaveViewModel::ScrollTarget(ScrollCode code, uint32_t thumb) const {
  switch (code) {
    case ScrollCode::LineLeft: return m_origin - GetLineSize();
    case ScrollCode::LineRight: return m_origin + GetLineSize();
    case ScrollCode::PageLeft: return m_origin - GetPageSize();
    case ScrollCode::PageRight: return m_origin + GetPageSize();
    case ScrollCode::Thumb: {
      // Beyond 2^31 pixels the bar counts in scaled steps; its far end means the wave's end,
      // which rounding alone would miss by up to one step.
      const double pos = static_cast<double>(thumb);
      if (m_scrollScale > 1 &&
          pos + m_clientWidth >= RoundEven(static_cast<double>(GetLargestOrigin()) / m_scrollScale))
        return m_totalWidth;
      return static_cast<int64_t>(RoundEven(pos * m_scrollScale));
    }
    case ScrollCode::Left: return 0;
    case ScrollCode::Right: return m_totalWidth;
  }
  return m_origin;
}

int CWaveViewModel::GetScrollRange() const {
  return static_cast<int>(std::min<int64_t>(m_totalWidth, kScrollLimit));
}

int CWaveViewModel::GetThumbPosition() const {
  return ClampToInt(static_cast<double>(m_origin) / m_scrollScale);
}

int CWaveViewModel::GetPageSize() const {
  return static_cast<int>(RoundEven(m_pagePercent / 100.0 * m_clientWidth));
}

int CWaveViewModel::GetLineSize() const {
  return static_cast<int>(RoundEven(m_linePercent / 100.0 * m_clientWidth));
}

int64_t CWaveViewModel::EnsureVisibleOrigin(double frame, bool center) const {
  const double x = FrameToX(frame);
  if (x >= 0 && x <= m_clientWidth) return m_origin;
  return m_origin + static_cast<int64_t>(RoundEven(x)) - (center ? m_clientWidth / 2 : 0);
}

// --- cursor and selection ------------------------------------------------------------------------

double CWaveViewModel::ClampFrame(double frame) const {
  if (!(frame > 0)) return 0;
  return std::min(frame, static_cast<double>(m_frames));
}

bool CWaveViewModel::SetCursor(double frame) {
  if (frame == m_cursor) return false;
  m_cursor = frame;
  return true;
}

bool CWaveViewModel::SetSelection(double start, double end) {
  if (start == m_selStart && end == m_selEnd) return false;
  m_selStart = start;
  m_selEnd = end;
  return true;
}

// --- channels ------------------------------------------------------------------------------------

void CWaveViewModel::RebuildChannels() {
  m_bands.assign(static_cast<size_t>(m_channels), CChannelBand{});
  for (auto& band : m_bands) band.relHeight = 1.0 / m_channels;
}

void CWaveViewModel::LayoutChannels(int height) {
  // Many channels in a short window leave no room for bands: they get 0 pixels each.
  const double usable = std::max(0, height - kSplitter * m_channels + kSplitter);
  int y = 0;
  for (auto& band : m_bands) {
    band.height = static_cast<int>(std::trunc(band.relHeight * usable));
    band.y = y;
    y += band.height + kSplitter;
  }
}

bool CWaveViewModel::MaximizeChannel(int channel) {
  if (m_channels < 2 || channel < 0 || channel >= m_channels || m_clientHeight <= 0) return false;
  const int avail = m_clientHeight - 12 * m_channels + 12;
  if (avail <= 8) return false;
  const double share = static_cast<double>(avail) / m_clientHeight;
  for (int c = 0; c < m_channels; ++c)
    m_bands[static_cast<size_t>(c)].relHeight =
        c == channel ? share : (1.0 - share) / (m_channels - 1);
  LayoutChannels(m_clientHeight);
  return true;
}

bool CWaveViewModel::EqualizeSplitter(int splitter) {
  if (splitter < 1 || splitter >= m_channels) return false;
  auto& upper = m_bands[static_cast<size_t>(splitter - 1)];
  auto& lower = m_bands[static_cast<size_t>(splitter)];
  upper.relHeight = lower.relHeight = (upper.relHeight + lower.relHeight) / 2;
  LayoutChannels(m_clientHeight);
  return true;
}

bool CWaveViewModel::DragSplitter(int splitter, int y) {
  if (splitter < 1 || splitter >= m_channels) return false;
  auto& upper = m_bands[static_cast<size_t>(splitter - 1)];
  auto& lower = m_bands[static_cast<size_t>(splitter)];
  const int total = upper.height + lower.height;
  if (total <= 16) return false;
  y = std::clamp(y, upper.y + 8, upper.y + total - 8);
  if (y + kSplitter == lower.y) return false;
  upper.height = y - upper.y;
  lower.y = y + kSplitter;
  lower.height = upper.y + total - y;
  const double sum = upper.relHeight + lower.relHeight;
  upper.relHeight = static_cast<double>(upper.height) / total * sum;
  lower.relHeight = sum - upper.relHeight;
  return true;
}

int CWaveViewModel::FindChannel(int y) const {
  for (int c = 0; c < m_channels; ++c) {
    const auto& band = m_bands[static_cast<size_t>(c)];
    if (y >= band.y && y < band.y + band.height) return c;
  }
  return -1;
}

int CWaveViewModel::FindChannelOrSplitter(int y) const {
  if (m_channels == 0) return -1;
  if (y < 0) return 0;
  if (y >= m_clientHeight) return m_channels - 1;
  for (int c = 0; c < m_channels; ++c) {
    const auto& band = m_bands[static_cast<size_t>(c)];
    if (y >= band.y && y < band.y + band.height + kSplitter) return c;
  }
  return -1;
}

int CWaveViewModel::FindSplitter(int y) const {
  for (int c = 1; c < m_channels; ++c) {
    const auto& band = m_bands[static_cast<size_t>(c)];
    if (y >= band.y - kSplitter && y < band.y) return c;
  }
  return -1;
}

int CWaveViewModel::FindChannelAt(int y) const {
  int c = FindChannel(y);
  if (c < 0) c = FindSplitter(y);
  return c < 0 ? m_channels : c;
}

int CWaveViewModel::HitTest(int x, int y, int dragWidth, int* splitter) const {
  const int s = FindSplitter(y);
  if (s >= 1) {
    if (splitter) *splitter = s;
    return 3;
  }
  if (!HasSelection()) return 0;
  int start = 0;
  int end = 0;
  GetSelectionX(start, end);
  if (std::abs(static_cast<int64_t>(start) - x) < dragWidth) return 1;
  if (std::abs(static_cast<int64_t>(end) - x) < dragWidth) return 2;
  return 0;
}

bool CWaveViewModel::SetChannelZoom(int channel, double zoom, bool sync) {
  if (!HasFormat() || channel < 0 || channel >= m_channels || std::isnan(zoom)) return false;
  auto& band = m_bands[static_cast<size_t>(channel)];
  band.zoom = std::clamp(zoom, kMinChannelZoom, kMaxChannelZoom);
  if (band.zoom == 1) band.origin = 0;
  if (sync)
    for (auto& other : m_bands) {
      other.zoom = band.zoom;
      other.origin = band.origin;
    }
  return true;
}

bool CWaveViewModel::SetChannelOrigin(int channel, double origin, bool sync) {
  if (channel < 0 || channel >= m_channels || !std::isfinite(origin)) return false;
  auto& band = m_bands[static_cast<size_t>(channel)];
  band.origin = origin;
  if (sync)
    for (auto& other : m_bands) {
      other.zoom = band.zoom;
      other.origin = band.origin;
    }
  return true;
}

bool CWaveViewModel::SetChannelZoomAt(int channel, int y, double zoom, bool sync) {
  if (!HasFormat() || channel < 0 || channel >= m_channels || std::isnan(zoom)) return false;
  auto& band = m_bands[static_cast<size_t>(channel)];
  zoom = std::clamp(zoom, kMinChannelZoom, kMaxChannelZoom);
  // The point under y keeps its place; a band of no height counts as one pixel.
  const double r = static_cast<double>(y - band.y) / std::max(1, band.height) - 0.5;
  band.origin = r + (band.origin - r) / band.zoom * zoom;
  return SetChannelZoom(channel, zoom, sync);
}

double CWaveViewModel::SteppedChannelZoom(int channel, bool in, double factor) const {
  if (m_bands.empty()) return 1.0;
  const int c = channel < 0 ? 0 : std::min(channel, m_channels - 1);
  const double zoom = m_bands[static_cast<size_t>(c)].zoom;
  return in ? zoom * factor : zoom / factor;
}

// --- channel selection ---------------------------------------------------------------------------

int CWaveViewModel::GetChannelSelection(std::vector<uint8_t>* flags) const {
  if (flags) flags->assign(m_bands.size(), 0);
  int count = 0;
  for (size_t c = 0; c < m_bands.size(); ++c)
    if (m_bands[c].selected) {
      ++count;
      if (flags) (*flags)[c] = 1;
    }
  return count;
}

bool CWaveViewModel::SetChannelSelected(int channel, bool selected) {
  if (channel < 0 || channel >= m_channels) return false;
  auto& band = m_bands[static_cast<size_t>(channel)];
  if (band.selected == selected) return false;
  band.selected = selected;
  return true;
}

void CWaveViewModel::SelectAllChannels() {
  for (auto& band : m_bands) band.selected = true;
}

int CWaveViewModel::ToggleChannelSelection(bool ctrl, bool shift, int y) {
  if (!ctrl || shift || m_channels < 2) return -1;
  const int c = FindChannel(y);
  if (c < 0) return -1;
  auto& band = m_bands[static_cast<size_t>(c)];
  band.selected = !band.selected;
  if (GetChannelSelection() > 0) return c;
  // The last selected channel was clicked: its neighbour takes over.
  const int next = c < m_channels - 1 ? c + 1 : c - 1;
  m_bands[static_cast<size_t>(next)].selected = true;
  return next;
}

bool CWaveViewModel::DragChannelSelection(int anchor, int y) {
  if (anchor < 0 || anchor >= m_channels) return false;
  const bool flag = m_bands[static_cast<size_t>(anchor)].selected;
  if (!flag && GetChannelSelection() <= 1) return false;
  const int target = FindChannelOrSplitter(y);
  if (target < 0) return false;
  bool changed = false;
  for (int c = std::min(anchor, target); c <= std::max(anchor, target); ++c)
    changed |= SetChannelSelected(c, flag);
  return changed;
}

}  // namespace sondrix
