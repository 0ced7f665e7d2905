/*
 * Runs a push button that draws itself with up to three pictures and a caption. Mouse, focus and
 * activation handlers keep three flags, m_mouseDown, m_pressedUnderMouse and m_hovered, and
 * invalidate the button when its look changes. Painting goes from OnPaint through DrawTo, which
 * turns the state into a DRAWITEMSTRUCT, to DrawItem. A press captures the mouse until release,
 * and releasing inside the button, or a key or Click, sends BN_CLICKED to the parent.
 */
#include "dialer/controls/MyButtonST.h"

#include <wx/dcmemory.h>
#include <wx/toplevel.h>
#include <wx/tooltip.h>
#include <wx/window.h>

namespace dialer::controls {

using dialer::controls::ButtonSlot;

// Both foreground colours start equal, so hovering does not change the caption's colour until one
// of them is set differently.
CMyButtonST::CMyButtonST()
    : m_crInFore(GetSysColor(COLOR_BTNTEXT)),
      m_crOutFore(GetSysColor(COLOR_BTNTEXT)),
      m_crInBack(GetSysColor(COLOR_BTNFACE)),
      m_crOutBack(GetSysColor(COLOR_BTNFACE)) {}

CMyButtonST::~CMyButtonST() {
  FreeBitmaps();
}

void CMyButtonST::FreeBitmaps() {
  for (auto& slot : m_slots) slot = Slot();
}

wxWindow* CMyButtonST::CreateReplacement(wxWindow* parent, int id, const std::string& text,
                                         CRect rect) {
  // A default push button stays the default one (its type becomes owner-drawn).
  auto* tlw = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(parent));
  // The parent must not be null, and the control being replaced must still exist, because the
  // dialog's default item is compared with it.
  wxWindow* existing = parent->FindWindow(id);
  m_isDefault = tlw && existing && tlw->GetDefaultItem() == existing;
  return CreateCanvasWindow(parent, id, text, rect, true);
}

// Everything is loaded before the old slots are freed. Returns 0 on success, 1 when a bitmap's
// size cannot be read and 2 when its masks cannot be made; both failures leave every slot empty.
DWORD CMyButtonST::SetBitmaps(UINT nBitmapIn, COLORREF crIn, UINT nBitmapOut, COLORREF crOut,
                              UINT nBitmapPressed, COLORREF crPressed) {
  const UINT ids[3] = {nBitmapIn, nBitmapOut, nBitmapPressed};
  const COLORREF colours[3] = {crIn, crOut, crPressed};
  CBitmap loaded[3];
  for (int i = 0; i < 3; ++i) {
    if (ids[i]) loaded[i].LoadBitmap(ids[i]);
  }
  FreeBitmaps();
  for (int i = 0; i < 3; ++i) {
    // The first empty picture ends the filling, so the slots are filled without gaps: with ids for
    // In and Pressed but 0 for Out, only In is stored. An In id of 0 therefore clears all
    // pictures.
    if (loaded[i].IsNull()) {
      Invalidate();
      return 0;
    }
    Slot& slot = m_slots[i];
    BITMAP info;
    if (!loaded[i].GetBitmap(&info)) {
      FreeBitmaps();
      return 1;
    }
    slot.size = CSize(info.bmWidth, info.bmHeight);
    slot.transparent = colours[i];
    slot.picture = CBitmap(loaded[i].Wx());
    if (!ui::MakeMaskPair(slot.picture, colours[i], &slot.mask, &slot.cutOut)) {
      FreeBitmaps();
      return 2;
    }
  }
  Invalidate();
  return 0;
}

// The text is not remembered, so the window has to exist before this call.
void CMyButtonST::SetTooltipText(const std::string& text, BOOL bActivate) {
  if (!m_wx) return;
  if (bActivate)
    m_wx->SetToolTip(wxString::FromUTF8(text));
  else
    m_wx->UnsetToolTip();
}

// Makes the same choice as DrawItem, but from the live pressed flag instead of the item state.
ButtonSlot CMyButtonST::CurrentSlot() const {
  return dialer::controls::ChooseButtonSlot(m_pressedUnderMouse, m_hovered, m_slots[1].Filled(),
                                            m_slots[2].Filled());
}

LRESULT CMyButtonST::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK: return 0;  // never a check box
    case BM_SETSTYLE: {
      // The low four bits hold the button type: 0 is a plain push button, 1 the default one. Other
      // types, such as 11 for owner-drawn, leave the default flag alone.
      const UINT type = static_cast<UINT>(wParam) & 0xF;
      if (type == 0 || type == 1) m_isDefault = type == 1;
      Invalidate();
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_BUTTON | (m_isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

bool CMyButtonST::PointerOverMe(CPoint point) const {
  CRect client;
  GetClientRect(&client);
  return client.PtInRect(point);
}

void CMyButtonST::ClearHover() {
  if (!m_hovered) return;
  m_hovered = false;
  Invalidate();
}

void CMyButtonST::OnMouseMove(UINT nFlags, CPoint point) {
  const bool over = PointerOverMe(point);
  // During a press that began here, the pressed look follows the pointer: dragging off releases
  // it, dragging back presses it again.
  if (m_mouseDown) {
    const bool pressed = over;
    if (pressed != m_pressedUnderMouse) {
      m_pressedUnderMouse = pressed;
      Invalidate();
    }
  }
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(m_wx));
  const bool appActive = top && top->IsActive();
  // A held left button counts against hovering only if the press began elsewhere; during the
  // button's own press false is passed.
  if (dialer::controls::TrackButtonHover(m_hovered, (nFlags & MK_LBUTTON) != 0 && !m_mouseDown,
                                         over, m_bAlwaysTrack != FALSE, appActive))
    Invalidate();
}

void CMyButtonST::OnMouseLeave() {
  // The press itself goes on, because m_mouseDown stays set and the release still has to end it.
  // OnLButtonUp then sets the hover flag from the pointer's position.
  if (m_mouseDown) {
    m_pressedUnderMouse = false;
    Invalidate();
    return;
  }
  ClearHover();
}

void CMyButtonST::OnLButtonDown(UINT, CPoint point) {
  if (!IsWindowEnabled()) return;
  m_mouseDown = true;
  m_pressedUnderMouse = PointerOverMe(point);
  // Capture brings moves and the release here even when the pointer is outside, which OnMouseMove
  // and OnLButtonUp depend on.
  SetCapture();
  if (m_wx->AcceptsFocus()) m_wx->SetFocus();
  Invalidate();
}

// Two quick clicks are two clicks.
void CMyButtonST::OnLButtonDblClk(UINT nFlags, CPoint point) {
  OnLButtonDown(nFlags, point);
}

void CMyButtonST::OnLButtonUp(UINT, CPoint point) {
  // A release counts only if the press began on this button.
  if (!m_mouseDown) return;
  m_mouseDown = false;
  const bool inside = PointerOverMe(point);
  m_pressedUnderMouse = false;
  // wxWidgets allows ReleaseMouse only for the window that holds the capture, which may have been
  // lost since the press.
  if (m_wx->HasCapture()) m_wx->ReleaseMouse();
  m_hovered = inside;
  Invalidate();
  // The parent is told last, when the flags are settled and the capture is released, as its
  // handler may open a dialog or disable this button.
  if (inside) NotifyParentCommand(BN_CLICKED);
}

// Space and Enter click at once on key down, without a pressed look. Click ignores them while the
// button is disabled.
void CMyButtonST::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == ' ' || nChar == WXK_RETURN || nChar == WXK_NUMPAD_ENTER) Click();
}

void CMyButtonST::Click() {
  if (IsWindowEnabled()) NotifyParentCommand(BN_CLICKED);
}

void CMyButtonST::OnEnable(BOOL bEnable) {
  if (!bEnable) {
    // The focus moves on to the next tab item of the dialog (or to the dialog).
    if (CWnd* parent = GetParent()) {
      // The search can come back to this button when there is no other tab item; the parent then
      // takes the focus.
      CWnd* next = parent->GetNextDlgTabItem(this);
      if (next && next != this)
        next->SetFocus();
      else
        parent->SetFocus();
    }
    // Ends a press in progress, so a release that arrives later finds m_mouseDown false and sends
    // no click.
    m_mouseDown = false;
    m_pressedUnderMouse = false;
    ClearHover();
  }
  Invalidate();
}

void CMyButtonST::OnKillFocus(CWnd*) {
  ClearHover();
}

// Abandons a press without a click, as when something else takes over the input.
void CMyButtonST::OnCancelMode() {
  m_mouseDown = false;
  m_pressedUnderMouse = false;
  ClearHover();
}

void CMyButtonST::OnActivate(UINT nState, CWnd*, BOOL) {
  if (nState == WA_INACTIVE) ClearHover();
}

BOOL CMyButtonST::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CMyButtonST::OnPaint() {
  CPaintDC dc(this);
  DrawTo(dc);
}

void CMyButtonST::DrawTo(CDC& dc) {
  dc.SelectFont(GetFont());
  DRAWITEMSTRUCT dis;
  dis.CtlType = 4;  // ODT_BUTTON
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
  dis.hwndItem = m_hWnd;
  dis.hDC = &dc;
  GetClientRect(&dis.rcItem);
  // Selected means pressed with the pointer over the button, so a press dragged outside is drawn
  // as not pressed. Hover has no flag here; DrawItem reads m_hovered directly.
  if (m_pressedUnderMouse) dis.itemState |= ODS_SELECTED;
  if (wxWindow::FindFocus() == m_wx) dis.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled()) dis.itemState |= ODS_DISABLED;
  DrawItem(&dis);
}

void CMyButtonST::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  const bool pressed = (lpDIS->itemState & ODS_SELECTED) != 0;
  const bool disabled = (lpDIS->itemState & ODS_DISABLED) != 0;
  const CRect item = lpDIS->rcItem;
  pDC->SetBkMode(TRANSPARENT);

  // What the window already shows under the button: the dialog's background.
  const wxColour under =
      m_wx->GetParent() ? m_wx->GetParent()->GetBackgroundColour() : m_wx->GetBackgroundColour();
  pDC->FillSolidRect(item, FromWxColour(under));

  const std::string caption = GetWindowText();
  CRect captionArea = item;
  // SetBitmaps fills slot 0 first, so an empty slot 0 means no pictures at all, and the caption
  // then gets the whole item.
  if (m_slots[0].Filled()) {
    const ButtonSlot which = dialer::controls::ChooseButtonSlot(
        pressed, m_hovered, m_slots[1].Filled(), m_slots[2].Filled());
    const Slot& slot = m_slots[static_cast<int>(which)];
    const dialer::controls::ButtonLayout layout =
        dialer::controls::LayOutButton(item, slot.size, !caption.empty());
    captionArea = layout.caption;
    // Drawn through an off-screen copy of the item: mask AND, picture OR, then copied back.
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap offscreen;
    offscreen.CreateCompatibleBitmap(pDC, item.Width(), item.Height());
    CBitmap* old = memory.SelectObject(&offscreen);
    // The copy back is opaque, so the off-screen bitmap starts with the same background colour as
    // the window.
    memory.FillSolidRect(CRect(0, 0, item.Width(), item.Height()), FromWxColour(under));
    CDC parts;
    parts.CreateCompatibleDC(pDC);
    CBitmap mask(slot.mask.Wx());
    CBitmap cutOut(slot.cutOut.Wx());
    // The off-screen bitmap begins at the item's corner, so positions are relative to it: an item
    // at 10 with its picture at 13 gives 3.
    const int px = layout.picture.left - item.left;
    const int py = layout.picture.top - item.top;
    parts.SelectObject(&mask);
    // AND keeps the background where the mask is white and blackens the picture's shape; OR then
    // adds the picture, whose transparent part must be black. Swapping the two steps would wipe
    // out the picture.
    memory.BitBlt(px, py, slot.size.cx, slot.size.cy, &parts, 0, 0, SRCAND);
    parts.SelectObject(&cutOut);
    memory.BitBlt(px, py, slot.size.cx, slot.size.cy, &parts, 0, 0, SRCPAINT);
    // Deselected because mask and cutOut are destroyed before the parts context, which was
    // declared earlier.
    parts.SelectObject(static_cast<CBitmap*>(nullptr));
    if (disabled && m_bShowDisabledBitmap) {
      // The bitmap leaves the context while its pixels are read and replaced, and is selected
      // again for the final copy. wxImage holds three RGB bytes per pixel, row by row, the layout
      // PixelArea expects.
      memory.SelectObject(old);
      wxImage image = offscreen.Wx().ConvertToImage();
      dialer::controls::PixelArea area;
      area.width = image.GetWidth();
      area.height = image.GetHeight();
      area.rgb.assign(image.GetData(),
                      image.GetData() + static_cast<size_t>(area.width) * area.height * 3);
      dialer::controls::GreyDisabledPicture(area, slot.size.cx, slot.size.cy);
      std::copy(area.rgb.begin(), area.rgb.end(), image.GetData());
      offscreen.Wx() = wxBitmap(image, 24);
      memory.SelectObject(&offscreen);
    }
    pDC->BitBlt(item.left, item.top, item.Width(), item.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(static_cast<CBitmap*>(nullptr));
  }

  if (!caption.empty()) {
    // DT_CALCRECT only measures and overwrites the rectangle it is given, so a copy is passed and
    // captionArea stays intact for centring.
    CRect measured = captionArea;
    pDC->DrawText(caption, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    CRect centred = dialer::controls::CentreCaption(captionArea, measured.Size());
    if (disabled) {
      // The light copy, one pixel down and right, goes first and the shadow-coloured text over it,
      // which gives the etched look of disabled text.
      CRect shifted = centred;
      shifted.OffsetRect(1, 1);
      pDC->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
      pDC->DrawText(caption, &shifted, DT_WORDBREAK | DT_CENTER);
      pDC->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
      pDC->DrawText(caption, &centred, DT_WORDBREAK | DT_CENTER);
    } else {
      pDC->SetTextColor(m_hovered || pressed ? m_crInFore : m_crOutFore);
      pDC->DrawText(caption, &centred, DT_WORDBREAK | DT_CENTER);
    }
  }
}

}  // namespace dialer::controls
