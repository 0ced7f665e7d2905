/*
 * Draws a static-like text label with optional border, background picture, left picture or icon,
 * and hover underline. The setters store their values in m_model or in bitmap members, and most of
 * them then invalidate the label. Painting runs from OnPaint through DrawTo to Draw, which asks
 * the model which pictures to show and where the text starts. Mouse handlers pass moves, leaves
 * and clicks to the model, and a move or leave redraws only when the model reports a change.
 */
#include "dialer/controls/LabelEx.h"

#include <algorithm>

#include <wx/cursor.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

namespace dialer::controls {

CLabelEx::CLabelEx() = default;

CLabelEx::~CLabelEx() = default;

wxWindow* CLabelEx::CreateReplacement(wxWindow* parent, int id, const std::string& text,
                                      CRect rect) {
  // A centred or right-aligned static (CTEXT, RTEXT) keeps its alignment.
  if (wxWindow* replaced = parent ? parent->FindWindow(id) : nullptr) {
    if (replaced->HasFlag(wxALIGN_CENTRE_HORIZONTAL))
      m_model.align = LabelAlign::Centre;
    else if (replaced->HasFlag(wxALIGN_RIGHT))
      m_model.align = LabelAlign::Right;
  }
  return CreateCanvasWindow(parent, id, text, rect, false);
}

void CLabelEx::PreSubclassWindow() {
  // The label takes its parent's font, as the static control it replaces did.
  if (m_wx && m_wx->GetParent()) m_wx->SetFont(m_wx->GetParent()->GetFont());
}

void CLabelEx::SetTextColor(COLORREF colour) {
  m_model.textColour = colour;
  Invalidate();
}

// The fill colour shows only while the border is on, because Draw uses it solely for the inside of
// the bordered rectangle.
void CLabelEx::SetBorder(BOOL on, COLORREF colour) {
  m_model.border = on != FALSE;
  m_model.borderColour = colour;
  Invalidate();
}

void CLabelEx::SetFillColor(COLORREF colour) {
  m_model.fillColour = colour;
  Invalidate();
}

void CLabelEx::SetUnderlineOnHover(BOOL on) {
  m_model.SetUnderlineOnHover(on != FALSE);
  Invalidate();
}

void CLabelEx::SetHighlightOnHover(BOOL on) {
  m_model.SetHighlightOnHover(on != FALSE);
}

// The old icon is dropped before the load is checked, so a failed load leaves the label without
// one. The min calls keep the rectangle inside the picture, as GetSubBitmap requires: a 64 x 16
// strip gives 16 x 16, a 12 x 12 picture stays 12 x 12.
void CLabelEx::SetIconBitmap(UINT bitmapId, COLORREF mask) {
  CBitmap picture;
  picture.LoadBitmap(bitmapId);
  m_icon = CBitmap();
  if (picture.IsNull()) return;
  // The image list holds 16 x 16 images; image 0 is the first 16 columns.
  wxBitmap first = picture.Wx().GetSubBitmap(
      wxRect(0, 0, std::min(16, picture.Wx().GetWidth()), std::min(16, picture.Wx().GetHeight())));
  m_icon = CBitmap(first);
  m_iconMaskColour = mask;
  Invalidate();
}

// Replaces only the normal picture; the hovered and pressed ones stay. The mask pair derives from
// slot 0, so it has to be rebuilt with it.
void CLabelEx::SetLeftBitmap(UINT bitmapId) {
  m_left[0].LoadBitmap(bitmapId);
  if (m_transparent && !m_left[0].IsNull())
    ui::MakeMaskPair(m_left[0], 0xFFFFFF, &m_leftMask, &m_leftCutOut);
  Invalidate();
}

void CLabelEx::SetLeftBitmaps(UINT normalId, UINT hoveredId, UINT pressedId) {
  // Draw relies on this slot order: 0 normal, 1 hovered, 2 pressed. An id of 0 leaves its slot
  // empty, which the model is told when it chooses a picture.
  const UINT ids[3] = {normalId, hoveredId, pressedId};
  for (int i = 0; i < 3; ++i) {
    m_left[i] = CBitmap();
    if (ids[i]) m_left[i].LoadBitmap(ids[i]);
  }
  if (m_transparent && !m_left[0].IsNull())
    ui::MakeMaskPair(m_left[0], 0xFFFFFF, &m_leftMask, &m_leftCutOut);
  Invalidate();
}

void CLabelEx::SetBackgroundBitmaps(UINT normalId, UINT hoveredId, UINT pressedId) {
  const UINT ids[3] = {normalId, hoveredId, pressedId};
  for (int i = 0; i < 3; ++i) {
    m_background[i] = CBitmap();
    if (ids[i]) m_background[i].LoadBitmap(ids[i]);
  }
  Invalidate();
}

// White becomes the transparent colour of the normal left picture. The masks are made here for a
// picture already loaded and by the SetLeftBitmap methods for later ones, so the calls may come in
// either order.
void CLabelEx::SetTransparent(BOOL redraw) {
  m_transparent = true;
  if (!m_left[0].IsNull()) ui::MakeMaskPair(m_left[0], 0xFFFFFF, &m_leftMask, &m_leftCutOut);
  if (redraw) Invalidate();
}

void CLabelEx::Redraw() {
  RedrawWindow();
  if (CWnd* parent = GetParent(); parent && m_wx) {
    // wxWindow::GetRect is in the parent's coordinates, so the parent can invalidate exactly the
    // area that the label covers.
    const wxRect r = m_wx->GetRect();
    const CRect inParent(r.x, r.y, r.x + r.width, r.y + r.height);
    parent->InvalidateRect(&inParent, TRUE);
  }
}

// Reports the background as erased, since Draw fills the whole client area itself; a separate
// erase would only add flicker.
BOOL CLabelEx::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CLabelEx::OnPaint() {
  CPaintDC dc(this);
  DrawTo(dc);
}

void CLabelEx::DrawTo(CDC& dc) {
  CRect client;
  GetClientRect(&client);
  dc.SelectFont(GetFont());
  Draw(dc, client);
}

// Paints in layers, each over the last: parent colour, border and fill, background picture, left
// picture or icon, text, underline. Changing the order would hide the earlier layers' successors.
void CLabelEx::Draw(CDC& dc, const CRect& client) {
  using dialer::controls::LabelPicture;
  // The background is erased the default way first: the parent's colour.
  wxColour parentColour =
      m_wx->GetParent() ? m_wx->GetParent()->GetBackgroundColour() : m_wx->GetBackgroundColour();
  dc.FillSolidRect(client, FromWxColour(parentColour));

  dc.SetTextColor(m_model.PaintTextColour(IsWindowEnabled() != FALSE));
  dc.SetBkMode(TRANSPARENT);
  dc.SelectFont(GetFont());

  CRect area = client;
  if (m_model.border) {
    CPen pen(PS_SOLID, 1, m_model.borderColour);
    CBrush brush(m_model.fillColour);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(area);
    // The old pen and brush go back before the local ones are destroyed. The area then shrinks by
    // the frame line, so a 100 x 20 label leaves 98 x 18 for pictures and text.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    area.DeflateRect(1, 1);
  }

  // The model takes pressed, hovered, normal, the reverse of the slot order, hence the indices 2,
  // 1, 0 here and in the PlanLeft call.
  const LabelPicture bg = m_model.BackgroundPicture(
      !m_background[2].IsNull(), !m_background[1].IsNull(), !m_background[0].IsNull());
  if (bg != LabelPicture::None) {
    const CBitmap& picture =
        m_background[bg == LabelPicture::Normal ? 0 : (bg == LabelPicture::Hovered ? 1 : 2)];
    dc.DrawBitmap(picture, area.left, area.top);
  }

  const auto plan = m_model.PlanLeft(area, m_left[2].GetSize(), m_left[1].GetSize(),
                                     m_left[0].GetSize(), !m_icon.IsNull());
  // A scaled plan must name the hovered or the pressed picture: anything other than Hovered draws
  // slot 2.
  if (plan.scaled) {
    dc.StretchBitmap(m_left[plan.picture == LabelPicture::Hovered ? 1 : 2], plan.pictureRect);
  } else if (plan.picture == LabelPicture::Normal) {
    if (m_transparent && !m_leftMask.IsNull()) {
      wxBitmap withMask = m_left[0].Wx();
      // The bitmap takes ownership of the wxMask, so it is not deleted here.
      withMask.SetMask(new wxMask(m_left[0].Wx(), *wxWHITE));
      dc.DrawBitmap(CBitmap(withMask), plan.pictureRect.left, plan.pictureRect.top, true);
    } else {
      dc.DrawBitmap(m_left[0], plan.pictureRect.left, plan.pictureRect.top);
    }
  } else if (plan.icon) {
    wxBitmap withMask = m_icon.Wx();
    withMask.SetMask(new wxMask(withMask, ToWxColour(m_iconMaskColour)));
    dc.DrawBitmap(CBitmap(withMask), plan.pictureRect.left, plan.pictureRect.top, true);
  }

  // A height of 15 keeps the window's own font, and m_bBold then has no effect. Any other height
  // selects an Arial font here, before the text is measured, so that the extents below match what
  // is drawn.
  if (m_nTextHeight != 15) {
    m_font.CreateFont(m_nTextHeight, 0, 0, 0, m_bBold ? FW_BOLD : FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                      "Arial");
    dc.SelectObject(&m_font);
  }
  const std::string text = GetWindowText();
  // Text is laid out from plan.textX to the right edge, so centred text is centred in the space
  // beside the picture, not across the whole label.
  CRect textRect(plan.textX, area.top, area.right, area.bottom);
  CRect drawn = textRect;
  const bool centred = m_bCenter || m_model.align == LabelAlign::Centre;
  if (m_bWordWrap) {
    const UINT across = centred                              ? DT_CENTER
                        : m_model.align == LabelAlign::Right ? DT_RIGHT
                                                             : DT_LEFT;
    dc.DrawText(text, &textRect, DT_WORDBREAK | across);
  } else if (centred) {
    dc.DrawText(text, &textRect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // The text's box is worked out again for the underline. With a rectangle from 4 to 104 and
    // text 40 wide, it runs from 4 + (100 - 40) / 2 = 34 to 74.
    const CSize size = dc.GetTextExtent(text);
    drawn = CRect(textRect.left + (textRect.Width() - size.cx) / 2,
                  textRect.top + (textRect.Height() - size.cy) / 2, 0, 0);
    drawn.right = drawn.left + size.cx;
    drawn.bottom = drawn.top + size.cy;
  } else {
    // TextOut takes a top-left corner, so both positions are computed by hand. With textX 4 and a
    // right edge of 200, right-aligned text 60 wide starts at 136; text 250 wide would start at
    // -54 and is held at 4.
    const CSize size = dc.GetTextExtent(text);
    const int y = area.top + (area.Height() - size.cy) / 2;
    // Right-aligned text keeps the 4-pixel margin the left side has; too long, it starts where
    // left-aligned text would.
    const int x = m_model.align == LabelAlign::Right
                      ? std::max<int>(plan.textX, area.right - 4 - size.cx)
                      : plan.textX;
    dc.TextOut(x, y, text);
    drawn = CRect(x, y, x + size.cx, y + size.cy);
  }
  if (m_model.underline) {
    CPen pen(PS_SOLID, 1, m_model.underlineColour);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(drawn.left, drawn.bottom + 1);
    dc.LineTo(drawn.right, drawn.bottom + 1);
    dc.SelectObject(old);
  }
}

void CLabelEx::OnMouseMove(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // The flag is copied on every move, so a change to m_bTracking takes effect at the next one. The
  // old hover state is saved because MouseMove may change it, and the cursor is switched only on
  // entering or leaving.
  m_model.tracking = m_bTracking != FALSE;
  const bool wasHovered = m_model.hover;
  if (!m_model.MouseMove(client.PtInRect(point))) return;
  if (!wasHovered && m_model.hover) m_wx->SetCursor(wxCursor(wxCURSOR_HAND));
  if (wasHovered && !m_model.hover) m_wx->SetCursor(wxNullCursor);
  Redraw();
}

void CLabelEx::OnMouseLeave() {
  if (!m_model.MouseLeave()) return;
  m_wx->SetCursor(wxNullCursor);
  // Hidden and shown again for a full repaint of the label and what lies under it.
  m_wx->Hide();
  m_wx->Show();
  Redraw();
}

// The state toggles on the press, not on the release. The parent is notified last, so its handler
// already finds the new state and nothing here touches the label afterwards.
void CLabelEx::OnLButtonDown(UINT nFlags, CPoint point) {
  m_model.Click();
  Redraw();
  CWnd::OnLButtonDown(nFlags, point);
  NotifyParentCommand(STN_CLICKED);
}

}  // namespace dialer::controls
