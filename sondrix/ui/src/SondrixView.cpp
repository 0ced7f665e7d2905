/*
 * Shows a document's wave and turns mouse, wheel, keys and commands into zooming, scrolling,
 * selecting and channel layout. The model holds the geometry, the cache holds the wave already
 * reduced to columns, and painting combines the two into one picture; so a change goes to the
 * model first, then to the cache if columns changed, and then invalidates the window. Rulers,
 * channel bar and captions hold no state of their own here and are given new values after the
 * model changes. Cursor and selection changes made by the user go by way of the main frame when
 * this is its active view. Until the posted initial fit arrives, no wave data is read into the
 * cache.
 */
#include "sondrix/SondrixView.h"

#include "sondrix/CommandIds.h"
#include "sondrix/MainFrame.h"
#include "sondrix/OptionsInfo.h"
#include "sondrix/RulerBars.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/WindowMessages.h"
#include "sondrix/ZoomRulers.h"
#include "ui/controls.h"
#include "ui/dialog_template.h"
#include "ui/gdi.h"
#include "ui/menu.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace sondrix {

using namespace engine;

namespace {

// The view's window: a canvas with a horizontal scroll bar that is always there, so that the
// client height does not change as waves grow wider or narrower than the window.
class WaveCanvas : public wxWindow {
 public:
  // wxWANTS_CHARS lets the arrow keys reach OnKeyDown instead of being used to move between
  // controls. The size is only a start value until the parent lays the window out.
  explicit WaveCanvas(wxWindow* parent)
      : wxWindow(parent, 1, wxDefaultPosition, wxSize(200, 100),
                 wxBORDER_NONE | wxHSCROLL | wxALWAYS_SHOW_SB | wxWANTS_CHARS |
                     wxFULL_REPAINT_ON_RESIZE) {
    // The toolkit must not erase the background before a paint: OnDraw covers the area to be
    // painted with finished pixels, and an erase in between would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
  }
  bool AcceptsFocus() const override { return true; }
};

}  // namespace

// The handlers are registered before a window exists, so the fit message posted by OnInitialUpdate
// finds its handler.
CSondrixView::CSondrixView() {
  MapMessage(UWM_VIEW_INITIAL_FIT, &CSondrixView::OnInitialFitMessage);
  MapCommands();
  MapEditCommands();
}

// The captions are child windows of this view, so they are destroyed here, before any member goes.
CSondrixView::~CSondrixView() {
  ReleaseEditor();
  m_captions.clear();
}

// Gives null when there is no document or it is of another type, so callers have to test the
// result.
CSondrixDoc* CSondrixView::GetDocument() const {
  return dynamic_cast<CSondrixDoc*>(m_pDocument);
}

// Asked again at each use instead of being kept, so a changed option counts from the next call on.
// Without a main frame the defaults stand in.
const COptionsInfo& CSondrixView::Options() const {
  if (CMainFrame* main = CMainFrame::Get()) return main->GetOptions();
  return COptionsInfo::Defaults();
}

// Fails if the parent has no window yet or if this view already has one; a view is bound to one
// canvas.
BOOL CSondrixView::CreateView(CWnd* parent) {
  if (!parent || !parent->GetWx() || GetWx()) return FALSE;
  auto* canvas = new WaveCanvas(parent->GetWx());
  BindWindow(canvas, true);
  canvas->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    OnMouseWheel(e.ControlDown(), e.ShiftDown(), e.GetWheelRotation(), e.GetLinesPerAction(),
                 CPoint(e.GetX(), e.GetY()));
  });
  canvas->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    // The event carries screen coordinates, or wxDefaultPosition when the menu was opened by key.
    // That second case stays (-1, -1), unconverted, because SetContextPoint recognises this pair.
    CPoint point(-1, -1);
    if (e.GetPosition() != wxDefaultPosition) {
      point = CPoint(e.GetPosition().x, e.GetPosition().y);
      ScreenToClient(&point);
    }
    OnContextMenu(point);
  });
  const auto scroll = [this, canvas](const wxEventTypeTag<wxScrollWinEvent>& type,
                                     ScrollCode code) {
    canvas->Bind(type, [this, code](wxScrollWinEvent& e) {
      // ScrollBy takes an unsigned position, so a negative one is raised to 0 first; cast
      // directly, -1 would become the largest 32-bit value.
      if (e.GetOrientation() == wxHORIZONTAL)
        ScrollBy(code, static_cast<uint32_t>(std::max(0, e.GetPosition())));
    });
  };
  scroll(wxEVT_SCROLLWIN_LINEUP, ScrollCode::LineLeft);
  scroll(wxEVT_SCROLLWIN_LINEDOWN, ScrollCode::LineRight);
  scroll(wxEVT_SCROLLWIN_PAGEUP, ScrollCode::PageLeft);
  scroll(wxEVT_SCROLLWIN_PAGEDOWN, ScrollCode::PageRight);
  // The wave follows the thumb while it is dragged, and the release repeats the scroll with the
  // final position.
  scroll(wxEVT_SCROLLWIN_THUMBTRACK, ScrollCode::Thumb);
  scroll(wxEVT_SCROLLWIN_THUMBRELEASE, ScrollCode::Thumb);
  scroll(wxEVT_SCROLLWIN_TOP, ScrollCode::Left);
  scroll(wxEVT_SCROLLWIN_BOTTOM, ScrollCode::Right);
  const wxSize client = canvas->GetClientSize();
  // The model needs a size before the first size event, since OnInitialUpdate already lays out
  // channels and works out a fit from it.
  m_model.SetClientSize(client.x, client.y);
  return TRUE;
}

CSize CSondrixView::GetDrawSize() const {
  return CSize(m_model.GetColumns(), m_model.GetClientHeight());
}

// --- document updates ----------------------------------------------------------------------------

void CSondrixView::OnInitialUpdate() {
  CSondrixDoc* doc = GetDocument();
  if (!doc) return;
  if (m_pTimeRuler) {
    m_pTimeRuler->SetNumericFormat(CRulerCtrl::NF_FIXED, 0);
    m_pTimeRuler->SetRulerFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  }
  BindEditor();
  // Must be set before the OnUpdate below. While it is set, FillColumns and RefreshFrames return
  // at once, so the wave is not read for a width that is about to change.
  m_fitPending = true;
  RebuildChannels();
  // The window's first picture shows the channel bar at its width.
  if (m_pChannelBar) m_pChannelBar->UpdateLayoutNow();
  // A provisional fit to the present width, from which OnUpdate sets the time ruler's scale. The
  // fit that counts follows with the posted message, once pending window layout is done.
  m_model.SetZoomOnly(m_model.FitZoom());
  PostMessage(UWM_VIEW_INITIAL_FIT);
  OnUpdate(nullptr, HINT_WAVE | HINT_TIME_UNIT | HINT_CHANNEL_NAMES, nullptr);
}

LRESULT CSondrixView::OnInitialFitMessage(WPARAM, LPARAM) {
  // The document window has its final size now.
  m_fitPending = false;
  // Runs with the flag already cleared; the other way round, FillColumns would still return early
  // and the cache would stay without wave data.
  FitInWindow();
  return 0;
}

// The hint is a set of bits, so one call can ask for several updates. The object is read only with
// HINT_WAVE and is then a FrameRange or null. The time unit is handled before the wave, so that
// the wave's refresh scales the ruler in the right unit.
void CSondrixView::OnUpdate(CView*, LPARAM hint, void* object) {
  if (IsWindow()) Invalidate(FALSE);
  CSondrixDoc* doc = GetDocument();
  if (!doc) return;
  if (hint & HINT_CHANNELS) {
    // With the same number of channels the bands keep their heights and zooms, and only the bars
    // are told. RebuildChannels tells the bars itself.
    if (m_model.GetChannelCount() == static_cast<int>(doc->m_Wave.GetChannels())) {
      if (CMainFrame* main = CMainFrame::Get()) main->UpdateBars();
    } else {
      RebuildChannels();
    }
  }
  if (hint & HINT_TIME_UNIT) UpdateTimeUnit();
  if (hint & HINT_WAVE) {
    const auto* range = static_cast<const FrameRange*>(object);
    // A range can be refreshed alone only if the length is unchanged. A longer or shorter wave
    // also alters the scroll range and the place of later frames, which takes the full refresh.
    if (range && doc->m_Wave.GetFrameCount() == m_model.GetFrameCount())
      RefreshFrames(*range);
    else
      RefreshWave();
  }
  if (hint & HINT_CHANNEL_NAMES) ShowChannelNames(Options().ShowChannelNames);
}

// Brings model, cache, scroll bar and ruler in line with the document, then repaints everything.
// The order matters: the model must know channels and length before the cache is sized from it,
// and the cache must have its size before it is filled.
void CSondrixView::RefreshWave() {
  CSondrixDoc* doc = GetDocument();
  if (!doc || !doc->m_Wave.HasFormat()) {
    // A document without audio (its last channel deleted): no channel rulers, and a time ruler
    // without values.
    RebuildChannels();
    m_model.SetWave(0, 0);
    m_cache.Resize(0, 0, 0);
    if (m_pTimeRuler) m_pTimeRuler->ShowValues(false);
    UpdateScrollBar();
    if (IsWindow()) Invalidate(FALSE);
    // The cursor and the selection lay in audio that is gone; the navigation bar, which has no
    // rate to tell times by, shows none.
    UserSetSelection(0, 0);
    UserSetNow(0, false);
    return;
  }
  if (m_pTimeRuler) m_pTimeRuler->ShowValues(true);
  RebuildChannels();
  // RebuildChannels returns early when the channel count is unchanged, so a new length has to be
  // handed over here.
  m_model.SetWave(doc->m_Wave.GetFrameCount(), static_cast<int>(doc->m_Wave.GetChannels()));
  m_cache.Resize(m_model.GetColumns(), m_model.GetCacheMargin(), m_model.GetChannelCount());
  FillColumns(0, m_model.GetColumns());
  UpdateScrollBar();
  if (IsWindow()) Invalidate(FALSE);
  UpdateRulerZoom();
}

void CSondrixView::RefreshFrames(const FrameRange& range) {
  CSondrixDoc* doc = GetDocument();
  if (!doc || m_fitPending) return;
  m_cache.FillFrames(doc->m_Wave, m_model, range.first, range.last, Options().MaxDensity);
  // Two spare columns on each side are repainted as well: a range that maps to x 100.3 to 110.2
  // invalidates from 98 up to 113. InvalidateColumns cuts off what lies outside the window.
  const int x1 = ClampToInt(std::floor(m_model.FrameToX(static_cast<double>(range.first)))) - 2;
  const int x2 = ClampToInt(std::ceil(m_model.FrameToX(static_cast<double>(range.last)))) + 2;
  InvalidateColumns(x1, x2);
}

// Reads columns x1 up to but not including x2 from the document. During the wait for the initial
// fit it does nothing, so callers need not test for that.
void CSondrixView::FillColumns(int x1, int x2) {
  CSondrixDoc* doc = GetDocument();
  if (!doc || m_fitPending) return;
  m_cache.Fill(doc->m_Wave, m_model, x1, x2, Options().MaxDensity);
}

void CSondrixView::UpdateRulerZoom() {
  if (!m_pTimeRuler) return;
  CSondrixDoc* doc = GetDocument();
  double zoom = m_model.GetZoom();
  // The model's zoom is in frames per column, while a ruler in time units needs seconds per
  // column: 441 frames per column at 44100 frames a second become 0.01. A rate of 0 leaves the
  // zoom in frames and avoids the division.
  if (m_pTimeRuler->GetUnit() == CRulerCtrl::UNIT_TIME && doc && doc->m_Wave.GetSampleRate() > 0)
    zoom /= doc->m_Wave.GetSampleRate();
  // Returns before the scroll position is set, too. A caller that moved the origin at an equal
  // zoom must set the position itself, as SetZoom does.
  if (zoom == m_pTimeRuler->GetZoom()) return;
  m_pTimeRuler->SetZoom(zoom);
  m_pTimeRuler->SetScrollPosition(static_cast<double>(m_model.GetOrigin() + m_rulerOffset));
}

void CSondrixView::UpdateTimeUnit() {
  CSondrixDoc* doc = GetDocument();
  if (!m_pTimeRuler || !doc || !doc->m_Wave.HasFormat()) return;
  const int unit = Options().TimeInFrames ? CRulerCtrl::UNIT_DECIMAL : CRulerCtrl::UNIT_TIME;
  if (unit == m_pTimeRuler->GetUnit()) return;
  m_pTimeRuler->SetUnit(unit);
  // The new unit changes the scale by the sample rate, so the ruler's zoom has to follow at once.
  UpdateRulerZoom();
}

void CSondrixView::UpdateRulerOffset() {
  if (!m_pTimeRuler || !m_pTimeRuler->IsWindow() || !IsWindow()) return;
  // The document window holds both, the ruler in its bar along the top.
  const wxWindow* frame = GetWx()->GetParent();
  // The ruler and the view need not start at the same x, and the offset makes up for it. With the
  // ruler at 0 and the view at 60 it is -60; at origin 500 the ruler then scrolls to 440, and its
  // pixel 60 stands over the view's first column.
  m_rulerOffset = OriginIn(m_pTimeRuler->GetWx(), frame).x - OriginIn(GetWx(), frame).x;
  m_pTimeRuler->SetScrollPosition(static_cast<double>(m_model.GetOrigin() + m_rulerOffset));
}

// --- zoom and scrolling --------------------------------------------------------------------------

bool CSondrixView::SetZoom(double anchorX, double zoom) {
  CSondrixDoc* doc = GetDocument();
  if (!doc || !doc->m_Wave.HasFormat()) return false;
  // The zoom is tried against the document's present channels and length, not those of the last
  // refresh.
  RebuildChannels();
  m_model.SetWave(doc->m_Wave.GetFrameCount(), static_cast<int>(doc->m_Wave.GetChannels()));
  HideCaptions(true);
  // While this is set, ScrollToPosition only moves the origin. The cached columns still belong to
  // the old zoom, and shifting them would mix two scales; RefreshWave reads them all again anyway.
  m_zooming = true;
  const bool done = m_model.SetZoom(anchorX, zoom);
  // If the model turns the zoom down, nothing is refreshed here. FitInWindow relies on the false
  // result to do the refresh itself.
  if (done) {
    RefreshWave();
    if (m_pTimeRuler)
      m_pTimeRuler->SetScrollPosition(static_cast<double>(m_model.GetOrigin() + m_rulerOffset));
  }
  m_zooming = false;
  HideCaptions(false);
  return done;
}

void CSondrixView::StepZoom(double anchorX, bool zoomIn) {
  // The step is a percentage and a smaller zoom shows more detail. With 150 the factor is 1.5, and
  // 300 frames per column become 200 when zooming in and 450 when zooming out.
  const double factor = Options().ZoomStepHorz / 100.0;
  // Refuses a step of zero or less, which would divide by zero or turn the zoom negative.
  if (!(factor > 0)) return;
  const double zoom = m_model.GetZoom();
  SetZoom(anchorX, zoomIn ? zoom / factor : zoom * factor);
}

void CSondrixView::FitInWindow() {
  // Without width there is nothing to fit to (a pane of many tiled windows, for a moment): the
  // zoom stays, and the view fits once it has a width.
  if (m_model.GetClientWidth() == 0) {
    m_model.WaitForWidthToFit();
    // A document without audio goes on even at zero width, so that RefreshWave can empty the view.
    if (const CSondrixDoc* doc = GetDocument(); doc && doc->m_Wave.HasFormat()) return;
  }
  // SetZoom refreshes only when it succeeds. For an empty document or a zoom the model turns down,
  // the refresh still has to happen, so it is done here.
  if (!SetZoom(0, m_model.FitZoom())) RefreshWave();
}

void CSondrixView::ScrollBy(ScrollCode code, uint32_t thumb) {
  ScrollToPosition(m_model.ScrollTarget(code, thumb));
}

// Takes any position and clamps it first, so callers can add a step to the origin without checking
// the ends of the wave.
void CSondrixView::ScrollToPosition(int64_t pos) {
  pos = m_model.ClampOrigin(pos);
  if (pos != m_model.GetOrigin()) {
    if (m_zooming) {
      m_model.SetOrigin(pos);
    } else {
      HideCaptions(true);
      const int w = m_model.GetColumns();
      const int64_t d = m_model.SetOrigin(pos);
      // Kept columns move with the scroll; only the uncovered ones are read again.
      if (std::abs(d) < w) {
        m_cache.Shift(d);
        // In a view 800 columns wide, a scroll by 30 keeps 770 columns and reads 770 to 800; a
        // scroll by -30 reads 0 to 30. The casts to int are in range because the distance is less
        // than the width here.
        if (d > 0)
          FillColumns(w - static_cast<int>(d), w);
        else
          FillColumns(0, static_cast<int>(-d));
      } else {
        // A jump of a whole width or more leaves no column to keep.
        FillColumns(0, w);
      }
      if (IsWindow()) Invalidate(FALSE);
      if (m_pTimeRuler)
        m_pTimeRuler->SetScrollPosition(static_cast<double>(m_model.GetOrigin() + m_rulerOffset));
      HideCaptions(false);
    }
  }
  // Done even when the origin did not move, so that a scroll bar dragged past the clamped position
  // is put back to where the view really is.
  UpdateScrollBar();
}

void CSondrixView::UpdateScrollBar() {
  if (!GetWx()) return;
  const int range = m_model.GetScrollRange();
  // The thumb may not be longer than the range: a window 800 wide over a range of 500 gets a thumb
  // of 500, which fills the bar.
  const int thumb = std::min(m_model.GetClientWidth(), range);
  GetWx()->SetScrollbar(wxHORIZONTAL, m_model.GetThumbPosition(), std::max(thumb, 0), range);
}

void CSondrixView::EnsureVisible(double frame, bool center) {
  const int64_t origin = m_model.EnsureVisibleOrigin(frame, center);
  if (origin != m_model.GetOrigin()) ScrollToPosition(origin);
}

// --- cursor and selection ------------------------------------------------------------------------

void CSondrixView::InvalidateColumns(int x1, int x2) {
  if (!IsWindow()) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, m_model.GetClientWidth());
  // Columns wholly outside the window end up as an empty range and cost no paint: 900 to 901 in a
  // window 800 wide becomes 900 to 800.
  if (x1 >= x2) return;
  const CRect rect(x1, 0, x2, m_model.GetClientHeight());
  InvalidateRect(&rect, FALSE);
}

void CSondrixView::SetNow(double frame) {
  if (frame == m_model.GetCursor()) return;
  // The old and the new cursor column are painted together from the wave's picture. A paint
  // forced at once here never reached the screen with this toolkit (the window's drawing goes
  // through the next frame of the window system), so each old line stayed.
  const int old = m_model.GetCursorDrawX();
  InvalidateColumns(old, old + 1);
  m_model.SetCursor(frame);
  EnsureVisible(frame, false);
  // Asked only now because EnsureVisible may have scrolled, which moves the column the cursor is
  // drawn in.
  const int now = m_model.GetCursorDrawX();
  InvalidateColumns(now, now + 1);
}

void CSondrixView::SetSelection(double start, double end) {
  if (start == m_model.GetSelStart() && end == m_model.GetSelEnd()) return;
  int a = 0;
  int b = 0;
  m_model.GetSelectionX(a, b);
  // The old area is marked before the model forgets it, and the new one afterwards. When a
  // selection shrinks from columns 100 to 300 down to 100 to 200, the old area is what gets 200 to
  // 300 repainted.
  InvalidateColumns(a, b);
  m_model.SetSelection(start, end);
  m_model.GetSelectionX(a, b);
  InvalidateColumns(a, b);
}

void CSondrixView::UserSetNow(double frame, bool center) {
  // The user's changes of the active view go through the main frame, so that the player and
  // the navigation bar follow.
  if (CMainFrame* main = CMainFrame::Get(); main && main->GetActiveSondrixView() == this) {
    main->SetNow(frame, center);
    return;
  }
  // A view that is not the active one changes only itself, so the clamping to the wave is done
  // here.
  frame = m_model.ClampFrame(frame);
  // Centring comes first because SetNow returns at once when the cursor is already at this frame,
  // and the view would then not move.
  if (center) EnsureVisible(frame, true);
  SetNow(frame);
}

// Takes the two ends in either order: 500 and 200 become 200 and 500 before they are passed on.
// The active view hands them to the main frame; another view clamps them to its own wave and
// changes only itself.
void CSondrixView::UserSetSelection(double start, double end) {
  if (end < start) std::swap(start, end);
  if (CMainFrame* main = CMainFrame::Get(); main && main->GetActiveSondrixView() == this) {
    main->SetSelection(start, end);
    return;
  }
  start = m_model.ClampFrame(start);
  end = m_model.ClampFrame(end);
  if (end < start) std::swap(start, end);
  SetSelection(start, end);
}

// --- channels ------------------------------------------------------------------------------------

void CSondrixView::UpdateChannelRuler(int channel) {
  if (!m_pChannelBar || channel < 0 || channel >= m_model.GetChannelCount()) return;
  const CChannelBand& band = m_model.GetBand(channel);
  m_pChannelBar->SetRulerZoom(channel, band.origin, band.zoom);
}

void CSondrixView::UpdateAllChannelRulers() {
  for (int c = 0; c < m_model.GetChannelCount(); ++c) UpdateChannelRuler(c);
}

// With channels in step, the model changes all of them, so all rulers and the whole window are
// refreshed; otherwise only this channel's ruler and band. SetChannelOrigin and SetChannelZoomAt
// split their refresh in the same way.
bool CSondrixView::SetChannelZoom(int channel, double zoom) {
  const bool sync = Options().VertSyncChans;
  if (!m_model.SetChannelZoom(channel, zoom, sync)) return false;
  if (sync) {
    UpdateAllChannelRulers();
    if (IsWindow()) Invalidate(FALSE);
  } else {
    UpdateChannelRuler(channel);
    InvalidateChannel(channel);
  }
  return true;
}

void CSondrixView::SetChannelOrigin(int channel, double origin) {
  const bool sync = Options().VertSyncChans;
  if (!m_model.SetChannelOrigin(channel, origin, sync)) return;
  if (sync) {
    UpdateAllChannelRulers();
    if (IsWindow()) Invalidate(FALSE);
  } else {
    UpdateChannelRuler(channel);
    InvalidateChannel(channel);
  }
}

// Differs from SetChannelZoom in that the model is also given y, the pointer's height in the view,
// to zoom about.
bool CSondrixView::SetChannelZoomAt(int channel, int y, double zoom) {
  const bool sync = Options().VertSyncChans;
  if (!m_model.SetChannelZoomAt(channel, y, zoom, sync)) return false;
  if (sync) {
    UpdateAllChannelRulers();
    if (IsWindow()) Invalidate(FALSE);
  } else {
    UpdateChannelRuler(channel);
    InvalidateChannel(channel);
  }
  return true;
}

void CSondrixView::StepChannelZoom(int channel, bool zoomIn) {
  const double factor = Options().ZoomStepVert / 100.0;
  if (!(factor > 0)) return;
  // A negative channel means that none in particular is addressed. SteppedChannelZoom gets it as
  // it is, while the resulting zoom is applied to channel 0.
  SetChannelZoom(std::max(channel, 0), m_model.SteppedChannelZoom(channel, zoomIn, factor));
}

void CSondrixView::StepChannelZoomAt(int channel, int y, bool zoomIn) {
  const double factor = Options().ZoomStepVert / 100.0;
  if (!(factor > 0)) return;
  SetChannelZoomAt(std::max(channel, 0), y, m_model.SteppedChannelZoom(channel, zoomIn, factor));
}

void CSondrixView::MaximizeChannel(int channel) {
  if (!m_model.MaximizeChannel(channel)) return;
  // The model has only changed its bands; this moves the channel rulers and captions to match.
  LayoutChannels(m_model.GetClientHeight());
  if (IsWindow()) Invalidate(FALSE);
}

void CSondrixView::FitVertically() {
  // Goes straight to the model, since the view's own RebuildChannels returns early when the
  // channel count is unchanged. Band heights and vertical ranges both start afresh, hence the
  // layout and the ruler update below.
  m_model.RebuildChannels();
  LayoutChannels(m_model.GetClientHeight());
  UpdateAllChannelRulers();
  if (IsWindow()) Invalidate(FALSE);
}

void CSondrixView::RebuildChannels() {
  CSondrixDoc* doc = GetDocument();
  const int channels = doc ? static_cast<int>(doc->m_Wave.GetChannels()) : 0;
  // Bands the user has sized or zoomed survive as long as the channel count stays the same. A
  // count of 0 does not take this exit, so an emptied document still clears the channel bar.
  if (m_model.GetChannelCount() == channels &&
      static_cast<int>(m_model.GetBands().size()) == channels && channels > 0)
    return;
  // The bar must have its rulers before LayoutChannels gives each of them a place.
  if (m_pChannelBar) m_pChannelBar->SetChannelCount(channels);
  m_model.SetWave(doc ? doc->m_Wave.GetFrameCount() : 0, channels);
  m_model.RebuildChannels();
  // Captions are created at the bands' present places, and the LayoutChannels call that follows
  // moves them to the final ones.
  if (m_showNames) BuildCaptions();
  LayoutChannels(m_model.GetClientHeight());
  if (CMainFrame* main = CMainFrame::Get()) main->UpdateBars();
}

// Divides the height among the bands in the model, then places each channel's ruler and caption by
// its band. Callers repaint the wave themselves.
void CSondrixView::LayoutChannels(int height) {
  HideCaptions(true);
  m_model.LayoutChannels(height);
  for (int c = 0; c < m_model.GetChannelCount(); ++c) {
    const CChannelBand& band = m_model.GetBand(c);
    if (m_pChannelBar) m_pChannelBar->SetRulerPosition(c, band.y, band.height);
    MoveCaption(c);
  }
  HideCaptions(false);
}

void CSondrixView::InvalidateChannel(int channel) {
  if (!IsWindow() || channel < 0 || channel >= m_model.GetChannelCount()) return;
  const CChannelBand& band = m_model.GetBand(channel);
  const CRect rect(0, band.y, m_model.GetClientWidth(), band.y + band.height);
  InvalidateRect(&rect, FALSE);
}

void CSondrixView::SetChannelSelected(int channel, bool selected) {
  if (m_model.SetChannelSelected(channel, selected)) InvalidateChannel(channel);
}

// Null selects every channel. Channels beyond the end of the flags are deselected: with flags 1, 0
// and three channels, only the first stays selected.
void CSondrixView::SetChannelSelection(const std::vector<uint8_t>* flags) {
  for (int c = 0; c < m_model.GetChannelCount(); ++c)
    SetChannelSelected(c, !flags || (static_cast<size_t>(c) < flags->size() &&
                                     (*flags)[static_cast<size_t>(c)] != 0));
}

void CSondrixView::ShowChannelNames(bool show) {
  if (show == m_showNames) return;
  m_showNames = show;
  if (show)
    BuildCaptions();
  else
    m_captions.clear();
}

// Can be called again at any time: caption windows that exist are moved and renamed, and only
// missing ones are created.
void CSondrixView::BuildCaptions() {
  CSondrixDoc* doc = GetDocument();
  if (!doc || !IsWindow()) return;
  const CWave& wave = doc->m_Wave;
  // A plain mono wave needs no name.
  if (wave.GetChannels() <= 1 && wave.GetChannelMask() == 0) {
    m_captions.clear();
    return;
  }
  CStringArray names;
  wave.GetChannelNames(names);
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // The text is measured outside a paint, so a screen context with the captions' own font gives
  // the sizes.
  CScreenDC dc;
  dc.SelectFont(font);
  // Drops captions of channels that are gone and adds empty slots for new ones, which the loop
  // then fills.
  m_captions.resize(static_cast<size_t>(m_model.GetChannelCount()));
  for (int c = 0; c < m_model.GetChannelCount(); ++c) {
    // A channel without a name of its own shows its number counted from 1, so the third one reads
    // "3".
    const std::string text = static_cast<size_t>(c) < names.size() ? names[static_cast<size_t>(c)]
                                                                   : std::to_string(c + 1);
    const CSize size = dc.GetTextExtent(text);
    const CRect rect(0, m_model.GetBand(c).y, size.cx + 4, m_model.GetBand(c).y + size.cy);
    auto& caption = m_captions[static_cast<size_t>(c)];
    if (caption && caption->IsWindow()) {
      caption->MoveWindow(rect);
      caption->SetWindowText(text);
      continue;
    }
    caption = std::make_unique<CStatic>();
    if (!caption->Create(text, WS_CHILD | WS_VISIBLE | SS_CENTER, rect, this,
                         static_cast<UINT>(IDC_STATIC))) {
      // A caption that could not be created leaves an empty slot, which MoveCaption and
      // HideCaptions skip.
      caption.reset();
      continue;
    }
    caption->SetFont(font);
    if (caption->GetWx()) caption->GetWx()->SetBackgroundColour(*wxWHITE);
  }
}

void CSondrixView::MoveCaption(int channel) {
  if (static_cast<size_t>(channel) >= m_captions.size()) return;
  auto& caption = m_captions[static_cast<size_t>(channel)];
  if (!caption || !caption->IsWindow()) return;
  CRect rect;
  caption->GetWindowRect(&rect);
  ScreenToClient(&rect);
  // Only the size is taken from the old rectangle; the caption stays at the left edge and moves to
  // the top of its band.
  caption->MoveWindow(0, m_model.GetBand(channel).y, rect.Width(), rect.Height());
}

// Hides are not counted: a single show brings the captions back, however many hides went before.
void CSondrixView::HideCaptions(bool hide) {
  for (auto& caption : m_captions)
    if (caption && caption->IsWindow()) caption->ShowWindow(hide ? SW_HIDE : SW_SHOW);
}

// --- painting ------------------------------------------------------------------------------------

void CSondrixView::Render(CPixelImage& image, const CRect& clip) const {
  const COptionsInfo& options = Options();
  CWaveColours colours;
  std::copy(std::begin(options.ViewPalette), std::end(options.ViewPalette), colours.palette);
  colours.shadow = GetSysColor(COLOR_BTNSHADOW);
  colours.face = GetSysColor(COLOR_BTNFACE);
  colours.showInterpolation = options.ShowInterpolation;
  // Both stay 0 without a document. Only the upper bound is passed on to the painting.
  int32_t low = 0;
  int32_t high = 0;
  if (CSondrixDoc* doc = GetDocument()) doc->m_Wave.GetSampleRange(low, high);
  if (image.Width() != m_model.GetClientWidth() || image.Height() != m_model.GetClientHeight())
    image.Resize(m_model.GetClientWidth(), m_model.GetClientHeight());
  PaintWave(image, clip, m_model, m_cache, colours, high);
}

void CSondrixView::OnDraw(CDC* dc) {
  const int w = m_model.GetClientWidth();
  const int h = m_model.GetClientHeight();
  if (w <= 0 || h <= 0 || !dc->Wx()) return;
  const bool resized = m_image.Width() != w || m_image.Height() != h;
  CRect clip(0, 0, w, h);
  // At an unchanged size, m_image still holds the last picture, so the box around the update
  // region is enough. After a resize the old pixels do not fit, and the clip stays the whole
  // window.
  if (!resized && GetWx()) {
    const wxRect box = GetWx()->GetUpdateRegion().GetBox();
    if (!box.IsEmpty()) clip = CRect(box.x, box.y, box.x + box.width, box.y + box.height);
  }
  clip = CRect(std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, w),
               std::min(clip.bottom, h));
  if (clip.IsRectEmpty()) return;
  Render(m_image, clip);
  // The picture reaches the screen in one step: no flicker, no half-drawn bands. Only the
  // part that needs painting is converted (a moving cursor is one column).
  wxImage picture(w, h, m_image.Data(), true);
  // The wxImage only borrows m_image's bytes, as its last argument says, so m_image must not be
  // resized before the bitmap is made.
  if (clip.Width() == w && clip.Height() == h)
    dc->Wx()->DrawBitmap(wxBitmap(picture), 0, 0);
  else
    dc->Wx()->DrawBitmap(
        wxBitmap(picture.GetSubImage(wxRect(clip.left, clip.top, clip.Width(), clip.Height()))),
        clip.left, clip.top);
}

void CSondrixView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

void CSondrixView::OnSize(UINT, int cx, int cy) {
  const int oldWidth = m_model.GetClientWidth();
  const int oldHeight = m_model.GetClientHeight();
  const int oldColumns = m_model.GetColumns();
  // A view that showed the whole wave shows it again at its new width (a maximise, say);
  // a view zoomed into a part keeps its zoom and shows more or less of the wave.
  const bool refit = m_model.ShowsWholeWave() && !m_fitPending;
  // The old sizes, and whether the whole wave was showing, had to be asked before this line,
  // because the model answers for the new size from here on.
  m_model.SetClientSize(cx, cy);
  if (cx != oldWidth && refit) {
    FitInWindow();
  } else if (cx != oldWidth) {
    const int columns = m_model.GetColumns();
    m_cache.ResizeKeep(columns, m_model.GetCacheMargin(), m_model.GetChannelCount());
    const int64_t origin = m_model.GetOrigin();
    // Scrolling to the present origin clamps it for the new width, and any columns this uncovers
    // are read on the way.
    ScrollToPosition(origin);
    // A view that grows from 800 to 1000 columns keeps the first 800 and reads only 800 to 1000.
    if (columns > oldColumns) FillColumns(oldColumns, columns);
  }
  // The height affects only the bands. The cached columns stay valid, so nothing is read again.
  if (cy != oldHeight) {
    LayoutChannels(cy);
    if (IsWindow()) Invalidate(FALSE);
  }
  UpdateScrollBar();
  UpdateRulerOffset();
}

// --- input ---------------------------------------------------------------------------------------

void CSondrixView::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  m_down = point;
  // A press is tried in a fixed order: a splitter between channels, then a channel toggle, then an
  // edge of the selection, and last the cursor. The splitter's index is that of the band below it,
  // so it starts at 1.
  const int splitter = m_model.FindSplitter(point.y);
  if (splitter >= 1) {
    m_dragMode = DRAG_SPLITTER;
    // Keeps the splitter from jumping to the pointer. With the band at y 200, a splitter 4 high
    // and a press at 198, the offset is -2; the drag then starts at 196, the splitter's top.
    m_grabOffset = m_model.GetBand(splitter).y - point.y - CWaveViewModel::kSplitter;
    m_dragIndex = splitter;
  } else {
    const int channel =
        m_model.ToggleChannelSelection((flags & MK_CONTROL) != 0, (flags & MK_SHIFT) != 0, point.y);
    if (channel >= 0) {
      if (IsWindow()) Invalidate(FALSE);
      // With two channels the toggle is all there is.
      if (m_model.GetChannelCount() > 2) {
        m_dragMode = DRAG_CHANNEL_PRESSED;
        m_dragIndex = channel;
      }
    } else {
      const int hit = m_model.HitTest(point.x, point.y, GetDragDistance(), nullptr);
      if (hit == 1 || hit == 2) {
        m_dragMode = DRAG_SELECTION;
        // The end that was not grabbed stays fixed. Taking the start of a selection from 100 to
        // 500 makes 500 the anchor.
        m_anchor = hit == 1 ? m_model.GetSelEnd() : m_model.GetSelStart();
      } else if (m_model.GetFrameCount() > 0) {
        UserSetNow(m_model.XToFrame(point.x));
        // Not a selection yet: OnMouseMove turns it into one when the pointer has moved far
        // enough, and until then the press has just set the cursor.
        m_dragMode = DRAG_PRESSED;
      }
    }
  }
  // With the capture, moves and the release arrive even outside the window, which scrolling during
  // a drag depends on. EndDrag gives it back.
  if (m_dragMode != DRAG_NONE) SetCapture();
}

void CSondrixView::DragSelectionTo(int x) {
  const double f = m_model.XToFrame(x);
  // The pointer may cross the anchor: with the anchor at 500, dragging to 300 selects 300 to 500
  // and dragging to 700 selects 500 to 700.
  UserSetSelection(std::min(f, m_anchor), std::max(f, m_anchor));
}

void CSondrixView::UpdateAutoScroll(CPoint client) {
  CPoint screen = client;
  ClientToScreen(&screen);
  const wxRect desktop = wxDisplay(static_cast<unsigned>(0)).GetGeometry();
  int step = 0;
  // At the screen's edge the pointer can go no further, so being there scrolls by a whole line.
  // Elsewhere the step is the distance outside the view, so a pointer farther out scrolls faster:
  // at x 830 in a view 800 wide it is 30 per tick, at -12 it is -12.
  if (screen.x <= desktop.GetLeft())
    step = -m_model.GetLineSize();
  else if (screen.x >= desktop.GetLeft() + desktop.GetWidth() - 1)
    step = m_model.GetLineSize();
  else if (client.x < 0)
    step = client.x;
  else if (client.x >= m_model.GetClientWidth())
    step = client.x - m_model.GetClientWidth();
  // The timer is started and stopped only when the step changes from or to 0; in between, OnTimer
  // just picks up the new step.
  if (step != 0 && m_autoScroll == 0) SetTimer(kAutoScrollTimer, 50);
  if (step == 0 && m_autoScroll != 0) KillTimer(kAutoScrollTimer);
  m_autoScroll = step;
}

void CSondrixView::OnMouseMove(UINT, CPoint point) {
  CSondrixDoc* doc = GetDocument();
  CMainFrame* main = CMainFrame::Get();
  if (main && doc && m_model.GetFrameCount() > 0) {
    const double f = m_model.XToFrame(point.x);
    const bool time = m_pTimeRuler && m_pTimeRuler->GetUnit() == CRulerCtrl::UNIT_TIME &&
                      doc->m_Wave.GetSampleRate() > 0;
    main->SetStatusText(time ? CRulerCtrl::FormatTime(f / doc->m_Wave.GetSampleRate())
                             : std::to_string(static_cast<int64_t>(f)));
  }
  m_tracked = true;
  wxWindow* window = GetWx();
  switch (m_dragMode) {
    case DRAG_PRESSED:
      // A hand that shakes a little during a click must not create a selection.
      if (std::abs(point.x - m_down.x) < GetDragDistance()) break;
      m_dragMode = DRAG_SELECTION;
      if (window) window->SetCursor(wxCursor(wxCURSOR_SIZEWE));
      // The anchor is where the button went down, not where the threshold was passed, so the first
      // few pixels of the drag are included.
      m_anchor = m_model.XToFrame(m_down.x);
      [[fallthrough]];
    case DRAG_SELECTION:
      DragSelectionTo(point.x);
      UpdateAutoScroll(point);
      break;
    case DRAG_SPLITTER:
      if (m_model.DragSplitter(m_dragIndex, point.y + m_grabOffset)) {
        // A splitter changes only the band above it and the band below it, so only those two
        // rulers and captions move.
        for (int c : {m_dragIndex - 1, m_dragIndex}) {
          const CChannelBand& band = m_model.GetBand(c);
          if (m_pChannelBar) m_pChannelBar->SetRulerPosition(c, band.y, band.height);
          MoveCaption(c);
        }
        if (IsWindow()) Invalidate(FALSE);
      }
      break;
    case DRAG_CHANNEL_PRESSED:
      if (std::abs(point.y - m_down.y) < GetDragDistance()) break;
      m_dragMode = DRAG_CHANNELS;
      if (window) window->SetCursor(wxCursor(wxCURSOR_SIZENS));
      [[fallthrough]];
    case DRAG_CHANNELS:
      if (m_model.DragChannelSelection(m_dragIndex, point.y) && IsWindow()) Invalidate(FALSE);
      break;
    default: {
      // The pointer's shape tells what a press would grab.
      const int hit = m_model.HitTest(point.x, point.y, GetDragDistance(), nullptr);
      // These are the same hit codes that OnLButtonDown acts on: 1 and 2 are the selection's
      // edges. The null cursor gives the window its usual pointer back.
      if (window)
        window->SetCursor(hit == 3               ? wxCursor(wxCURSOR_SIZENS)
                          : hit == 1 || hit == 2 ? wxCursor(wxCURSOR_SIZEWE)
                                                 : wxNullCursor);
      break;
    }
  }
}

void CSondrixView::OnMouseLeave() {
  m_tracked = false;
  if (CMainFrame* main = CMainFrame::Get()) main->SetStatusText({});
}

void CSondrixView::EndDrag() {
  if (m_dragMode == DRAG_NONE) return;
  // Cleared before the capture is released: should the release lead back here, the second call
  // returns at once.
  m_dragMode = DRAG_NONE;
  ReleaseCapture();
  if (m_autoScroll != 0) KillTimer(kAutoScrollTimer);
  m_autoScroll = 0;
  if (GetWx()) GetWx()->SetCursor(wxNullCursor);
}

void CSondrixView::OnLButtonUp(UINT, CPoint) {
  EndDrag();
}

// Losing the focus ends a drag just as releasing the button does. What was selected or moved so
// far stays; nothing is rolled back.
void CSondrixView::OnKillFocus(CWnd*) {
  EndDrag();
}

void CSondrixView::OnCancelMode() {
  EndDrag();
}

void CSondrixView::OnTimer(UINT_PTR id) {
  if (id != kAutoScrollTimer) return;
  // The step may lead past either end of the wave, as ScrollToPosition clamps it.
  ScrollToPosition(m_model.GetOrigin() + m_autoScroll);
  if (m_dragMode == DRAG_SELECTION) {
    // A mouse held still sends no move events, so its position is asked for here, and the
    // selection grows with the wave that scrolls under it.
    const wxPoint mouse = wxGetMousePosition();
    CPoint point(mouse.x, mouse.y);
    ScreenToClient(&point);
    DragSelectionTo(point.x);
  }
}

void CSondrixView::OnLButtonDblClk(UINT flags, CPoint point) {
  const int splitter = m_model.FindSplitter(point.y);
  if (splitter >= 1) {
    m_model.EqualizeSplitter(splitter);
    LayoutChannels(m_model.GetClientHeight());
    if (IsWindow()) Invalidate(FALSE);
    return;
  }
  // A double click arrives in place of the second press, so the toggle is repeated here; otherwise
  // the second of two quick clicks on a channel would be lost.
  if (m_model.ToggleChannelSelection((flags & MK_CONTROL) != 0, (flags & MK_SHIFT) != 0, point.y) >=
          0 &&
      IsWindow())
    Invalidate(FALSE);
}

void CSondrixView::OnMouseWheel(bool ctrl, bool shift, int delta, int linesPerNotch, CPoint point) {
  // Ctrl zooms in time about the pointer, Shift zooms the channel under the pointer vertically,
  // and the plain wheel scrolls.
  if (ctrl) {
    StepZoom(point.x, delta > 0);
  } else if (shift) {
    const int channel = m_model.FindChannel(point.y);
    if (channel < 0) return;
    if (Options().VertZoomCursor)
      StepChannelZoomAt(channel, point.y, delta > 0);
    else
      StepChannelZoom(channel, delta > 0);
  } else {
    // A count of 0 or less gives no usable distance, so three lines are taken.
    const int lines = linesPerNotch > 0 ? linesPerNotch : 3;
    // One notch is a delta of 120. With a line size of 10 and three lines, it moves the origin by
    // 10 times 3, that is 30 columns, and a positive delta moves it to the right.
    ScrollToPosition(m_model.GetOrigin() +
                     static_cast<int64_t>(
                         std::trunc(static_cast<double>(delta) * m_model.GetLineSize() / 120.0)) *
                         lines);
  }
}

void CSondrixView::OnKeyDown(UINT key, UINT, UINT) {
  switch (key) {
    case WXK_PAGEUP: ScrollBy(ScrollCode::PageLeft); break;
    case WXK_PAGEDOWN: ScrollBy(ScrollCode::PageRight); break;
    case WXK_END: ScrollBy(ScrollCode::Right); break;
    case WXK_HOME: ScrollBy(ScrollCode::Left); break;
    case WXK_LEFT:
    case WXK_UP: ScrollBy(ScrollCode::LineLeft); break;
    case WXK_RIGHT:
    case WXK_DOWN: ScrollBy(ScrollCode::LineRight); break;
    default: break;
  }
}

// --- context menu and commands -------------------------------------------------------------------

void CSondrixView::SetContextPoint(CPoint client) {
  // The keyboard's menu key opens the menu at the view's centre.
  if (client.x == -1 && client.y == -1)
    client = CPoint(m_model.GetClientWidth() / 2, m_model.GetClientHeight() / 2);
  // Kept in client coordinates because the chosen command runs after the menu has closed and takes
  // its frame or zoom anchor from here.
  m_contextPoint = client;
}

void CSondrixView::OnContextMenu(CPoint client) {
  SetContextPoint(client);
  // Read back, since a menu opened by key has had its point replaced by the centre.
  client = m_contextPoint;
  CMenu menu;
  menu.CreatePopupMenu();
  CMainFrame* main = CMainFrame::Get();
  for (const ContextMenuItem& item : WaveContextMenu()) {
    if (!item.id) {
      menu.AppendMenu(MF_SEPARATOR);
      continue;
    }
    CCmdUI state(item.id);
    // The view is asked first and the main frame only for commands the view does not know.
    // RunContextCommand uses the same order, so the part that enabled an item is also the one that
    // carries it out.
    if (!OnUpdateCmdMsg(&state) && main) main->RouteCommandUI(&state);
    // Toolkit item ids stay below 0x8000: commands travel as item ids and come back.
    menu.AppendMenu(MF_STRING | (state.m_enabled ? MF_ENABLED : MF_GRAYED),
                    static_cast<UINT_PTR>(ui::WxIdFromCommand(item.id)), std::string(item.text));
  }
  CPoint screen = client;
  ClientToScreen(&screen);
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command; 0 means that
  // the menu was closed without a choice.
  const int chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, this);
  if (chosen != 0) RunContextCommand(ui::CommandFromWxId(chosen));
}

void CSondrixView::RunContextCommand(UINT id) {
  if (OnCmdMsg(id)) return;
  if (CMainFrame* main = CMainFrame::Get()) main->RouteCommand(id);
}

void CSondrixView::MapCommands() {
  const auto hasFrames = [this](CCmdUI* ui) { ui->Enable(m_model.GetFrameCount() > 0); };
  const auto hasSelection = [this](CCmdUI* ui) { ui->Enable(m_model.HasSelection()); };
  const auto always = [](CCmdUI* ui) { ui->Enable(TRUE); };
  // Registers a command's action and its enabling rule under one id, so that neither is forgotten
  // for a new command.
  const auto map = [this](UINT id, std::function<void()> fn, std::function<void(CCmdUI*)> ui) {
    MapCmdFn(id, std::move(fn));
    MapUpdateFn(id, std::move(ui));
  };
  // Evaluated when the command runs, not when it is mapped, so it uses the point of the latest
  // menu.
  const auto contextFrame = [this] { return m_model.XToFrame(m_contextPoint.x); };
  map(
      ID_EDIT_BEGIN_SELECTION,
      [this] {
        const double c = m_model.GetCursor();
        // The end is pushed along if the cursor lies beyond it. With a selection from 200 to 500,
        // a cursor at 300 gives 300 to 500, and one at 700 gives an empty selection at 700.
        UserSetSelection(c, std::max(c, m_model.GetSelEnd()));
      },
      hasFrames);
  map(
      ID_EDIT_END_SELECTION,
      [this] {
        const double c = m_model.GetCursor();
        // The mirror case: with a selection from 200 to 500, a cursor at 100 pulls the start along
        // and leaves an empty selection at 100.
        UserSetSelection(std::min(m_model.GetSelStart(), c), c);
      },
      hasFrames);
  // The context menu's items follow the view's edit rules, as the menu's other items do.
  const auto byRule = [this](UINT id) {
    return [this, id](CCmdUI* ui) { ui->Enable(IsEditCommandEnabled(id, EditContext())); };
  };
  map(
      ID_CONTEXT_START_SELECTION,
      [this, contextFrame] {
        // Works like ID_EDIT_BEGIN_SELECTION, but from the frame under the menu's point; the
        // cursor stays where it is.
        const double f = contextFrame();
        UserSetSelection(f, std::max(f, m_model.GetSelEnd()));
      },
      byRule(ID_CONTEXT_START_SELECTION));
  map(
      ID_CONTEXT_END_SELECTION,
      [this, contextFrame] {
        const double f = contextFrame();
        UserSetSelection(std::min(f, m_model.GetSelStart()), f);
      },
      byRule(ID_CONTEXT_END_SELECTION));
  map(
      ID_EDIT_SELECT_ALL,
      [this] { UserSetSelection(0, static_cast<double>(m_model.GetFrameCount())); }, hasFrames);
  map(
      ID_EDIT_DESELECT, [this] { UserSetSelection(0, 0); }, hasSelection);
  map(
      ID_GOTO_FIRST, [this] { UserSetNow(0); }, hasFrames);
  map(
      ID_GOTO_LAST, [this] { UserSetNow(static_cast<double>(m_model.GetFrameCount())); },
      hasFrames);
  map(
      ID_GOTO_CURSOR, [this] { EnsureVisible(m_model.GetCursor(), true); }, hasFrames);
  map(
      ID_GOTO_SEL_START,
      [this] {
        // Centred before the cursor moves; the start is then already in view, and the cursor's own
        // scrolling has nothing left to do.
        EnsureVisible(m_model.GetSelStart(), true);
        UserSetNow(m_model.GetSelStart());
      },
      hasSelection);
  map(
      ID_GOTO_SEL_END,
      [this] {
        EnsureVisible(m_model.GetSelEnd(), true);
        UserSetNow(m_model.GetSelEnd());
      },
      hasSelection);
  map(
      ID_EDIT_FIND_ZERO_CROSSING,
      [this] {
        CSondrixDoc* doc = GetDocument();
        if (!doc) return;
        wxBusyCursor wait;
        const auto crossing = [doc](int64_t frame) {
          // The search takes f as its start and leaves its result there. The half puts the
          // position between two frames: a crossing found at 1200 gives 1200.5, and without one
          // the frame stays as it was.
          int32_t f = static_cast<int32_t>(frame);
          return doc->m_Wave.FindNearestZeroCrossing(f) ? f + 0.5 : static_cast<double>(frame);
        };
        UserSetNow(crossing(m_model.GetCursorFrame()));
        if (m_model.HasSelection()) {
          int64_t a = 0;
          int64_t b = 0;
          m_model.GetSelectionFrames(a, b);
          // Each end looks for its own crossing, and UserSetSelection puts the two in order.
          UserSetSelection(crossing(a), crossing(b));
        }
      },
      hasFrames);
  map(
      ID_CONTEXT_ZOOM_IN, [this] { StepZoom(m_contextPoint.x, true); }, byRule(ID_CONTEXT_ZOOM_IN));
  map(
      ID_CONTEXT_ZOOM_OUT, [this] { StepZoom(m_contextPoint.x, false); },
      byRule(ID_CONTEXT_ZOOM_OUT));
  map(
      ID_VIEW_ZOOM_IN,
      [this] {
        // The cursor is brought into view first, so that the zoom is anchored at a column the user
        // can see.
        EnsureVisible(m_model.GetCursor(), true);
        StepZoom(m_model.GetCursorX(), true);
      },
      always);
  map(
      ID_VIEW_ZOOM_OUT,
      [this] {
        EnsureVisible(m_model.GetCursor(), true);
        StepZoom(m_model.GetCursorX(), false);
      },
      always);
  map(
      ID_VIEW_FIT_IN_WINDOW, [this] { FitInWindow(); }, always);
  map(
      ID_VIEW_FIT_VERTICALLY, [this] { FitVertically(); }, always);
  map(
      ID_VIEW_REDRAW,
      [this] {
        if (IsWindow()) Invalidate();
      },
      always);
}

}  // namespace sondrix
