// Where a floating tool bar docks when the person lets it go over the main window, worked out from
// the docking manager's panes alone (no window is asked): over a row of docked bars it joins that
// row, between the bars on either side of the pointer; near a side the bar may dock on, beyond the
// rows there or just outside the edge, it gets a row of its own. Rows hold only bars, never the
// sizing panels. Coordinates are those of the managed window's inside, as the panes' rectangles
// are.
#pragma once

#include <wx/aui/framemanager.h>
#include <wx/gdicmn.h>

#include <optional>

namespace ui::detail {

struct BarDockPlace {
  int direction = 0;    // wxAUI_DOCK_TOP, _BOTTOM, _LEFT or _RIGHT
  int layer = 0;        // the docking manager's layer of the row
  int row = 0;          // the row it joins, or where its new row goes in
  bool newRow = false;  // a row of its own, the rows from `row` on moved one further in
  int index = 0;        // its place among the row's bars, from the row's start
  wxRect outline;       // where it will show
};

// The size a bar takes docked: lying in a top or bottom row, and upright in a left or right one
// (a tool bar turns there; most bars keep their shape).
struct BarSizes {
  wxSize lying;
  wxSize upright;
};

// The place for the floating bar `bar` (an entry of `panes`) when let go with the pointer at
// `pointer`: `client` is the size of the managed window's inside, `barSizes` the sizes the bar
// takes docked, `reach` how near a side the pointer must be to start a row of its own. None when
// the pointer is over no row and near no side the bar may dock on.
std::optional<BarDockPlace> FindBarDockPlace(const wxAuiPaneInfoArray& panes,
                                             const wxAuiPaneInfo& bar, const wxSize& client,
                                             const wxPoint& pointer, const BarSizes& barSizes,
                                             int reach);

// Docks the bar at the place: makes room for a new row, or puts it among the row's bars in order.
void DockBarAt(wxAuiPaneInfoArray& panes, wxAuiPaneInfo& bar, const BarDockPlace& place);

// Docks the bar where it last was docked; a bar never docked goes into a new row on the first
// side it may dock on (top, bottom, left, right), beyond the rows there.
void DockBarBack(wxAuiPaneInfoArray& panes, wxAuiPaneInfo& bar);

}  // namespace ui::detail
