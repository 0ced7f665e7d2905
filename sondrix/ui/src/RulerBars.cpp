/*
 * Holds the rulers around a view: a bar of fixed thickness with one ruler, and a channel bar with
 * one ruler for each channel. In the channel bar the setters for position and zoom change a ruler
 * at once and post one shared layout request. Its handler measures the rulers and, when the needed
 * width differs, resizes the bar, lays out the parent and corrects the view's zoom. m_rulers and
 * m_places run in parallel and must keep the same length.
 */
#include "sondrix/RulerBars.h"

#include "sondrix/SondrixView.h"
#include "sondrix/WindowMessages.h"

#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>

namespace sondrix {

namespace {

constexpr DWORD kVisibleChild = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr int kEdgeWidth = 2;                // the system's edge width

wxFont GuiFont() {
  return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

}  // namespace

// Adds up positions from the window through its parents, stopping at the holder or at a top-level
// window, whose own position is not counted. A client area that starts 2 down, in a window at y 30
// inside a panel at y 5, gives 37. A null window gives (0, 0).
CPoint OriginIn(const wxWindow* window, const wxWindow* holder) {
  if (!window) return CPoint(0, 0);
  const wxPoint inside = window->GetClientAreaOrigin();
  CPoint origin(inside.x, inside.y);
  for (const wxWindow* w = window; w && w != holder && !w->IsTopLevel(); w = w->GetParent()) {
    const wxPoint place = w->GetPosition();
    origin.x += place.x;
    origin.y += place.y;
  }
  return origin;
}

// --- CRulerBar -----------------------------------------------------------------------------------

CRulerBar::~CRulerBar() = default;

BOOL CRulerBar::Create(CWnd* parent, DWORD style, UINT id) {
  m_barStyle = style & CBRS_ALL;
  if (!CreateCustom(parent, static_cast<int>(id), CRect(), "RulerBar", false)) return FALSE;
  // The ruler is made as a child of this bar, so the bar's window has to exist first.
  if (!CreateRuler()) return FALSE;
  // Room for a label over a labelled tick, at least the bar's usual 16 pixels.
  m_thickness = std::max(m_thickness, m_ruler->CalcThickness() + 1);
  const CSize size = CalcFixedLayout((m_barStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0);
  // The 32767 from CalcFixedLayout marks the free direction, and wxWidgets writes "no minimum" as
  // -1. A bar along the top with thickness 16 gets (-1, 16).
  GetWx()->SetMinSize(wxSize(size.cx == 32767 ? -1 : size.cx, size.cy == 32767 ? -1 : size.cy));
  return TRUE;
}

BOOL CRulerBar::CreateRuler() {
  m_ruler = std::make_unique<CRulerCtrl>();
  return m_ruler->Create(m_barStyle | kVisibleChild, CRect(), this, 0);
}

CSize CRulerBar::CalcFixedLayout(bool horizontal) const {
  return horizontal ? CSize(32767, m_thickness) : CSize(m_thickness, 32767);
}

void CRulerBar::OnSize(UINT, int cx, int cy) {
  // A size can arrive before the ruler is made, so both the object and its window are tested.
  if (m_ruler && m_ruler->IsWindow()) m_ruler->MoveWindow(0, 0, cx, cy);
}

void CRulerBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
}

void CRulerBar::OnLButtonDown(UINT, CPoint) {
  // Only a zoom ruler has a target to give the focus to. For another kind the cast yields null and
  // the click does nothing.
  if (auto* zoom = dynamic_cast<CZoomRulerCtrl*>(m_ruler.get()))
    if (CWnd* target = zoom->GetTarget()) target->SetFocus();
}

BOOL CTimeRulerBar::CreateRuler() {
  m_ruler = std::make_unique<CTimeRulerCtrl>();
  return m_ruler->Create(m_barStyle | kVisibleChild, CRect(), this, 0);
}

// --- CChannelBar ---------------------------------------------------------------------------------

CChannelBar::CChannelBar() {
  MapMessage(UWM_CHANNEL_BAR_UPDATE, &CChannelBar::OnChannelBarUpdate);
}

CChannelBar::~CChannelBar() {
  // The rulers keep a pointer to this bar, so they are released while the bar's members still
  // exist.
  m_rulers.clear();
}

BOOL CChannelBar::Create(CWnd* parent, DWORD style, UINT id) {
  if (!CreateCustom(parent, static_cast<int>(id), CRect(), "ChannelBar", false)) return FALSE;
  GetWx()->SetMinSize(wxSize(m_width, -1));
  if (!(style & 0x10000000)) ShowWindow(SW_HIDE);
  return TRUE;
}

// Grows or shrinks at the end, so channels that remain keep their rulers: going from 4 to 2 drops
// rulers 2 and 3. A negative count is taken as 0. Windows are destroyed before the objects that
// own them are dropped.
void CChannelBar::SetChannelCount(int count) {
  count = std::max(0, count);
  if (count == GetChannelCount()) return;
  if (count < GetChannelCount()) {
    for (size_t i = static_cast<size_t>(count); i < m_rulers.size(); ++i)
      if (m_rulers[i]->IsWindow()) m_rulers[i]->DestroyWindow();
    m_rulers.resize(static_cast<size_t>(count));
    m_places.resize(static_cast<size_t>(count));
    return;
  }
  while (GetChannelCount() < count) {
    auto ruler = std::make_unique<CChannelRulerCtrl>();
    if (IsWindow())
      ruler->Create(kVisibleChild | CBRS_ALIGN_LEFT | RS_CLIP_LABELS, CRect(), this, 0);
    ruler->SetRulerFont(GuiFont());
    ruler->SetMinSpacing(m_rulerLabelSpacing, m_rulerTickSpacing);
    ruler->SetTarget(m_view);
    ruler->SetChannelBar(this);
    m_rulers.push_back(std::move(ruler));
    m_places.emplace_back();
  }
}

// Turns a place measured from the view's top into bar coordinates by adding m_viewOffset. The
// channel is not checked here, so callers must pass a valid one.
void CChannelBar::PlaceRuler(int channel) {
  CChannelRulerCtrl* ruler = GetRuler(channel);
  const RulerPlace& place = m_places[static_cast<size_t>(channel)];
  if (ruler->IsWindow()) ruler->MoveWindow(0, m_viewOffset + place.y, m_width, place.height);
}

void CChannelBar::SetRulerPosition(int channel, int y, int height) {
  if (channel < 0 || channel >= GetChannelCount()) return;
  // Stored first, because PlaceRuler reads the place from here and SetRulerZoom later reuses the
  // height.
  m_places[static_cast<size_t>(channel)] = {y, height};
  PlaceRuler(channel);
  GetRuler(channel)->Update(height);
  RequestLayoutUpdate();
}

void CChannelBar::SetRulerZoom(int channel, double origin, double zoom) {
  if (channel < 0 || channel >= GetChannelCount()) return;
  CChannelRulerCtrl* ruler = GetRuler(channel);
  ruler->SetChannelZoom(origin, zoom);
  ruler->Update(m_places[static_cast<size_t>(channel)].height);
  RequestLayoutUpdate();
}

int CChannelBar::FindRuler(const CChannelRulerCtrl* ruler) const {
  for (size_t i = 0; i < m_rulers.size(); ++i)
    if (m_rulers[i].get() == ruler) return static_cast<int>(i);
  return -1;
}

void CChannelBar::RequestLayoutUpdate() {
  // Many changes share one message: setting position and zoom for 8 channels makes 16 requests but
  // a single post.
  if (m_updatePending || !IsWindow()) return;
  m_updatePending = true;
  PostMessage(UWM_CHANNEL_BAR_UPDATE);
}

// Runs the handler directly. A message already posted still arrives, and returns early if the
// width has not changed since.
void CChannelBar::UpdateLayoutNow() {
  if (IsWindow()) OnChannelBarUpdate(0, 0);
}

LRESULT CChannelBar::OnChannelBarUpdate(WPARAM, LPARAM) {
  // Cleared before the work, so a change made during the layout can post a new request.
  m_updatePending = false;
  int width = 0;
  for (int c = 0; c < GetChannelCount(); ++c) {
    CChannelRulerCtrl* ruler = GetRuler(c);
    const CRect client(0, 0, m_width, m_places[static_cast<size_t>(c)].height);
    if (ruler->IsWindow())
      width = std::max(width, static_cast<int>(ruler->CalcSize(client, nullptr).cx));
  }
  // The widest ruler sets the width: 38 becomes 40 with the edge. With no rulers the width stays 0
  // and the bar takes no room.
  if (width != 0) width += kEdgeWidth;
  if (width == m_width) return 0;
  const int before = m_view ? m_view->GetModel().GetClientWidth() : 0;
  // Taken before the layout: the view may already change its zoom for its new width.
  const double span = m_view ? before * m_view->GetModel().GetZoom() : 0;
  m_width = width;
  GetWx()->SetMinSize(wxSize(m_width, -1));
  for (int c = 0; c < GetChannelCount(); ++c) PlaceRuler(c);
  // The parent has to be laid out before the view's client width is read again below.
  if (CWnd* parent = GetParent())
    if (parent->GetWx()) parent->GetWx()->Layout();
  if (m_view) m_view->UpdateRulerOffset();
  // The same time span stays in view across the new width.
  if (m_view && before > 0) {
    const int after = m_view->GetModel().GetClientWidth();
    // Zoom is span per pixel. 800 pixels at 0.01 show a span of 8; at 780 pixels the zoom becomes
    // 8 / 780, about 0.01026, anchored at the middle, 390.
    if (after > 0) m_view->SetZoom(after / 2.0, span / after);
  }
  return 0;
}

void CChannelBar::UpdateViewOffset() {
  if (!m_view || !m_view->GetWx() || !GetWx()) return;
  const wxWindow* frame = GetWx()->GetParent();
  // Both tops are measured up to the bar's parent, so the difference is how far the view's client
  // area starts below the bar's: 32 against 30 gives 2.
  m_viewOffset = OriginIn(m_view->GetWx(), frame).y - OriginIn(GetWx(), frame).y;
}

void CChannelBar::OnSize(UINT, int, int) {
  if (m_rulers.empty()) return;
  // The offset is measured again before the rulers are placed, since PlaceRuler uses it.
  UpdateViewOffset();
  for (int c = 0; c < GetChannelCount(); ++c) PlaceRuler(c);
}

void CChannelBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
}

void CChannelBar::OnDestroy() {
  SetChannelCount(0);
}

void CChannelBar::OnLButtonDown(UINT, CPoint) {
  if (m_view && m_view->IsWindow()) m_view->SetFocus();
}

}  // namespace sondrix
