// Where a bar docks when it is placed beside another: on the other bar's side, row and layer,
// immediately to its right (below it on a side column), the bars after it moving one place on.
// Without another bar it docks on the first side it may use (top, bottom, left, right), on a row
// of its own after the rows already there.
#pragma once

#include <wx/aui/framemanager.h>

namespace sondrix {

// Changes the docking fields of the pane named `bar` (and of the panes after its new place) in
// `panes`; an empty or unknown `leftOf`, or one that floats, gives the default place. False when
// `bar` is not among the panes.
bool DockPaneLeftOf(wxAuiPaneInfoArray& panes, const wxString& bar, const wxString& leftOf);

}  // namespace sondrix
