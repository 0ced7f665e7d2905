// CXPMenu: the dialer's flat owner-drawn popup menu. Each item carries a caller-owned
// CXPMenuItem record; the menu measures and draws the items from it.
#pragma once

#include "ui/menu.h"

#include <string>

namespace dialer::controls {

// The record an owner-drawn item carries as its item data (both icons 0 in every menu of the
// program).
struct CXPMenuItem {
  UINT normalIcon = 0;
  UINT highlightedIcon = 0;
  std::string caption;
};

// How an item is drawn, decided without drawing.
struct XPMenuItemLook {
  bool frame = false;  // one-pixel black frame around the highlight
  COLORREF fill = 0;   // background (inside the frame)
  bool keepTextColour = false;
  COLORREF text = 0;  // when not kept
  UINT icon = 0;      // resource id, 0 none
};
XPMenuItemLook LookOfItem(UINT itemState, const CXPMenuItem& item, COLORREF menuBack,
                          COLORREF highlightBack, COLORREF highlightText, COLORREF greyText);
// Item width from the caption's measured width and the check-mark width; height is 22.
UINT XPMenuItemWidth(int captionWidth, int checkMarkWidth);
constexpr UINT kXPMenuItemHeight = 22;

class CXPMenu : public CMenu {
 public:
  CXPMenu();
  ~CXPMenu() override;

  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

 private:
  COLORREF m_clrMenu;
  COLORREF m_clrHighlight;
  COLORREF m_clrHighlightText;
};

}  // namespace dialer::controls
