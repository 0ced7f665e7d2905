/*
 * Keeps the state of a label that can act as a link, highlight under the mouse and show pictures.
 * Mouse events go through MouseMove and MouseLeave, which return true when hover changed;
 * BackgroundPicture and PlanLeft then pick what to draw from the hover and pressed flags.
 */
#include "dialer/controls/label_ex_model.h"

namespace dialer::controls {

void LabelExModel::SetUnderlineOnHover(bool on) {
  // Repeating the current mode must do nothing, or a second switch-on would overwrite the saved
  // underline with false.
  if (on == linkMode) return;
  if (on) {
    m_savedUnderline = underline;
    underline = false;
  } else {
    underline = m_savedUnderline;
  }
  linkMode = on;
}

bool LabelExModel::MouseMove(bool insideClient) {
  // Moves count only while tracking is on; MouseLeave ends a hover regardless.
  if (!tracking) return false;
  if (!hover) {
    if (!insideClient) return false;
    hover = true;
    if (linkMode) {
      underline = true;
      underlineColour = kHoverBlue;
    }
    if (highlightMode) {
      // Saved on entry only, since later moves inside would save the hover colour itself.
      savedTextColour = textColour;
      textColour = kHoverBlue;
    }
    return true;
  }
  if (insideClient) return false;
  EndHover();
  return true;
}

bool LabelExModel::MouseLeave() {
  if (!hover) return false;
  EndHover();
  return true;
}

void LabelExModel::EndHover() {
  hover = false;
  underline = false;
  underlineColour = kUnderlineOff;
  // Only a colour the hover changed is put back.
  if (highlightMode) textColour = savedTextColour;
}

LabelPicture LabelExModel::BackgroundPicture(bool havePressed, bool haveHovered,
                                             bool haveNormal) const {
  // A missing pressed picture falls through to the hovered one if hover is on, then to the normal
  // one.
  if (pressed && havePressed) return LabelPicture::Pressed;
  if (hover && haveHovered) return LabelPicture::Hovered;
  return haveNormal ? LabelPicture::Normal : LabelPicture::None;
}

LabelLeftPlan LabelExModel::PlanLeft(const CRect& area, CSize pressedSize, CSize hoveredSize,
                                     CSize normalSize, bool haveIcon) const {
  LabelLeftPlan plan;
  // Fits the picture to the area's height and keeps its proportions: 32 by 16 in a height of 24
  // becomes 48 wide, with text starting 52 from the left.
  auto scaledTo = [&](CSize size, LabelPicture which) {
    const int h = area.Height();
    const int w = size.cy > 0 ? size.cx * h / size.cy : 0;
    plan.picture = which;
    plan.scaled = true;
    plan.pictureRect = CRect(area.left, area.top, area.left + w, area.top + h);
    plan.textX = area.left + w + 4;
  };
  const bool havePressed = pressedSize.cx > 0 && pressedSize.cy > 0;
  const bool haveHovered = hoveredSize.cx > 0 && hoveredSize.cy > 0;
  const bool haveNormal = normalSize.cx > 0 && normalSize.cy > 0;
  if (pressed && havePressed) {
    scaledTo(pressedSize, LabelPicture::Pressed);
  } else if (hover && haveHovered) {
    scaledTo(hoveredSize, LabelPicture::Hovered);
  } else if (haveNormal) {
    // The normal picture keeps its own size, unlike the pressed and hovered ones.
    plan.picture = LabelPicture::Normal;
    plan.pictureRect =
        CRect(area.left, area.top, area.left + normalSize.cx, area.top + normalSize.cy);
    plan.textX = area.left + normalSize.cx + 4;
  } else if (haveIcon) {
    plan.icon = true;
    plan.pictureRect = CRect(area.left, area.top, area.left + 16, area.top + 16);
    plan.textX = area.left + 20;
  } else {
    plan.textX = area.left + 4;
  }
  return plan;
}

}  // namespace dialer::controls
