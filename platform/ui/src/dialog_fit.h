// Fitting a dialog built from a template to the screen: a template measured in dialog units grows
// with the font, so a large dialog at a high DPI (or on a small screen) can be larger than the
// display's work area. The dialog then gets a smaller font, and it is placed so that its title bar
// and its edges stay on the work area.
#pragma once

class wxSize;
class wxTopLevelWindow;
class wxWindow;

namespace ui {

// The smallest dialog font fitting may give a dialog, in points.
constexpr double kSmallestFittedFontPoints = 6.0;

// Before the template's controls are built: when the client area of templateUnits (dialog units)
// with the window's decorations is larger than the work area of the display the dialog opens on
// (its owner's display, else the primary one), gives the dialog a smaller font so that it fits,
// never smaller than kSmallestFittedFontPoints. Answers whether the font changed.
bool FitDialogFontToWorkArea(wxTopLevelWindow* dialog, const wxWindow* owner,
                             const wxSize& templateUnits);

// Moves a top-level window that reaches past the work area back onto it, the top-left corner
// (with the title bar) first when it is larger.
void KeepOnWorkArea(wxTopLevelWindow* window);

}  // namespace ui
