#include "sondrix/FirstFrameSize.h"

#include <algorithm>
#include <map>
#include <utility>

namespace sondrix {

wxSize FirstFrameSize(const wxAuiPaneInfoArray& panes, wxSize chrome, wxSize document,
                      wxSize workArea) {
  // Bars on a row of the top or bottom sit side by side; the rows stack.
  std::map<std::pair<int, int>, wxSize> rows;
  for (size_t i = 0; i < panes.GetCount(); ++i) {
    const wxAuiPaneInfo& pane = panes.Item(i);
    if (!pane.IsShown() || !pane.IsDocked()) continue;
    if (pane.dock_direction != wxAUI_DOCK_TOP && pane.dock_direction != wxAUI_DOCK_BOTTOM) continue;
    const wxSize best = pane.window ? pane.window->GetBestSize() : pane.best_size;
    wxSize& row = rows[{pane.dock_direction, pane.dock_row}];
    // The gripper and the gaps between bars.
    row.x += best.x + 16;
    row.y = std::max(row.y, best.y);
  }
  // Without a docked bar (every bar left floating) the documents still need their width.
  int width = document.x;
  int height = 0;
  for (const auto& [key, row] : rows) {
    width = std::max(width, row.x);
    height += row.y;
  }
  return {std::min(width + chrome.x, workArea.x),
          std::min(height + document.y + chrome.y, workArea.y)};
}

}  // namespace sondrix
