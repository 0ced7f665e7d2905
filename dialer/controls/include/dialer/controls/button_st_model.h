// The logic of CMyButtonST without its window: which picture slot a state shows, where the
// picture and the caption go, hover tracking, and greying a disabled picture.
#pragma once

#include "ui/types.h"

#include <cstdint>
#include <vector>

namespace dialer::controls {

// The button's picture slots, in the order SetBitmaps fills them.
enum class ButtonSlot { In = 0, Out = 1, Pressed = 2 };

// not pressed + hovered -> In; not pressed + away -> Out (else In); pressed + hovered -> Pressed
// (else In); pressed + away -> Out (else In).
ButtonSlot ChooseButtonSlot(bool pressed, bool hovered, bool haveOut, bool havePressed);

struct ButtonLayout {
  CRect picture;  // where the picture goes
  CRect caption;  // what is left for the caption
};
// With caption text the picture sits 3 pixels inside the left edge and the caption area starts
// after it (+3); without text it is centred horizontally. Always centred vertically.
ButtonLayout LayOutButton(const CRect& item, CSize picture, bool hasText);
// The caption block (measured size) centred in the caption area.
CRect CentreCaption(const CRect& captionArea, CSize measured);

// Hover tracking of a mouse move. Answers true when the hover flag changed (the button must be
// repainted; on entering, a leave notification is wanted too).
bool TrackButtonHover(bool& hovered, bool leftButtonDown, bool pointOverButton, bool alwaysTrack,
                      bool appActive);

// An RGB pixel area (3 bytes a pixel, row by row), as the greying works on it.
struct PixelArea {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  COLORREF At(int x, int y) const;
  void Set(int x, int y, COLORREF colour);
};
// Greys a disabled picture: visits the area from (0, 0) to (2 * pictureWidth, 2 * pictureHeight)
// (clipped to the pixels there are); the corner pixel's colour is the reference; every other
// pixel that differs from it and is not black becomes grey of level 0.59 G + 0.30 R + 0.11 B.
void GreyDisabledPicture(PixelArea& area, int pictureWidth, int pictureHeight);
std::uint8_t GreyLevel(COLORREF colour);

}  // namespace dialer::controls
