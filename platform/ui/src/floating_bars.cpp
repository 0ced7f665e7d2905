#include "floating_bars.h"

#include "floating_bar_docking.h"
#include "toolkit_calls.h"

#include <wx/aui/floatpane.h>
#include <wx/weakref.h>

#include <memory>

namespace ui::detail {

namespace {

// A bar's window of its own, shown once its main window is on the screen, and docked again as
// the person drags it over the main window.
class FloatingBarFrame : public wxAuiFloatingFrame {
 public:
  FloatingBarFrame(wxWindow* parent, FrameDockingManager* manager, const wxAuiPaneInfo& pane)
      : wxAuiFloatingFrame(parent, manager, pane),
        m_docking(std::make_unique<FloatingBarDocking>(this, manager, pane.window)) {}

  bool Show(bool show = true) override {
    if (!show) {
      m_waiting = false;
      return wxAuiFloatingFrame::Show(false);
    }
    if (m_waiting) return false;
    wxWindow* owner = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr;
    if (owner && !ui::toolkit::IsOnScreen(owner)) {
      m_waiting = ui::toolkit::WhenOnScreen(owner, [bar = wxWeakRef<FloatingBarFrame>(this)] {
        if (bar && bar->m_waiting) {
          bar->m_waiting = false;
          bar->wxAuiFloatingFrame::Show(true);
        }
      });
      if (m_waiting) return true;
    }
    return wxAuiFloatingFrame::Show(true);
  }

 private:
  bool m_waiting = false;  // shown, once the main window is on the screen
  std::unique_ptr<FloatingBarDocking> m_docking;
};

}  // namespace

wxAuiFloatingFrame* FrameDockingManager::CreateFloatingFrame(wxWindow* parent,
                                                             const wxAuiPaneInfo& pane) {
  return new FloatingBarFrame(parent, this, pane);
}

}  // namespace ui::detail
