// Drawing objects and the device context: pens, brushes, fonts and bitmaps over wx's, a CDC over
// wxDC with memory contexts and the raster operations the windows use, and system colours.
#pragma once

#include "ui/types.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/pen.h>

#include <memory>
#include <optional>
#include <string>

class CWnd;

wxColour ToWxColour(COLORREF colour);
COLORREF FromWxColour(const wxColour& colour);

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// Font weights.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Raster operations of BitBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;   // dest OR source
constexpr DWORD SRCAND = 0x008800C6;     // dest AND source
constexpr DWORD SRCINVERT = 0x00660046;  // dest XOR source
constexpr DWORD PATCOPY = 0x00F00021;

// DrawText formats.
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// System colours.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
COLORREF GetSysColor(int index);

// System metrics used by the windows.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
int GetSystemMetrics(int index);

class CPen {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  BOOL CreatePen(int style, int width, COLORREF colour);
  const wxPen& Wx() const { return m_pen; }
  BOOL DeleteObject() {
    m_pen = wxPen();
    return TRUE;
  }

 private:
  wxPen m_pen;
};

class CBrush {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour);
  const wxBrush& Wx() const { return m_brush; }
  BOOL DeleteObject() {
    m_brush = wxBrush();
    return TRUE;
  }
  bool IsNull() const { return !m_brush.IsOk(); }

 private:
  wxBrush m_brush;
};

class CFont {
 public:
  CFont() = default;
  explicit CFont(const wxFont& font) : m_font(font) {}
  // height in pixels (negative: character height, as the windows pass it); weight FW_*.
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                  BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                  const std::string& faceName);
  // Size in tenths of a point.
  BOOL CreatePointFont(int pointSizeTenths, const std::string& faceName);
  const wxFont& Wx() const { return m_font; }
  bool IsNull() const { return !m_font.IsOk(); }
  BOOL DeleteObject() {
    m_font = wxFont();
    return TRUE;
  }

 private:
  wxFont m_font;
};

// Size of a bitmap as GetBitmap reports it.
struct BITMAP {
  int bmWidth = 0;
  int bmHeight = 0;
  int bmBitsPixel = 24;
};

class CBitmap {
 public:
  CBitmap() = default;
  explicit CBitmap(const wxBitmap& bitmap) : m_bitmap(bitmap) {}
  // Loads a bitmap resource registered with the program's resources.
  BOOL LoadBitmap(UINT resourceId);
  BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
  int GetBitmap(BITMAP* info) const;
  CSize GetSize() const;
  bool IsNull() const { return !m_bitmap.IsOk(); }
  BOOL DeleteObject() {
    m_bitmap = wxBitmap();
    return TRUE;
  }
  const wxBitmap& Wx() const { return m_bitmap; }
  wxBitmap& Wx() { return m_bitmap; }

 private:
  wxBitmap m_bitmap;
};

// A device context. A CDC either wraps a wx drawing context it does not own (paint handlers,
// events) or owns one (CPaintDC, CClientDC, memory contexts from CreateCompatibleDC).
class CDC {
 public:
  CDC() = default;
  explicit CDC(wxDC* dc) : m_dc(dc) {}
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  wxDC* Wx() const { return m_dc; }
  // The windows write CDC::FromHandle(lpDrawItemStruct->hDC); the handle is the CDC itself.
  static CDC* FromHandle(CDC* dc) { return dc; }
  // Makes this an off-screen (memory) context; select a bitmap into it before drawing.
  BOOL CreateCompatibleDC(CDC* other);
  bool IsMemoryDC() const { return m_memory != nullptr; }

  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  // The font when the window's font is wanted (what the windows get from CWnd::GetFont).
  void SelectFont(const wxFont& font);

  COLORREF SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_textColour; }
  COLORREF SetBkColor(COLORREF colour);
  int SetBkMode(int mode);

  BOOL TextOut(int x, int y, const std::string& text);
  // Draws text in the rectangle; with DT_CALCRECT only measures and sets the rectangle's
  // right and bottom. Returns the text's height.
  int DrawText(const std::string& text, CRect* rect, UINT format);
  CSize GetTextExtent(const std::string& text) const;
  // Height of a line of the current font.
  int GetTextHeight() const;

  void FillSolidRect(const CRect& rect, COLORREF colour);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    FillSolidRect(CRect(x, y, x + cx, y + cy), colour);
  }
  void FillRect(const CRect& rect, const CBrush* brush);
  BOOL Rectangle(const CRect& rect);
  void Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight);
  CPoint MoveTo(int x, int y);
  BOOL LineTo(int x, int y);
  BOOL DrawBitmap(const CBitmap& bitmap, int x, int y, bool useMask = false);
  BOOL StretchBitmap(const CBitmap& bitmap, const CRect& target);
  // Copies (SRCCOPY) or combines (SRCAND, SRCPAINT, SRCINVERT; memory contexts only) the
  // source's pixels into this context.
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
  COLORREF GetPixel(int x, int y) const;
  COLORREF SetPixel(int x, int y, COLORREF colour);

 protected:
  void Own(wxDC* dc) {
    m_owned.reset(dc);
    m_dc = dc;
  }

 private:
  // Pixel access of a memory context works on an image copy of its bitmap, written back before
  // any other drawing.
  void FlushPixels() const;
  bool LoadPixels() const;
  void ApplyTextState();

  wxDC* m_dc = nullptr;
  std::unique_ptr<wxDC> m_owned;
  wxMemoryDC* m_memory = nullptr;
  CBitmap* m_bitmap = nullptr;
  CPen* m_pen = nullptr;
  CBrush* m_brush = nullptr;
  CFont* m_font = nullptr;
  COLORREF m_textColour = 0;
  COLORREF m_bkColour = 0xFFFFFF;
  int m_bkMode = OPAQUE;
  CPoint m_pos;
  mutable std::optional<wxImage> m_pixels;
  mutable bool m_pixelsDirty = false;
};

// A context on the whole screen with the default GUI font, for measuring text.
class CScreenDC : public CDC {
 public:
  CScreenDC();
};

// The context of a paint handler; create it only inside OnPaint.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
};

// A context for drawing in a window's client area outside a paint handler.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
};

namespace ui {
// Builds the two pictures of masked drawing: the mask is white where the picture has the
// transparent colour and black elsewhere; the cut-out is the picture with those pixels black.
// Drawing the mask with SRCAND and then the cut-out with SRCPAINT shows the background through.
bool MakeMaskPair(const CBitmap& picture, COLORREF transparent, CBitmap* mask, CBitmap* cutOut);
// The raster operations on images (pure, used by CDC::BitBlt on memory contexts).
// dst = dst AND src, per colour channel.
void RasterAnd(wxImage& dst, int x, int y, const wxImage& src, int xs, int ys, int w, int h);
// dst = dst OR src, per colour channel.
void RasterOr(wxImage& dst, int x, int y, const wxImage& src, int xs, int ys, int w, int h);
void RasterXor(wxImage& dst, int x, int y, const wxImage& src, int xs, int ys, int w, int h);
}  // namespace ui
