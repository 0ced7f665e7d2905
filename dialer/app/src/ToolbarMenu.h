// The popup menu of a button along the main window's top: owner-drawn items at the pointer.
#pragma once

#include <vector>

#include "ui/wnd.h"

namespace dialer {

struct ToolbarMenuEntry {
  UINT id;
  const char* caption;
};

// Shows the entries at the pointer (the right button chooses too) and answers the chosen id, 0
// when the menu was dismissed.
UINT TrackToolbarMenu(CWnd* owner, const std::vector<ToolbarMenuEntry>& entries);

}  // namespace dialer
