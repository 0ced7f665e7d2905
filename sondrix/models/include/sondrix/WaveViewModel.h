// The wave view's geometry without a window: how frames map to pixel columns at a zoom, the
// scroll origin over waves wider than a scroll bar can count, the channel bands with their
// splitters and vertical zoom, the cursor and the selection, and the hit tests and selection
// rules of the mouse. The window (CSondrixView) feeds it sizes and input and draws what it says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sondrix {

// Rounds to the nearest integer, halves to even (the view's rounding everywhere).
double RoundEven(double value);
// The value clamped to the int range and rounded.
int ClampToInt(double value);

// One channel's band.
struct CChannelBand {
  int y = 0;               // top of the band, pixels
  int height = 0;          // pixels
  double relHeight = 1.0;  // share of the client height
  double origin = 0.0;     // in band heights; positive moves the zero line down
  double zoom = 1.0;       // 1 ... 1000; 1 shows the full sample range
  bool selected = true;
};

// Horizontal scroll requests, as a scroll bar sends them.
enum class ScrollCode { LineLeft, LineRight, PageLeft, PageRight, Thumb, Left, Right };

class CWaveViewModel {
 public:
  static constexpr double kMinZoom = 0.01;
  static constexpr double kMaxZoom = 1e8;
  static constexpr double kInitialZoom = 100000.0;
  static constexpr int64_t kScrollLimit = 2147483647;
  static constexpr int kSplitter = 4;
  static constexpr double kMinChannelZoom = 1.0;
  static constexpr double kMaxChannelZoom = 1000.0;

  // --- the wave --------------------------------------------------------------------------------
  // Binds the wave's size. A different channel count resets the bands (see RebuildChannels);
  // total width and origin follow the current zoom; cursor and selection end at the wave's end.
  void SetWave(int64_t frames, int channels);
  int64_t GetFrameCount() const { return m_frames; }
  int GetChannelCount() const { return m_channels; }
  // A wave without channels has no format: zooms are refused.
  bool HasFormat() const { return m_channels > 0; }

  // --- horizontal mapping ----------------------------------------------------------------------
  double FrameToX(double frame) const;
  double XToFrame(double x) const;
  int GetCursorX() const;
  // One less at or beyond the wave's right end, so that a cursor at the end stays visible.
  int GetCursorDrawX() const;
  void GetSelectionX(int& start, int& end) const;
  // The cursor rounded up to a whole frame and clamped to 0 ... frame count.
  int64_t GetCursorFrame() const;
  void GetSelectionFrames(int64_t& start, int64_t& end) const;

  // --- zoom and scrolling ----------------------------------------------------------------------
  double GetZoom() const { return m_zoom; }
  int64_t GetTotalWidth() const { return m_totalWidth; }
  int64_t GetOrigin() const { return m_origin; }
  double GetScrollScale() const { return m_scrollScale; }
  int GetClientWidth() const { return m_clientWidth; }
  int GetClientHeight() const { return m_clientHeight; }
  // Stores the client size; a new height lays the bands out again.
  void SetClientSize(int width, int height);
  // Frames per pixel; refuses zooms outside 0.01 ... 1e8, zooms that are not finite and waves
  // without a format. Keeps the frame under anchorX in place.
  bool SetZoom(double anchorX, double zoom);
  // Sets the zoom without moving the origin (the first fit before the window has its size).
  void SetZoomOnly(double zoom);
  // The zoom that shows the whole wave in the client width, inside the zoom limits.
  double FitZoom() const;
  // The whole wave is in view (fitted, or zoomed out further): a new width fits it again. A view
  // without width (a pane of many tiled windows, for a moment) shows nothing to fit to: it keeps
  // its zoom and answers as at its last width, or true when a fit waits for a width.
  bool ShowsWholeWave() const;
  // A fit asked while the view has no width: it fits once it has one (ShowsWholeWave answers true
  // until then). A zoom set meanwhile takes its place.
  void WaitForWidthToFit() { m_fitWhenWidened = true; }
  // Number of pixel columns shown: the smaller of the client width and the total width.
  int GetColumns() const;
  // Columns of the display cache on each side of the visible ones.
  int GetCacheMargin() const;
  int64_t GetLargestOrigin() const;
  int64_t ClampOrigin(int64_t origin) const;
  // Stores the clamped origin; answers the distance moved.
  int64_t SetOrigin(int64_t origin);
  // The origin a scroll request asks for (not yet clamped); thumb is the scroll bar's position.
  int64_t ScrollTarget(ScrollCode code, uint32_t thumb = 0) const;
  // The scroll bar's range, thumb position and page (thumb) size.
  int GetScrollRange() const;
  int GetThumbPosition() const;
  int GetPageSize() const;
  int GetLineSize() const;
  // The origin that shows frame; unchanged when it is already in view (both edges included).
  int64_t EnsureVisibleOrigin(double frame, bool center) const;

  // --- cursor and selection --------------------------------------------------------------------
  double GetCursor() const { return m_cursor; }
  double GetSelStart() const { return m_selStart; }
  double GetSelEnd() const { return m_selEnd; }
  bool HasSelection() const { return m_selStart != m_selEnd; }
  // Clamp into 0 ... frame count (the main frame's rule for every user change).
  double ClampFrame(double frame) const;
  // Store; answer whether anything changed.
  bool SetCursor(double frame);
  bool SetSelection(double start, double end);

  // --- channels --------------------------------------------------------------------------------
  const std::vector<CChannelBand>& GetBands() const { return m_bands; }
  const CChannelBand& GetBand(int channel) const { return m_bands[static_cast<size_t>(channel)]; }
  // Resets every band (relative height 1 / channels, origin 0, zoom 1, selected).
  void RebuildChannels();
  // Places the bands in the height, each followed by a splitter; a height too small for all
  // splitters gives bands of 0 pixels rather than negative ones.
  void LayoutChannels(int height);
  // Gives the channel all the height but 12 pixels for each other one; false when it cannot.
  bool MaximizeChannel(int channel);
  // The two bands around splitter s share their heights equally (a double-click on it).
  bool EqualizeSplitter(int splitter);
  // Moves splitter s (between channels s - 1 and s) to y; false when nothing moved.
  bool DragSplitter(int splitter, int y);

  int FindChannel(int y) const;
  int FindChannelOrSplitter(int y) const;
  int FindSplitter(int y) const;
  int FindChannelAt(int y) const;
  // 3 on a splitter (its channel in splitter), 1 near the selection start, 2 near its end, else 0.
  int HitTest(int x, int y, int dragWidth, int* splitter) const;

  // Vertical zoom: false when refused. sync applies the channel's origin and zoom to all.
  bool SetChannelZoom(int channel, double zoom, bool sync);
  bool SetChannelOrigin(int channel, double origin, bool sync);
  bool SetChannelZoomAt(int channel, int y, double zoom, bool sync);
  // Channel zoom times (in) or divided by factor; a negative channel uses channel 0's zoom.
  double SteppedChannelZoom(int channel, bool in, double factor) const;

  // --- channel selection -----------------------------------------------------------------------
  int GetChannelSelection(std::vector<uint8_t>* flags = nullptr) const;
  bool AllChannelsSelected() const { return GetChannelSelection() == m_channels; }
  bool SetChannelSelected(int channel, bool selected);
  void SelectAllChannels();
  // Ctrl-click rule: inverts the channel under y; keeps one channel selected. The channel or -1.
  int ToggleChannelSelection(bool ctrl, bool shift, int y);
  // Channel drag: every channel from anchor to the one at y takes the anchor's flag.
  bool DragChannelSelection(int anchor, int y);

 private:
  void UpdateTotalWidth();

  int64_t m_frames = 0;
  int m_channels = 0;
  double m_zoom = kInitialZoom;
  int64_t m_totalWidth = 0;
  int64_t m_origin = 0;
  double m_scrollScale = 1.0;
  int m_clientWidth = 0;
  int m_clientHeight = 0;
  // Without width: the view is to fit the wave once it has one.
  bool m_fitWhenWidened = false;
  int m_pagePercent = 100;
  int m_linePercent = 5;
  double m_cursor = 0;
  double m_selStart = 0;
  double m_selEnd = 0;
  std::vector<CChannelBand> m_bands;
};

}  // namespace sondrix
