#include "floating_bar_docking.h"

#include "bar_dock_place.h"
#include "floating_bars.h"
#include "toolkit_caption_clicks.h"
#include "ui/frame.h"

#include <wx/aui/auibar.h>
#include <wx/aui/dockart.h>
#include <wx/aui/floatpane.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <optional>

namespace ui::detail {

namespace {

// How near a side of the main window the pointer must be for a bar to start a row of its own
// there (device-independent pixels).
constexpr int kReach = 24;
// How often the pointer and the button are read while the person drags (ms): the drag holds the
// pointer, so no event of it reaches the program.
constexpr int kWatchMs = 25;

// The bar's sizes docked, with the gripper the docking manager draws beside it. A tool bar of
// wx's turns upright on a left or right side unless it is made to stay horizontal.
BarSizes DockedSizesOf(wxAuiManager& manager, const wxAuiPaneInfo& pane) {
  wxSize size = pane.window->GetSize();
  if (pane.HasGripper()) {
    const int gripper = manager.GetArtProvider()->GetMetric(wxAUI_DOCKART_GRIPPER_SIZE);
    if (pane.HasGripperTop())
      size.y += gripper;
    else
      size.x += gripper;
  }
  auto* tools = dynamic_cast<wxAuiToolBar*>(pane.window);
  if (!tools || tools->HasFlag(wxAUI_TB_HORIZONTAL)) return {size, size};
  const wxSize lying(std::max(size.x, size.y), std::min(size.x, size.y));
  return {lying, wxSize(lying.y, lying.x)};
}

std::optional<BarDockPlace> PlaceUnderPointer(wxAuiManager& manager, wxAuiPaneInfoArray& panes,
                                              const wxAuiPaneInfo& pane) {
  wxWindow* main = manager.GetManagedWindow();
  if (!main || !pane.IsOk() || !pane.IsFloating() || !pane.window) return std::nullopt;
  const wxPoint pointer = main->ScreenToClient(wxGetMousePosition());
  return FindBarDockPlace(panes, pane, main->GetClientSize(), pointer, DockedSizesOf(manager, pane),
                          main->FromDIP(kReach));
}

}  // namespace

// --- FrameDockingManager: the bars' side ----------------------------------------------------

void FrameDockingManager::BarDragged(wxWindow* bar) {
  const std::optional<BarDockPlace> place = PlaceUnderPointer(*this, m_panes, GetPane(bar));
  if (!place) {
    HideHint();
    return;
  }
  wxRect outline = place->outline;
  outline.SetPosition(GetManagedWindow()->ClientToScreen(outline.GetPosition()));
  ShowHint(outline);
}

void FrameDockingManager::BarDropped(wxWindow* bar) {
  HideHint();
  wxAuiPaneInfo& pane = GetPane(bar);
  const std::optional<BarDockPlace> place = PlaceUnderPointer(*this, m_panes, pane);
  if (!place) return;
  DockBarAt(m_panes, pane, *place);
  Update();
}

void FrameDockingManager::DockBarBack(wxWindow* bar) {
  HideHint();
  wxAuiPaneInfo& pane = GetPane(bar);
  if (!pane.IsOk() || !pane.IsFloating()) return;
  ui::detail::DockBarBack(m_panes, pane);
  Update();
}

// --- FloatingBarDocking ---------------------------------------------------------------------

class FloatingBarDocking::ButtonWatch : public wxTimer {
 public:
  explicit ButtonWatch(FloatingBarDocking* owner) : m_owner(owner) {}
  void Notify() override { m_owner->WatchButton(); }

 private:
  FloatingBarDocking* m_owner;
};

FloatingBarDocking::FloatingBarDocking(wxAuiFloatingFrame* frame, FrameDockingManager* manager,
                                       wxWindow* bar)
    : m_frame(frame), m_manager(manager), m_bar(bar), m_watch(std::make_unique<ButtonWatch>(this)) {
  // Bound before wx's own handler of the frame, which then no longer sees a bar's moves.
  m_frame->Bind(wxEVT_MOVE, [this](wxMoveEvent& event) { OnMoved(event); });
  if (const int caption = m_frame->m_miniEdge + m_frame->m_miniTitle; m_frame->m_miniTitle > 0)
    ui::toolkit::OnCaptionDoubleClick(m_frame, caption,
                                      [frame = wxWeakRef<wxWindow>(m_frame), this] {
                                        if (frame) OnCaptionDoubleClick();
                                      });
}

FloatingBarDocking::~FloatingBarDocking() {
  m_watch->Stop();
}

bool FloatingBarDocking::IsBar() const {
  if (!m_manager) return false;
  const wxAuiPaneInfo& pane = m_manager->GetPane(m_bar);
  return pane.IsOk() && pane.IsToolbar();
}

void FloatingBarDocking::OnMoved(wxMoveEvent& event) {
  if (!IsBar()) {
    event.Skip();
    return;
  }
  // Where the bar floats, kept as wx's handler kept it: the manager's next layout puts the
  // window back there.
  m_manager->GetPane(m_bar).floating_pos = m_frame->GetPosition();
  if (!wxGetMouseState().LeftIsDown()) return;
  m_dragged = true;
  m_manager->BarDragged(m_bar);
  if (!m_watch->IsRunning()) m_watch->Start(kWatchMs);
}

void FloatingBarDocking::OnCaptionDoubleClick() {
  if (!IsBar()) return;
  m_dockBack = true;
  if (!m_watch->IsRunning()) m_watch->Start(kWatchMs);
}

void FloatingBarDocking::WatchButton() {
  if (!m_manager) {
    m_watch->Stop();
    return;
  }
  if (wxGetMouseState().LeftIsDown()) {
    if (m_dragged && !m_dockBack) m_manager->BarDragged(m_bar);
    return;
  }
  m_watch->Stop();
  const bool dragged = m_dragged, dockBack = m_dockBack;
  m_dragged = m_dockBack = false;
  if (!dragged && !dockBack) return;
  // Docking takes the bar out of this window, which then goes: the manager does it once this
  // call has returned.
  ui::RunLater([manager = m_manager, bar = m_bar, dockBack] {
    FrameDockingManager* docking = manager.get();
    if (!docking || !docking->GetPane(bar).IsOk()) return;
    if (dockBack)
      docking->DockBarBack(bar);
    else
      docking->BarDropped(bar);
  });
}

}  // namespace ui::detail
