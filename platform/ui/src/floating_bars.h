// The docking manager of the kit's frames. A bar floating in a window of its own shows once its
// main window is on the screen. A window manager keeps an owned window above its owner only when
// it knew the owner as it put the owned window on the screen: the bars of a layout loaded as the
// main window is made (the layout a program brings back from its last run) floated before the
// main window was shown, and stood behind it for good, also when it was clicked.
#pragma once

#include <wx/aui/framemanager.h>

namespace ui::detail {

class FrameDockingManager : public wxAuiManager {
 public:
  using wxAuiManager::wxAuiManager;

  wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) override;
};

}  // namespace ui::detail
