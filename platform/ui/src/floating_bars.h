// The docking manager of the kit's frames. A bar floating in a window of its own shows once its
// main window is on the screen. A window manager keeps an owned window above its owner only when
// it knew the owner as it put the owned window on the screen: the bars of a layout loaded as the
// main window is made (the layout a program brings back from its last run) floated before the
// main window was shown, and stood behind it for good, also when it was clicked.
//
// A floating tool bar docks again as the person drags it over the main window: wx follows a
// floating window's moves only while they come a few pixels at a time, and a window dragged by a
// person (or moved by the window manager) jumps further between two reports, so it never showed
// where the bar would go nor docked it. The kit follows the moves of a floating bar's window and
// the pointer itself (floating_bar_docking.h).
#pragma once

#include <wx/aui/framemanager.h>

namespace ui::detail {

class FrameDockingManager : public wxAuiManager {
 public:
  using wxAuiManager::wxAuiManager;

  wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) override;

  // The floating bar's window moved while the person holds the left button down, or the pointer
  // moved since: the outline shows where the bar would dock if let go now (nothing where it would
  // stay floating).
  void BarDragged(wxWindow* bar);
  // The person let the dragged bar go: it docks where the outline showed, or stays floating.
  void BarDropped(wxWindow* bar);
  // Docks the floating bar where it last was docked.
  void DockBarBack(wxWindow* bar);
};

}  // namespace ui::detail
