#include "ToolbarMenu.h"

#include "dialer/controls/XPMenu.h"
#include "ui/menu.h"
#include "ui/shell.h"

namespace dialer {

UINT TrackToolbarMenu(CWnd* owner, const std::vector<ToolbarMenuEntry>& entries) {
  controls::CXPMenu menu;
  menu.CreatePopupMenu();
  // The menu keeps pointers to its items' records: they stay put while it is shown.
  std::vector<controls::CXPMenuItem> items;
  items.reserve(entries.size());
  for (const ToolbarMenuEntry& entry : entries) {
    items.push_back({0, 0, entry.caption});
    menu.AppendMenu(MF_OWNERDRAW, entry.id, &items.back());
  }
  CPoint point;
  GetCursorPos(&point);
  return menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y,
                             owner);
}

}  // namespace dialer
