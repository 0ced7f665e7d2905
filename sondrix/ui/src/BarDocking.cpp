/*
 * Docks one pane of a wxAUI layout directly after another in the same row, or in a new row of its
 * own when there is no usable neighbour. Only the pane records change, so the caller must call
 * Update on the manager afterwards.
 */
#include "sondrix/BarDocking.h"

#include <algorithm>

namespace sondrix {

namespace {

// The result points into the array itself, so changes made through it reach the layout.
wxAuiPaneInfo* Find(wxAuiPaneInfoArray& panes, const wxString& name) {
  if (name.empty()) return nullptr;
  for (size_t i = 0; i < panes.GetCount(); ++i)
    if (panes[i].name == name) return &panes[i];
  return nullptr;
}

int FirstAllowedSide(const wxAuiPaneInfo& pane) {
  if (pane.IsTopDockable()) return wxAUI_DOCK_TOP;
  if (pane.IsBottomDockable()) return wxAUI_DOCK_BOTTOM;
  if (pane.IsLeftDockable()) return wxAUI_DOCK_LEFT;
  if (pane.IsRightDockable()) return wxAUI_DOCK_RIGHT;
  return wxAUI_DOCK_TOP;
}

}  // namespace

bool DockPaneLeftOf(wxAuiPaneInfoArray& panes, const wxString& bar, const wxString& leftOf) {
  wxAuiPaneInfo* pane = Find(panes, bar);
  if (!pane) return false;
  const wxAuiPaneInfo* other = Find(panes, leftOf);
  // A floating neighbour, or one without a dock side, has no row to join.
  if (other == pane || (other && (other->IsFloating() || other->dock_direction == 0)))
    other = nullptr;
  pane->Dock();
  if (other) {
    const int direction = other->dock_direction;
    const int layer = other->dock_layer;
    const int row = other->dock_row;
    // After a neighbour at position 2 the pane takes 3, and docked panes of that row at 3 or
    // higher move up one to make room.
    const int position = other->dock_pos + 1;
    for (size_t i = 0; i < panes.GetCount(); ++i) {
      wxAuiPaneInfo& p = panes[i];
      if (&p != pane && !p.IsFloating() && p.dock_direction == direction && p.dock_layer == layer &&
          p.dock_row == row && p.dock_pos >= position)
        ++p.dock_pos;
    }
    pane->Direction(direction).Layer(layer).Row(row).Position(position);
    return true;
  }
  const int side = FirstAllowedSide(*pane);
  int row = 0;
  bool sideUsed = false;
  for (size_t i = 0; i < panes.GetCount(); ++i) {
    const wxAuiPaneInfo& p = panes[i];
    if (&p == pane || p.IsFloating() || p.dock_direction != side ||
        p.dock_layer != pane->dock_layer)
      continue;
    // The new row lies beyond the highest one used on this side and layer: rows 0 and 2 give row
    // 3.
    row = std::max(row, p.dock_row + 1);
    sideUsed = true;
  }
  pane->Direction(side).Row(sideUsed ? row : 0).Position(0);
  return true;
}

}  // namespace sondrix
