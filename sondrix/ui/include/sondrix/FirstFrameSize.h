// The size of the main frame on a first start (no saved placement): wide enough for its widest
// row of docked bars and for a document of useful width, and tall enough for the bars, the menus,
// the status bar and a document of useful height, but never larger than the work area.
#pragma once

#include <wx/aui/framemanager.h>
#include <wx/gdicmn.h>

namespace sondrix {

// `chrome` is what the frame adds around the docked bars (borders, title, menu and status bar),
// `document` the least room left for the documents.
wxSize FirstFrameSize(const wxAuiPaneInfoArray& panes, wxSize chrome, wxSize document,
                      wxSize workArea);

}  // namespace sondrix
