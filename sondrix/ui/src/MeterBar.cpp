/*
 * Shows a level bar with peak line, scale and clip mark for each channel of a wave, in a control
 * bar of the frame. Levels enter through UpdateFromPlayPosition or UpdateFromWave and stay in
 * m_model, and MeterGeometry turns them into pixels. Changes only invalidate the window; OnPaint
 * then draws the whole row of bars into m_buffer and copies the part at m_scrollX. ResetMeters
 * sets the channel count in the model, which drawing, scrolling and clicks go by, so it has to run
 * when the wave or its channels change.
 */
#include "sondrix/MeterBar.h"

#include <wx/font.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace sondrix {

using namespace engine;

namespace {

constexpr COLORREF kClipMark = 0x0000FF;  // red

// The meters' window: a horizontal scroll bar shows when more bars are there than fit, and a
// click does not take the focus from the document.
class MeterCanvas : public wxWindow {
 public:
  MeterCanvas(wxWindow* parent, int id, const CRect& rect)
      : wxWindow(parent, id, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()),
                 wxBORDER_NONE | wxHSCROLL | wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
  }
  bool AcceptsFocus() const override { return false; }
};

}  // namespace

CMeterView::CMeterView() {
  m_model.SetUpdatesPerSecond(20);
}

BOOL CMeterView::Create(CWnd* parent, const CRect& rect, UINT id) {
  if (!parent || !parent->GetWx() || GetWx()) return FALSE;
  auto* canvas = new MeterCanvas(parent->GetWx(), static_cast<int>(id), rect);
  BindWindow(canvas, true);
  using Action = MeterGeometry::ScrollAction;
  // The handlers hold this, so the view must outlive the canvas. wx names the steps for both
  // directions alike, so LINEUP means left here.
  const auto scroll = [this, canvas](const wxEventTypeTag<wxScrollWinEvent>& type, Action action) {
    canvas->Bind(type, [this, action](wxScrollWinEvent& e) {
      if (e.GetOrientation() == wxHORIZONTAL) ScrollTo(action, e.GetPosition());
    });
  };
  scroll(wxEVT_SCROLLWIN_LINEUP, Action::LINE_LEFT);
  scroll(wxEVT_SCROLLWIN_LINEDOWN, Action::LINE_RIGHT);
  scroll(wxEVT_SCROLLWIN_PAGEUP, Action::PAGE_LEFT);
  scroll(wxEVT_SCROLLWIN_PAGEDOWN, Action::PAGE_RIGHT);
  scroll(wxEVT_SCROLLWIN_THUMBTRACK, Action::THUMB);
  scroll(wxEVT_SCROLLWIN_THUMBRELEASE, Action::THUMB);
  scroll(wxEVT_SCROLLWIN_TOP, Action::FIRST);
  scroll(wxEVT_SCROLLWIN_BOTTOM, Action::LAST);
  if (!m_buffer.Create(this)) {
    DestroyWindow();
    return FALSE;
  }
  m_scaleFont = wxFont(wxSize(0, 10), wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  GetWx()->SetBackgroundStyle(wxBG_STYLE_PAINT);
  return TRUE;
}

int CMeterView::CaptionHeight() {
  // Zero means not measured yet. A screen DC serves, so the height does not have to wait for a
  // paint; the 2 extra pixels are the gap above the text, so a text 13 high gives 15.
  if (!m_captionHeight) {
    CScreenDC dc;
    dc.SelectFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_captionHeight = dc.GetTextExtent("0").cy + 2;
  }
  return m_captionHeight;
}

void CMeterView::UpdateFromPlayPosition(int64_t position, int64_t rangeStart, int64_t rangeEnd,
                                        bool loop, double pitchOctaves) {
  if (!m_pWave || !m_pWave->GetFrameSize()) return;
  // The old meters are copied to find clip marks that latch in this update, a count going from 0
  // or more to below 0, since these need a repaint even when the model asks for none. The loop
  // relies on the update keeping the number of meters.
  const std::vector<CMeterModel::METER> before = m_model.GetMeters();
  const bool redraw =
      m_model.UpdateFromPlayPosition(*m_pWave, position, rangeStart, rangeEnd, loop, pitchOctaves);
  bool latched = false;
  for (size_t c = 0; c < before.size(); ++c)
    latched |= before[c].clipCount >= 0 && m_model.GetMeters()[c].clipCount < 0;
  if ((redraw || latched) && IsWindow()) Invalidate(FALSE);
}

void CMeterView::UpdateFromWave() {
  if (!m_pWave) return;
  m_model.UpdateFromWave(*m_pWave);
  if (IsWindow()) Invalidate(FALSE);
}

void CMeterView::ResetMeters() {
  // Without a wave, or with an empty one, the model gets no channels and the 16-bit range.
  int channels = 0;
  int32_t minSample = -32768;
  int32_t maxSample = 32767;
  if (m_pWave && m_pWave->GetFrameSize()) {
    channels = static_cast<int>(m_pWave->GetChannels());
    m_pWave->GetSampleRange(minSample, maxSample);
  }
  m_model.Reset(channels, minSample, maxSample);
  UpdateScrollBar();
  if (IsWindow()) Invalidate(FALSE);
}

int CMeterView::ChannelCount() const {
  return static_cast<int>(m_model.GetMeters().size());
}

void CMeterView::UpdateScrollBar() {
  wxWindow* window = GetWx();
  if (!window) return;
  const int width = window->GetClientSize().x;
  const int drawing = MeterGeometry::BufferWidth(ChannelCount());
  // Clamped first, as fewer channels or a wider window may leave the old offset past the end. With
  // a client of 200, a drawing of 300 gives a thumb of 200 in a range of 300, and one of 150 gives
  // range 0.
  m_scrollX = MeterGeometry::ClampScroll(m_scrollX, ChannelCount(), width);
  // The bar shows only while the drawing is wider than the client.
  window->SetScrollbar(wxHORIZONTAL, m_scrollX, width, drawing > width ? drawing : 0);
}

void CMeterView::ScrollTo(MeterGeometry::ScrollAction action, int thumb) {
  const int width = GetWx() ? GetWx()->GetClientSize().x : 0;
  const int offset = MeterGeometry::Scrolled(m_scrollX, action, thumb, ChannelCount(), width);
  if (offset == m_scrollX) return;
  m_scrollX = offset;
  UpdateScrollBar();
  Invalidate(FALSE);
}

void CMeterView::ResetClip(int channel) {
  if (m_model.ResetClip(channel) && IsWindow()) Invalidate(FALSE);
}

void CMeterView::ResetAllClips() {
  if (m_model.ResetAllClips() && IsWindow()) Invalidate(FALSE);
}

void CMeterView::Draw(CDC& dc, CSize size) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  dc.FillSolidRect(CRect(0, 0, size.cx, size.cy), face);
  const int captionHeight = CaptionHeight();
  const auto& meters = m_model.GetMeters();
  if (!m_pWave || meters.empty()) return;
  // Captions: the channels' initials, red while the clip mark is latched.
  CStringArray names;
  m_pWave->GetChannelNames(names);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  dc.SelectFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  for (size_t c = 0; c < meters.size(); ++c) {
    const int x = MeterGeometry::BarLeft(static_cast<int>(c));
    if (meters[c].clipCount < 0)
      dc.FillSolidRect(CRect(x, 2, x + MeterGeometry::kBarWidth, captionHeight), kClipMark);
    const std::string initials = c < names.size() ? GetInitials(names[c]) : std::string();
    const CSize text = dc.GetTextExtent(initials);
    dc.TextOut(x + 10 - text.cx / 2, 2, initials);
  }
  // Bars, peak lines and the scale.
  const int height = MeterGeometry::BarHeight(size.cy, captionHeight);
  if (height <= 0) return;
  const int top = captionHeight + 2;
  const int bottom = top + height;
  const int divisions = MeterGeometry::ScaleDivisions(height);
  // With 4 divisions the step is 12 and the labels are -12, -24 and -36; the ends 0 and -48 get
  // none. ScaleDivisions must not return 0.
  const int step = 48 / divisions;
  dc.SelectFont(m_scaleFont);
  dc.SetTextColor(0x000000);
  for (size_t c = 0; c < meters.size(); ++c) {
    const int x = MeterGeometry::BarLeft(static_cast<int>(c));
    // Runs count upwards from the bar's foot while y grows downwards: with bottom at 200, a run
    // from 0 to 30 fills y 170 to 200.
    for (const MeterGeometry::Run& run : MeterGeometry::BarRuns(height, meters[c].level))
      dc.FillSolidRect(CRect(x, bottom - run.to, x + MeterGeometry::kBarWidth, bottom - run.from),
                       run.colour);
    const MeterGeometry::Run peak = MeterGeometry::PeakLine(height, meters[c].peakHold);
    // A negative start means that there is no peak line.
    if (peak.from >= 0)
      dc.FillSolidRect(CRect(x, bottom - peak.to, x + MeterGeometry::kBarWidth, bottom - peak.from),
                       peak.colour);
    for (int k = 1; k < divisions; ++k) {
      const std::string label = std::to_string(-k * step);
      const CSize text = dc.GetTextExtent(label);
      // The cast keeps the fraction: at height 96, k 1 and step 12 the offset is 12 / 48 * 96 =
      // 24, where whole numbers would give 0.
      const int y = captionHeight +
                    static_cast<int>(std::lround(static_cast<double>(k) * step / 48 * height)) - 3;
      dc.TextOut(x + 10 - text.cx / 2, y, label);
    }
  }
}

void CMeterView::OnPaint() {
  // Made before any return, since a paint event needs its paint DC even when nothing is drawn.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  // The whole row of bars is drawn; the client shows the part from the scroll offset.
  const CSize size(std::max(client.Width(), MeterGeometry::BufferWidth(ChannelCount())),
                   client.Height());
  if (!m_buffer.HasBitmap() || m_buffer.GetBitmapSize() != size)
    if (!m_buffer.CreateBitmap(size.cx, size.cy)) return;
  Draw(m_buffer, size);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &m_buffer, m_scrollX, 0, SRCCOPY);
}

void CMeterView::OnSize(UINT, int, int) {
  UpdateScrollBar();
  if (IsWindow()) Invalidate(FALSE);
}

void CMeterView::OnLButtonDown(UINT, CPoint point) {
  // From client to drawing coordinates: with the row scrolled by 40, a click at 30 lies at 70.
  point.x += m_scrollX;
  if (wxGetKeyState(WXK_ALT)) {
    ResetAllClips();
    return;
  }
  // Only the caption strip, where the clip mark is drawn, takes a plain click.
  if (point.y < 2 || point.y >= CaptionHeight()) return;
  for (size_t c = 0; c < m_model.GetMeters().size(); ++c) {
    const int x = MeterGeometry::BarLeft(static_cast<int>(c));
    if (point.x >= x && point.x < x + MeterGeometry::kBarWidth) ResetClip(static_cast<int>(c));
  }
}

BOOL CMeterBar::Create(CFrameWnd* frame, UINT barId) {
  return CMySizingControlBar::Create(frame, "Meters", barId, SIDE_RIGHT, CSize(200, 100),
                                     CSize(kVertWidth, 200));
}

int CMeterBar::OnCreate() {
  // The size is a placeholder until OnSize fits the view to the bar; -1 makes the bar's creation
  // fail.
  if (!m_view.Create(this, CRect(0, 0, 10, 10), 0)) return -1;
  m_view.SetUpdatesPerSecond(20);
  return 0;
}

void CMeterBar::OnSize(UINT type, int cx, int cy) {
  CMySizingControlBar::OnSize(type, cx, cy);
  if (IsSized() && m_view.IsWindow()) m_view.MoveWindow(0, 0, cx, cy);
}

}  // namespace sondrix
