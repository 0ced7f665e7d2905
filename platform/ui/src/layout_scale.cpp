#include "ui/layout_scale.h"

#include "font_resolution.h"

#include <wx/grid.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cmath>

namespace ui {

double LayoutScale(const wxWindow* window) {
  if (!window) return 1.0;
  double scale = FontResolution(window) / 96.0;
  const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
  const wxFont standard = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  if (top && top->GetFont().IsOk() && standard.IsOk() && standard.GetFractionalPointSize() > 0)
    scale *= top->GetFont().GetFractionalPointSize() / standard.GetFractionalPointSize();
  return scale;
}

int ToScreenPixels(const wxWindow* window, int layoutPixels) {
  return static_cast<int>(std::lround(layoutPixels * LayoutScale(window)));
}

int FromScreenPixels(const wxWindow* window, int screenPixels) {
  return static_cast<int>(std::lround(screenPixels / LayoutScale(window)));
}

void FitGridToFont(wxGrid* grid) {
  if (!grid) return;
  const wxFont font = grid->GetFont();
  if (!font.IsOk()) return;
  grid->SetDefaultCellFont(font);
  // Headers in the window's own weight, as list headers are: the toolkit's bold needs more room
  // than the layouts give a column for its title.
  const wxFont label = font;
  grid->SetLabelFont(label);
  int labelHeight = 0, cellHeight = 0;
  grid->GetTextExtent("Ag", nullptr, &labelHeight, nullptr, nullptr, &label);
  grid->GetTextExtent("Ag", nullptr, &cellHeight, nullptr, nullptr, &font);
  // The margins of the toolkit's 96 DPI grid around a line of its standard text.
  grid->SetColLabelSize(labelHeight + ToScreenPixels(grid, 12));
  grid->SetDefaultRowSize(cellHeight + ToScreenPixels(grid, 8), true);
}

}  // namespace ui
