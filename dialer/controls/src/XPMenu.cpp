/*
 * Draws and measures owner-drawn menu items that have an icon and a caption. MeasureItem gives the
 * menu an item's size, and DrawItem asks LookOfItem for colours and icon and then paints the
 * background, icon and caption in that order. Both take the item's itemData as a pointer to a
 * CXPMenuItem, which must therefore outlive its use by the menu.
 */
#include "dialer/controls/XPMenu.h"

#include "ui/resources.h"

namespace dialer::controls {

XPMenuItemLook LookOfItem(UINT state, const CXPMenuItem& item, COLORREF menuBack,
                          COLORREF highlightBack, COLORREF highlightText, COLORREF greyText) {
  XPMenuItemLook look;
  const bool selected = (state & ODS_SELECTED) != 0;
  look.frame = selected;
  look.fill = selected ? highlightBack : menuBack;
  look.icon = selected ? item.highlightedIcon : item.normalIcon;
  // Grey is tested before selected, so a disabled item under the cursor gets the highlight fill
  // and frame but keeps grey text.
  if (state & ODS_GRAYED)
    look.text = greyText;
  else if (selected)
    look.text = highlightText;
  else
    look.keepTextColour = true;
  return look;
}

// Windows adds the check mark width to an owner-drawn item itself, so it is taken off here: a
// caption of 60 and a mark of 15 give 64. A negative result becomes 0, as it would wrap to a huge
// unsigned value.
UINT XPMenuItemWidth(int captionWidth, int checkMarkWidth) {
  const int width = captionWidth + 18 + 1 - checkMarkWidth;
  return static_cast<UINT>(width < 0 ? 0 : width);
}

CXPMenu::CXPMenu()
    : m_clrMenu(GetSysColor(COLOR_MENU)),
      m_clrHighlight(GetSysColor(COLOR_HIGHLIGHT)),
      m_clrHighlightText(GetSysColor(COLOR_HIGHLIGHTTEXT)) {}

CXPMenu::~CXPMenu() {
  DestroyMenu();
}

void CXPMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  if (!lpMIS || lpMIS->CtlType != ODT_MENU || lpMIS->itemData == 0) return;
  const auto* item = reinterpret_cast<const CXPMenuItem*>(lpMIS->itemData);
  CScreenDC screen;
  const CSize text = screen.GetTextExtent(item->caption);
  lpMIS->itemHeight = dialer::controls::kXPMenuItemHeight;
  lpMIS->itemWidth = dialer::controls::XPMenuItemWidth(text.cx, GetSystemMetrics(SM_CXMENUCHECK));
}

void CXPMenu::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (!lpDIS || lpDIS->itemData == 0) return;
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  const auto* item = reinterpret_cast<const CXPMenuItem*>(lpDIS->itemData);
  pDC->SetBkMode(TRANSPARENT);
  CRect rect = lpDIS->rcItem;
  // The grey-text colour is read when drawing, the others when the menu was made.
  const auto look = dialer::controls::LookOfItem(lpDIS->itemState, *item, m_clrMenu, m_clrHighlight,
                                                 m_clrHighlightText, GetSysColor(COLOR_GRAYTEXT));
  // The frame is a black rectangle with the fill painted over all but its outermost pixel.
  if (look.frame) {
    CBrush black(RGB(0, 0, 0));
    pDC->FillRect(rect, &black);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    CBrush fill(look.fill);
    pDC->FillRect(inner, &fill);
  } else {
    CBrush fill(look.fill);
    pDC->FillRect(rect, &fill);
  }
  if (look.icon) {
    const wxIcon icon = ui::GetResources().Icon(look.icon);
    if (icon.IsOk()) {
      wxBitmap bitmap;
      bitmap.CopyFromIcon(icon);
      const wxImage scaled = bitmap.ConvertToImage().Scale(16, 16);
      pDC->DrawBitmap(CBitmap(wxBitmap(scaled)), rect.left + 3, rect.top + 3, true);
    }
  }
  // Otherwise the caption uses the text colour already set in the device context.
  if (!look.keepTextColour) pDC->SetTextColor(look.text);
  CRect text = rect;
  text.left += 8;
  pDC->DrawText(item->caption, &text, DT_SINGLELINE | DT_VCENTER);
}

}  // namespace dialer::controls
