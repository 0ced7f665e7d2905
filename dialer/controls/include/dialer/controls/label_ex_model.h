// The state of a CLabelEx without its window: hover, link underline, highlight colour, pressed
// toggling, and the choice of pictures and text position when painting.
#pragma once

#include "ui/types.h"

namespace dialer::controls {

// Which of a label's three pictures (of a kind: background or left) is drawn.
enum class LabelPicture { None, Normal, Hovered, Pressed };

// Where the text stands across the label, from the static control's style it replaced.
enum class LabelAlign { Left, Centre, Right };

// What the label's left side shows and where its text starts.
struct LabelLeftPlan {
  LabelPicture picture = LabelPicture::None;
  bool scaled = false;  // drawn at the area's height, aspect ratio kept
  bool icon = false;    // the image-list icon at the top-left corner
  CRect pictureRect;
  int textX = 4;
};

class LabelExModel {
 public:
  static constexpr COLORREF kHoverBlue = 0xFF0000;  // RGB(0, 0, 255)
  static constexpr COLORREF kDisabledText = RGB(189, 189, 189);
  static constexpr COLORREF kUnderlineOff = 0xFFFFFF;

  // Link mode: switching it on hides a current underline until the next hover; switching it
  // off brings back the underline state it had when link mode was switched on.
  void SetUnderlineOnHover(bool on);
  void SetHighlightOnHover(bool on) { highlightMode = on; }

  // The mouse moved over the label (inside its client area or not). Answers true when the
  // label must be redrawn. Does nothing while tracking is off.
  bool MouseMove(bool insideClient);
  // The mouse left the label. Answers true when the label must be redrawn.
  bool MouseLeave();
  // A left click toggles the pressed state.
  void Click() { pressed = !pressed; }

  COLORREF PaintTextColour(bool enabled) const { return enabled ? textColour : kDisabledText; }
  // The background picture: pressed (when pressed and present), else hovered (when hovered and
  // present), else normal (when present).
  LabelPicture BackgroundPicture(bool havePressed, bool haveHovered, bool haveNormal) const;
  // The left picture and the text's x position in the drawing area.
  LabelLeftPlan PlanLeft(const CRect& area, CSize pressedSize, CSize hoveredSize, CSize normalSize,
                         bool haveIcon) const;

  COLORREF textColour = 0;
  bool border = false;
  COLORREF borderColour = 0;
  COLORREF fillColour = 0xFFFFFF;
  bool linkMode = false;
  bool underline = false;
  COLORREF underlineColour = kHoverBlue;
  bool highlightMode = true;
  COLORREF savedTextColour = 0;
  bool hover = false;
  bool tracking = true;
  bool pressed = false;
  LabelAlign align = LabelAlign::Left;

 private:
  void EndHover();
  bool m_savedUnderline = false;
};

}  // namespace dialer::controls
