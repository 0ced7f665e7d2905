/*
 * Holds the decisions behind a picture button, free of any window: which picture to show, where
 * picture and caption go, when hover starts or ends, and how a disabled picture turns grey. The
 * functions work only on their arguments, so hover state and pixels belong to the caller.
 */
#include "dialer/controls/button_st_model.h"

#include <algorithm>

namespace dialer::controls {

ButtonSlot ChooseButtonSlot(bool pressed, bool hovered, bool haveOut, bool havePressed) {
  // In is the fallback whenever a wanted picture is missing. A button held down with the pointer
  // moved off it shows Out, not Pressed.
  if (!pressed) return hovered ? ButtonSlot::In : (haveOut ? ButtonSlot::Out : ButtonSlot::In);
  if (hovered) return havePressed ? ButtonSlot::Pressed : ButtonSlot::In;
  return haveOut ? ButtonSlot::Out : ButtonSlot::In;
}

// With text, a 16 by 16 picture in a 100 by 30 item at the origin sits at (3, 7) and the caption
// area starts at 19. Without text the picture is centred at x = 42.
ButtonLayout LayOutButton(const CRect& item, CSize picture, bool hasText) {
  ButtonLayout layout;
  layout.caption = item;
  int x = 0;
  if (hasText) {
    x = item.left + 3;
    layout.caption.left += picture.cx + 3;
  } else {
    x = item.left + (item.Width() - picture.cx) / 2;
  }
  const int y = item.top + (item.Height() - picture.cy) / 2;
  layout.picture = CRect(x, y, x + picture.cx, y + picture.cy);
  return layout;
}

CRect CentreCaption(const CRect& area, CSize measured) {
  CRect r(area.left, area.top, area.left + measured.cx, area.top + measured.cy);
  r.OffsetRect((area.Width() - measured.cx) / 2, (area.Height() - measured.cy) / 2);
  return r;
}

// Returns true only when hovered changes, so the caller can repaint just then.
bool TrackButtonHover(bool& hovered, bool leftButtonDown, bool pointOverButton, bool alwaysTrack,
                      bool appActive) {
  // Dragging onto the button with the left button held does not highlight it.
  if (leftButtonDown && !hovered) return false;
  if (pointOverButton && (alwaysTrack || appActive)) {
    if (hovered) return false;
    hovered = true;
    return true;
  }
  if (!pointOverButton && hovered) {
    hovered = false;
    return true;
  }
  return false;
}

// Three bytes per pixel, row by row; the caller keeps x and y in range.
COLORREF PixelArea::At(int x, int y) const {
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
}

void PixelArea::Set(int x, int y, COLORREF c) {
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  rgb[i] = static_cast<std::uint8_t>(GetRValue(c));
  rgb[i + 1] = static_cast<std::uint8_t>(GetGValue(c));
  rgb[i + 2] = static_cast<std::uint8_t>(GetBValue(c));
}

std::uint8_t GreyLevel(COLORREF c) {
  return static_cast<std::uint8_t>(0.59 * GetGValue(c) + 0.30 * GetRValue(c) + 0.11 * GetBValue(c));
}

void GreyDisabledPicture(PixelArea& area, int pictureWidth, int pictureHeight) {
  if (area.width <= 0 || area.height <= 0) return;
  const int w = std::min(area.width, 2 * pictureWidth);
  const int h = std::min(area.height, 2 * pictureHeight);
  const COLORREF reference = area.At(0, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF c = area.At(x, y);
      // Pixels matching the top left one count as background and stay, as does pure black.
      if (c == reference || c == 0) continue;
      const int g = GreyLevel(c);
      area.Set(x, y, RGB(g, g, g));
    }
  }
}

}  // namespace dialer::controls
