// Sizes that windows give in pixels (the columns of lists and grids, row heights, label widths)
// are pixels of a 96 DPI screen and the standard dialog font, the measure the layouts are made
// in. On the screen they grow with its DPI and with the window's font, as dialog units do, and
// shrink in a dialog that was given a smaller font to fit the screen.
#pragma once

class wxWindow;
class wxGrid;

namespace ui {

// The factor from layout pixels to screen pixels for the window (1.0 at 96 DPI, standard font).
double LayoutScale(const wxWindow* window);
int ToScreenPixels(const wxWindow* window, int layoutPixels);
int FromScreenPixels(const wxWindow* window, int screenPixels);

// A grid in its window's font: cells and labels in it, and the label and row heights made for
// it. A grid keeps the toolkit's standard label font otherwise, large beside the text
// of a dialog that was given a smaller font, and rows and labels sized for 96 DPI.
void FitGridToFont(wxGrid* grid);

}  // namespace ui
