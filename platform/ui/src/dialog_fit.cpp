#include "dialog_fit.h"

#include <wx/display.h>
#include <wx/font.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace ui {

namespace {

wxRect WorkAreaFor(const wxWindow* window) {
  const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

// The room the window manager's frame takes around the client area. Before the window is first
// shown the toolkit may not know it yet: then a title bar of two text lines and thin borders.
wxSize DecorationsOf(const wxTopLevelWindow* window) {
  const wxSize known = window->GetSize() - window->GetClientSize();
  const int line = window->GetCharHeight();
  return wxSize(std::max(known.x, 8), std::max(known.y, 2 * line + 8));
}

bool Fits(const wxSize& size, const wxRect& area) {
  return size.x <= area.width && size.y <= area.height;
}

}  // namespace

bool FitDialogFontToWorkArea(wxTopLevelWindow* dialog, const wxWindow* owner,
                             const wxSize& templateUnits) {
  const wxRect area = WorkAreaFor(owner ? owner : dialog);
  if (area.IsEmpty() || templateUnits.x <= 0 || templateUnits.y <= 0) return false;
  wxFont font = dialog->GetFont();
  if (!font.IsOk()) return false;
  bool changed = false;
  // Dialog units follow the font's average letter size, which does not shrink exactly in
  // proportion to the point size: a few rounds settle on a font that fits.
  for (int round = 0; round < 6; ++round) {
    const wxSize needed = dialog->ConvertDialogToPixels(templateUnits) + DecorationsOf(dialog);
    if (Fits(needed, area)) break;
    const double scale = std::min(static_cast<double>(area.width) / needed.x,
                                  static_cast<double>(area.height) / needed.y);
    const double current = font.GetFractionalPointSize();
    // Half-point steps, rounded down, so that each round makes the font smaller.
    double points = std::floor(current * scale * 2.0) / 2.0;
    points = std::max(points, kSmallestFittedFontPoints);
    if (points >= current) break;
    font.SetFractionalPointSize(points);
    dialog->SetFont(font);
    changed = true;
  }
  return changed;
}

void KeepOnWorkArea(wxTopLevelWindow* window) {
  const wxRect area = WorkAreaFor(window);
  if (area.IsEmpty()) return;
  const wxRect frame = window->GetRect();
  int x = std::min(frame.x, area.GetRight() + 1 - frame.width);
  int y = std::min(frame.y, area.GetBottom() + 1 - frame.height);
  x = std::max(x, area.x);
  y = std::max(y, area.y);
  if (x != frame.x || y != frame.y) window->Move(x, y);
}

}  // namespace ui
