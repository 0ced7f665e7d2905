#include "font_resolution.h"

#include <wx/font.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace ui {

double FontResolution(const wxWindow* window) {
  // The same face once at 72 points (one inch: as many pixels as the DPI) and once at an absolute
  // 96 pixels (one inch at 96 DPI): the ratio of their text widths is the DPI over 96, whatever
  // the face. (The toolkit's own pixel sizes search a point size by line height: too coarse.)
  const wxString sample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  wxFont inPoints = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  if (!window || !inPoints.IsOk()) return 96.0;
  inPoints.SetFractionalPointSize(72.0);
  wxFont inPixels;
  if (!inPixels.SetNativeFontInfo(inPoints.GetFaceName() + " 96px")) return 96.0;
  int pointsWidth = 0, pixelsWidth = 0;
  window->GetTextExtent(sample, &pointsWidth, nullptr, nullptr, nullptr, &inPoints);
  window->GetTextExtent(sample, &pixelsWidth, nullptr, nullptr, nullptr, &inPixels);
  if (pointsWidth <= 0 || pixelsWidth <= 0) return 96.0;
  return 96.0 * pointsWidth / pixelsWidth;
}

}  // namespace ui
