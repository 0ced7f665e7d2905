/*
 * Puts a GDI-style drawing interface (colours, pens, brushes, fonts, bitmaps, device contexts) on
 * top of wxWidgets. A CDC draws through m_dc; one made by CreateCompatibleDC also has m_memory and
 * draws into the CBitmap selected into it. Reading or setting single pixels and the AND, OR and
 * XOR blits work on m_pixels, an image copy of that bitmap, which FlushPixels writes back. Drawing
 * calls therefore flush first, so that both ways of changing the bitmap act on the same picture.
 * Text colours and mode are only stored when set, and reach the toolkit when text is drawn.
 */
#include "ui/gdi.h"

#include "ui/resources.h"
#include "ui/wnd.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/rawbmp.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>
#include <wx/window.h>

#include <sstream>
#include <vector>

// A COLORREF holds red in its lowest byte, so the channels go through the accessors: RGB(255, 0,
// 0) is 0x0000FF and comes out as red.
wxColour ToWxColour(COLORREF c) {
  return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}
// An unset colour becomes 0, which is black; alpha is dropped, as a COLORREF has no place for it.
COLORREF FromWxColour(const wxColour& c) {
  return c.IsOk() ? RGB(c.Red(), c.Green(), c.Blue()) : 0;
}

// An index not listed here gets the button face colour that `which` starts with, not an error.
COLORREF GetSysColor(int index) {
  wxSystemColour which = wxSYS_COLOUR_BTNFACE;
  switch (index) {
    case COLOR_WINDOW: which = wxSYS_COLOUR_WINDOW; break;
    case COLOR_MENU: which = wxSYS_COLOUR_MENU; break;
    case COLOR_WINDOWTEXT: which = wxSYS_COLOUR_WINDOWTEXT; break;
    case COLOR_MENUTEXT: which = wxSYS_COLOUR_MENUTEXT; break;
    case COLOR_HIGHLIGHT: which = wxSYS_COLOUR_HIGHLIGHT; break;
    case COLOR_HIGHLIGHTTEXT: which = wxSYS_COLOUR_HIGHLIGHTTEXT; break;
    case COLOR_BTNFACE: which = wxSYS_COLOUR_BTNFACE; break;
    case COLOR_BTNSHADOW: which = wxSYS_COLOUR_BTNSHADOW; break;
    case COLOR_GRAYTEXT: which = wxSYS_COLOUR_GRAYTEXT; break;
    case COLOR_BTNTEXT: which = wxSYS_COLOUR_BTNTEXT; break;
    case COLOR_BTNHIGHLIGHT: which = wxSYS_COLOUR_BTNHIGHLIGHT; break;
    default: break;
  }
  return FromWxColour(wxSystemSettings::GetColour(which));
}

// Only the screen size is asked of the toolkit; icon and check-mark sizes are fixed pixel counts
// that do not follow the screen's resolution. An index not listed gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
    case SM_CYSCREEN: return wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    // GTK menus have no check-mark column of their own size; the windows' layout expects 13.
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    default: return 0;
  }
}

// Styles other than dash, dot and null draw as solid. A width below 1 becomes 1, so the GDI habit
// of asking for width 0 to get a one-pixel line works.
BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
  wxPenStyle ws = wxPENSTYLE_SOLID;
  if (style == PS_DASH)
    ws = wxPENSTYLE_SHORT_DASH;
  else if (style == PS_DOT)
    ws = wxPENSTYLE_DOT;
  else if (style == PS_NULL)
    ws = wxPENSTYLE_TRANSPARENT;
  m_pen = wxPen(ToWxColour(colour), width < 1 ? 1 : width, ws);
  return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
  m_brush = wxBrush(ToWxColour(colour));
  return TRUE;
}

// The sign of the height makes no difference: -16 and 16 both ask for 16 pixels, and 0 stands for
// 12. A weight of 0 or less becomes FW_NORMAL. The unnamed parameters are accepted for the
// callers' sake and ignored.
BOOL CFont::CreateFont(int height, int, int, int, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE, BYTE, BYTE, BYTE, BYTE, const std::string& faceName) {
  wxFontInfo info(wxSize(0, height < 0 ? -height : (height == 0 ? 12 : height)));
  info.FaceName(wxString::FromUTF8(faceName)).Weight(weight <= 0 ? FW_NORMAL : weight);
  if (italic) info.Italic();
  if (underline) info.Underlined();
  if (strikeOut) info.Strikethrough();
  m_font = wxFont(info);
  return m_font.IsOk();
}

// The size is in tenths of a point and keeps its fraction: 95 gives 9.5 points.
BOOL CFont::CreatePointFont(int pointSizeTenths, const std::string& faceName) {
  m_font = wxFont(wxFontInfo(pointSizeTenths / 10.0).FaceName(wxString::FromUTF8(faceName)));
  return m_font.IsOk();
}

// The previous bitmap is replaced even when the resource gives none; the object is then null and
// the answer is false.
BOOL CBitmap::LoadBitmap(UINT resourceId) {
  m_bitmap = ui::GetResources().Bitmap(resourceId);
  return m_bitmap.IsOk();
}

// The context is ignored: the bitmap has 24 bits per pixel, like the ones FlushPixels makes. A
// width or height below 1 is raised to 1, so an empty area still gives a usable bitmap.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
  m_bitmap = wxBitmap(width < 1 ? 1 : width, height < 1 ? 1 : height, 24);
  return m_bitmap.IsOk();
}

// Answers the size of the structure when it was filled in; on 0 the structure is left untouched.
int CBitmap::GetBitmap(BITMAP* info) const {
  if (!m_bitmap.IsOk() || !info) return 0;
  info->bmWidth = m_bitmap.GetWidth();
  info->bmHeight = m_bitmap.GetHeight();
  info->bmBitsPixel = m_bitmap.GetDepth();
  return sizeof(BITMAP);
}

CSize CBitmap::GetSize() const {
  return m_bitmap.IsOk() ? CSize(m_bitmap.GetWidth(), m_bitmap.GetHeight()) : CSize();
}

namespace ui {

// Splits a picture for drawing with a transparent colour: the mask is white where the picture has
// exactly that colour and black elsewhere, the cut-out is the picture with those pixels black.
// ANDing the mask and then ORing the cut-out onto a background value of 200 leaves 200 where
// transparent (200 & 255, then | 0) and gives the picture's 90 elsewhere (200 & 0, then | 90).
// Either output may be null.
bool MakeMaskPair(const CBitmap& picture, COLORREF transparent, CBitmap* mask, CBitmap* cutOut) {
  if (picture.IsNull()) return false;
  wxImage image = picture.Wx().ConvertToImage();
  if (!image.IsOk()) return false;
  // Only the colour decides what is transparent, so an alpha channel is dropped.
  if (image.HasAlpha()) image.ClearAlpha();
  wxImage maskImage(image.GetWidth(), image.GetHeight());
  const unsigned char tr = GetRValue(transparent), tg = GetGValue(transparent),
                      tb = GetBValue(transparent);
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      const bool clear =
          image.GetRed(x, y) == tr && image.GetGreen(x, y) == tg && image.GetBlue(x, y) == tb;
      const unsigned char m = clear ? 255 : 0;
      maskImage.SetRGB(x, y, m, m, m);
      if (clear) image.SetRGB(x, y, 0, 0, 0);
    }
  }
  if (mask) mask->Wx() = wxBitmap(maskImage, 24);
  if (cutOut) cutOut->Wx() = wxBitmap(image, 24);
  return true;
}

namespace {
template <class Op>
void Combine(wxImage& dst, int x, int y, const wxImage& src, int xs, int ys, int w, int h, Op op) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const int dx = x + i, dy = y + j, sx = xs + i, sy = ys + j;
      // Pixels outside either image are skipped one by one, which keeps source and destination
      // aligned: with x = -2 the first two columns are passed over and source column xs + 2 lands
      // in destination column 0.
      if (dx < 0 || dy < 0 || dx >= dst.GetWidth() || dy >= dst.GetHeight()) continue;
      if (sx < 0 || sy < 0 || sx >= src.GetWidth() || sy >= src.GetHeight()) continue;
      dst.SetRGB(dx, dy, op(dst.GetRed(dx, dy), src.GetRed(sx, sy)),
                 op(dst.GetGreen(dx, dy), src.GetGreen(sx, sy)),
                 op(dst.GetBlue(dx, dy), src.GetBlue(sx, sy)));
    }
  }
}
}  // namespace

void RasterAnd(wxImage& dst, int x, int y, const wxImage& src, int xs, int ys, int w, int h) {
  Combine(dst, x, y, src, xs, ys, w, h,
          [](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a & b); });
}
void RasterOr(wxImage& dst, int x, int y, const wxImage& src, int xs, int ys, int w, int h) {
  Combine(dst, x, y, src, xs, ys, w, h,
          [](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a | b); });
}
void RasterXor(wxImage& dst, int x, int y, const wxImage& src, int xs, int ys, int w, int h) {
  Combine(dst, x, y, src, xs, ys, w, h,
          [](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a ^ b); });
}

}  // namespace ui

// Pending pixels are written into the selected bitmap, so that CBitmap must still exist here. It
// is then deselected, because wx lets a bitmap be selected into only one context at a time.
CDC::~CDC() {
  FlushPixels();
  if (m_memory) m_memory->SelectObject(wxNullBitmap);
}

// The context passed in is ignored. m_memory marks this as a memory context: selecting bitmaps,
// pixel access and the AND, OR and XOR blits need it. There is nothing to draw into until a bitmap
// is selected.
BOOL CDC::CreateCompatibleDC(CDC*) {
  auto* memory = new wxMemoryDC();
  m_memory = memory;
  Own(memory);
  return TRUE;
}

// Ends pixel access. The bitmap is taken out of the context while it is replaced by one made from
// the image, then selected again. The copy is dropped even when unchanged, since the drawing that
// usually follows would make it out of date.
void CDC::FlushPixels() const {
  if (!m_pixels) return;
  if (m_pixelsDirty && m_bitmap && m_memory) {
    m_memory->SelectObject(wxNullBitmap);
    m_bitmap->Wx() = wxBitmap(*m_pixels, 24);
    m_memory->SelectObject(m_bitmap->Wx());
  }
  m_pixels.reset();
  m_pixelsDirty = false;
}

// Makes the image copy unless there is one already, so a loop over many pixels converts the bitmap
// once. It needs a memory context with a bitmap selected. The bitmap is out of the context only
// during the conversion.
bool CDC::LoadPixels() const {
  if (m_pixels) return true;
  if (!m_memory || !m_bitmap || m_bitmap->IsNull()) return false;
  m_memory->SelectObject(wxNullBitmap);
  m_pixels = m_bitmap->Wx().ConvertToImage();
  m_memory->SelectObject(m_bitmap->Wx());
  m_pixelsDirty = false;
  return m_pixels->IsOk();
}

// Answers the pen selected before, for the caller to put back. The pointer is kept and read again
// after fills and when a bitmap is selected, so the pen must live as long as it is selected. The
// same holds for brushes and fonts.
CPen* CDC::SelectObject(CPen* pen) {
  CPen* old = m_pen;
  m_pen = pen;
  // A null pen is recorded but leaves the toolkit's current pen in place for now.
  if (m_dc && pen) m_dc->SetPen(pen->Wx());
  return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* old = m_brush;
  m_brush = brush;
  if (m_dc && brush) m_dc->SetBrush(brush->Wx());
  return old;
}

CFont* CDC::SelectObject(CFont* font) {
  CFont* old = m_font;
  m_font = font;
  if (m_dc && font && !font->IsNull()) m_dc->SetFont(font->Wx());
  return old;
}

// Sets a toolkit font without recording it in m_font, so selecting a bitmap later replaces it with
// m_font or the default GUI font.
void CDC::SelectFont(const wxFont& font) {
  if (m_dc && font.IsOk()) m_dc->SetFont(font);
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  // The flush must come before m_bitmap changes: pending pixels belong to the old bitmap.
  FlushPixels();
  CBitmap* old = m_bitmap;
  // Contexts that are not memory contexts cannot take a bitmap and answer null.
  if (!m_memory) return nullptr;
  m_memory->SelectObject(wxNullBitmap);
  m_bitmap = bitmap;
  if (bitmap && !bitmap->IsNull()) {
    m_memory->SelectObject(bitmap->Wx());
    // A new bitmap gives the context fresh drawing state: put the selected objects back.
    m_memory->SetFont(m_font && !m_font->IsNull()
                          ? m_font->Wx()
                          : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    if (m_pen) m_memory->SetPen(m_pen->Wx());
    if (m_brush) m_memory->SetBrush(m_brush->Wx());
  }
  return old;
}

// This and the next two setters only store the value and answer the old one; ApplyTextState passes
// them to the toolkit when text is drawn.
COLORREF CDC::SetTextColor(COLORREF colour) {
  COLORREF old = m_textColour;
  m_textColour = colour;
  return old;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
  COLORREF old = m_bkColour;
  m_bkColour = colour;
  return old;
}

int CDC::SetBkMode(int mode) {
  int old = m_bkMode;
  m_bkMode = mode;
  return old;
}

// To be called before text is drawn: it also writes back pending pixels, which would otherwise
// later overwrite the new text.
void CDC::ApplyTextState() {
  FlushPixels();
  if (!m_dc) return;
  m_dc->SetTextForeground(ToWxColour(m_textColour));
  m_dc->SetTextBackground(ToWxColour(m_bkColour));
  m_dc->SetBackgroundMode(m_bkMode == TRANSPARENT ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID);
}

BOOL CDC::TextOut(int x, int y, const std::string& text) {
  if (!m_dc) return FALSE;
  ApplyTextState();
  m_dc->DrawText(wxString::FromUTF8(text), x, y);
  return TRUE;
}

CSize CDC::GetTextExtent(const std::string& text) const {
  if (!m_dc) return {};
  wxCoord w = 0, h = 0;
  m_dc->GetTextExtent(wxString::FromUTF8(text), &w, &h);
  // An empty text still counts as one line high, so layouts based on it do not collapse.
  if (text.empty()) h = GetTextHeight();
  return {w, h};
}

int CDC::GetTextHeight() const {
  return m_dc ? m_dc->GetCharHeight() : 0;
}

namespace {
// Breaks text into lines that fit the width, at spaces where it can and inside a word when a
// single word is wider than the width.
std::vector<wxString> WrapLines(const wxDC& dc, const wxString& text, int width) {
  std::vector<wxString> lines;
  // Empty tokens are kept, so blank lines and runs of spaces survive the splitting.
  wxStringTokenizer paragraphs(text, "\n", wxTOKEN_RET_EMPTY_ALL);
  while (paragraphs.HasMoreTokens()) {
    wxString paragraph = paragraphs.GetNextToken();
    paragraph.Replace("\r", "");
    wxString line;
    wxStringTokenizer words(paragraph, " ", wxTOKEN_RET_EMPTY_ALL);
    bool first = true;
    while (words.HasMoreTokens()) {
      wxString word = words.GetNextToken();
      // `first` is a flag rather than a test for an empty line, because a leading space makes the
      // first word empty and must still be put back before the second.
      wxString candidate = first ? word : line + " " + word;
      // With a width of 50, words of 20 and spaces of 5, "aa bb" (45) stays on one line; adding
      // "cc" would make 70, so "cc" starts the next.
      if (!first && dc.GetTextExtent(candidate).x > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      first = false;
    }
    lines.push_back(line);
  }
  // Empty text gives one empty line, so its height is one line, not none.
  if (lines.empty()) lines.emplace_back();
  return lines;
}
}  // namespace

int CDC::DrawText(const std::string& text, CRect* rect, UINT format) {
  if (!m_dc || !rect) return 0;
  ApplyTextState();
  const wxString wtext = wxString::FromUTF8(text);
  const int lineHeight = m_dc->GetCharHeight();
  std::vector<wxString> lines;
  if (format & DT_SINGLELINE) {
    wxString one = wtext;
    one.Replace("\r", "");
    one.Replace("\n", " ");
    lines.push_back(one);
  } else if (format & DT_WORDBREAK) {
    lines = WrapLines(*m_dc, wtext, rect->Width());
  } else {
    wxStringTokenizer tk(wtext, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (tk.HasMoreTokens()) lines.push_back(tk.GetNextToken());
    if (lines.empty()) lines.emplace_back();
  }
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, m_dc->GetTextExtent(line).x);
  const int total = lineHeight * static_cast<int>(lines.size());
  // Measuring only: the right and bottom edges are moved to fit the text, left and top stay, and
  // nothing is drawn.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  // Vertical alignment applies to single-line text only. With top 10, height 30 and a line of 16,
  // centring starts at 10 + (30 - 16) / 2 = 17.
  int y = rect->top;
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
    y = rect->top + (rect->Height() - total) / 2;
  else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
    y = rect->bottom - total;
  // Text that does not fit is cut at the rectangle's edges.
  m_dc->SetClippingRegion(rect->left, rect->top, rect->Width(), rect->Height());
  for (const auto& line : lines) {
    // Each line is aligned by its own width, so centred lines are centred one by one.
    const int w = m_dc->GetTextExtent(line).x;
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (rect->Width() - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    m_dc->DrawText(line, x, y);
    y += lineHeight;
  }
  // This removes all clipping from the context, including what a caller had set before.
  m_dc->DestroyClippingRegion();
  return total;
}

// Without an outline the fill covers exactly the rectangle. The selected pen and brush are put
// back afterwards, or black and white when none is selected.
void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
  FlushPixels();
  if (!m_dc || rect.IsRectEmpty()) return;
  m_dc->SetPen(*wxTRANSPARENT_PEN);
  m_dc->SetBrush(wxBrush(ToWxColour(colour)));
  m_dc->DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
  m_dc->SetPen(m_pen ? m_pen->Wx() : *wxBLACK_PEN);
  m_dc->SetBrush(m_brush ? m_brush->Wx() : *wxWHITE_BRUSH);
  // The fill colour stays as the background colour for later opaque text, as in MFC.
  m_bkColour = colour;
}

void CDC::FillRect(const CRect& rect, const CBrush* brush) {
  FlushPixels();
  if (!m_dc || !brush || rect.IsRectEmpty()) return;
  m_dc->SetPen(*wxTRANSPARENT_PEN);
  m_dc->SetBrush(brush->Wx());
  m_dc->DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
  m_dc->SetPen(m_pen ? m_pen->Wx() : *wxBLACK_PEN);
  m_dc->SetBrush(m_brush ? m_brush->Wx() : *wxWHITE_BRUSH);
}

BOOL CDC::Rectangle(const CRect& rect) {
  FlushPixels();
  if (!m_dc) return FALSE;
  m_dc->DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
  return TRUE;
}

// The toolkit leaves out a line's end point, hence the different ends: in a rectangle from 0 to 10
// the top line covers x 0 to 8, while the right line at x = 9 covers y 0 to 9. The top right and
// bottom left corners so get the second colour.
void CDC::Draw3dRect(const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
  FlushPixels();
  if (!m_dc) return;
  m_dc->SetPen(wxPen(ToWxColour(topLeft)));
  m_dc->DrawLine(r.left, r.top, r.right - 1, r.top);
  m_dc->DrawLine(r.left, r.top, r.left, r.bottom - 1);
  m_dc->SetPen(wxPen(ToWxColour(bottomRight)));
  m_dc->DrawLine(r.right - 1, r.top, r.right - 1, r.bottom);
  m_dc->DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1);
  m_dc->SetPen(m_pen ? m_pen->Wx() : *wxBLACK_PEN);
}

CPoint CDC::MoveTo(int x, int y) {
  CPoint old = m_pos;
  m_pos = {x, y};
  return old;
}

// Draws from the position left by MoveTo or the last LineTo and moves it to the end point, which
// is not painted itself; a following line starts by painting it.
BOOL CDC::LineTo(int x, int y) {
  FlushPixels();
  if (!m_dc) return FALSE;
  m_dc->DrawLine(m_pos.x, m_pos.y, x, y);
  m_pos = {x, y};
  return TRUE;
}

BOOL CDC::DrawBitmap(const CBitmap& bitmap, int x, int y, bool useMask) {
  FlushPixels();
  if (!m_dc || bitmap.IsNull()) return FALSE;
  m_dc->DrawBitmap(bitmap.Wx(), x, y, useMask);
  return TRUE;
}

BOOL CDC::StretchBitmap(const CBitmap& bitmap, const CRect& target) {
  FlushPixels();
  if (!m_dc || bitmap.IsNull() || target.IsRectEmpty()) return FALSE;
  // The scaling is done on an image copy; the bitmap passed in keeps its size.
  wxImage image =
      bitmap.Wx().ConvertToImage().Scale(target.Width(), target.Height(), wxIMAGE_QUALITY_HIGH);
  m_dc->DrawBitmap(wxBitmap(image), target.left, target.top, false);
  return TRUE;
}

// A plain copy works between any two contexts that can draw; the other operations need a bitmap
// selected into a memory context on both sides. An unknown operation changes nothing and answers
// FALSE.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop) {
  if (!m_dc || !source || !source->m_dc) return FALSE;
  FlushPixels();
  source->FlushPixels();
  if (rop == SRCCOPY) return m_dc->Blit(x, y, width, height, source->m_dc, xSrc, ySrc, wxCOPY);
  // Cairo has no AND/OR compositing: combine the bitmaps' pixels directly.
  if (!m_memory || !m_bitmap || !source->m_memory || !source->m_bitmap) return FALSE;
  if (!LoadPixels() || !source->LoadPixels()) return FALSE;
  const wxImage& src = *source->m_pixels;
  if (rop == SRCAND)
    ui::RasterAnd(*m_pixels, x, y, src, xSrc, ySrc, width, height);
  else if (rop == SRCPAINT)
    ui::RasterOr(*m_pixels, x, y, src, xSrc, ySrc, width, height);
  else if (rop == SRCINVERT)
    ui::RasterXor(*m_pixels, x, y, src, xSrc, ySrc, width, height);
  else
    return FALSE;
  m_pixelsDirty = true;
  // The source was only read, so its copy is dropped without writing it back.
  source->m_pixels.reset();
  FlushPixels();
  return TRUE;
}

// Answers CLR_INVALID outside the bitmap or without one. The image copy stays for the next call,
// until something is drawn.
COLORREF CDC::GetPixel(int x, int y) const {
  if (!LoadPixels()) return CLR_INVALID;
  if (x < 0 || y < 0 || x >= m_pixels->GetWidth() || y >= m_pixels->GetHeight()) return CLR_INVALID;
  return RGB(m_pixels->GetRed(x, y), m_pixels->GetGreen(x, y), m_pixels->GetBlue(x, y));
}

// Changes the image copy only; the bitmap gets all such changes at once at the next flush, so
// setting many pixels in a row costs one conversion.
COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
  if (!LoadPixels()) return CLR_INVALID;
  if (x < 0 || y < 0 || x >= m_pixels->GetWidth() || y >= m_pixels->GetHeight()) return CLR_INVALID;
  m_pixels->SetRGB(x, y, GetRValue(colour), GetGValue(colour), GetBValue(colour));
  m_pixelsDirty = true;
  return colour;
}

// Without a toolkit window the context stays empty and its drawing calls do nothing. wx allows a
// wxPaintDC only while a paint event is being handled.
CPaintDC::CPaintDC(CWnd* wnd) {
  if (wnd && wnd->GetWx()) Own(new wxPaintDC(wnd->GetWx()));
  if (wnd && wnd->GetWx()) SelectFont(wnd->GetWx()->GetFont());
}

CScreenDC::CScreenDC() {
  Own(new wxScreenDC());
  // The font can be set only once Own has been given the context.
  SelectFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

CClientDC::CClientDC(CWnd* wnd) {
  if (wnd && wnd->GetWx()) Own(new wxClientDC(wnd->GetWx()));
  if (wnd && wnd->GetWx()) SelectFont(wnd->GetWx()->GetFont());
}
