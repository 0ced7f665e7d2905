// Plain value types of the window kit: the integer names the windows are written with, geometry
// (CPoint, CSize, CRect), colours, dialog result ids and the message numbers the kit knows.
#pragma once

#include <algorithm>
#include <cstdint>

using UINT = unsigned int;
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT_PTR = std::uintptr_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Each channel keeps just its low 8 bits, so 256 becomes 0 and -1 becomes 255 instead of spilling
// into the next channel. RGB(255, 128, 0) gives 0x000080FF.
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
// RGB leaves the top byte zero, so no colour it builds can equal this value.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct CPoint {
  int x = 0;
  int y = 0;
  constexpr CPoint() = default;
  constexpr CPoint(int x_, int y_) : x(x_), y(y_) {}
  constexpr bool operator==(const CPoint&) const = default;
};

struct CSize {
  int cx = 0;
  int cy = 0;
  constexpr CSize() = default;
  constexpr CSize(int cx_, int cy_) : cx(cx_), cy(cy_) {}
  constexpr bool operator==(const CSize&) const = default;
};

// A rectangle by its edges; right and bottom are exclusive, as in the windows it mirrors.
struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  constexpr CRect() = default;
  constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  // Adding the size to the corner gives exclusive edges: point (10, 20) with size (30, 40) ends at
  // (40, 60), and Size() answers (30, 40) again.
  constexpr CRect(CPoint p, CSize s) : left(p.x), top(p.y), right(p.x + s.cx), bottom(p.y + s.cy) {}
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return {Width(), Height()}; }
  constexpr CPoint TopLeft() const { return {left, top}; }
  constexpr CPoint BottomRight() const { return {right, bottom}; }
  constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // Inverted edges count as empty too, not just zero width or height.
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  // The half-open test keeps neighbours that share an edge from both claiming a point: with left 0
  // and right 10, x = 9 is inside and x = 10 is not.
  constexpr bool PtInRect(CPoint p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  constexpr void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  constexpr void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  // Both sides move, so the width shrinks by twice dx. Nothing stops the edges from crossing:
  // 0..10 deflated by 6 becomes 6..4, which IsRectEmpty reports as empty.
  constexpr void DeflateRect(int dx, int dy) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
  }
  constexpr void InflateRect(int dx, int dy) { DeflateRect(-dx, -dy); }
  constexpr bool operator==(const CRect&) const = default;
};

// Dialog and message-box results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDC_STATIC = -1;

// Notification codes carried in the high word of WM_COMMAND's wParam.
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
// Codes repeat between control kinds (1 is also LBN_SELCHANGE, 5 also BN_DOUBLECLICKED), so a
// handler must know which control sent the code.
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT STN_CLICKED = 0;

// Notification codes of WM_NOTIFY-style events (list views, tabs, pickers, spins, sliders).
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RCLICK = -5;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_COLUMNCLICK = -108;
constexpr int TCN_SELCHANGE = -551;
constexpr int DTN_DATETIMECHANGE = -759;
constexpr int UDN_DELTAPOS = -722;
constexpr int TRBN_THUMBPOSCHANGING = -1502;

constexpr WORD LOWORD(UINT_PTR v) {
  return static_cast<WORD>(v & 0xFFFF);
}
// The result is unsigned: a negative 16-bit value packed here reads back as 65535 for -1 unless it
// is cast to a signed 16-bit type.
constexpr WORD HIWORD(UINT_PTR v) {
  return static_cast<WORD>((v >> 16) & 0xFFFF);
}
// Widening before the shift keeps a high word of 0x8000 or more out of signed int arithmetic.
// MAKEWPARAM(5, EN_CHANGE) gives 0x03000005, which LOWORD and HIWORD split again.
constexpr UINT_PTR MAKEWPARAM(WORD lo, WORD hi) {
  return static_cast<UINT_PTR>(lo) | (static_cast<UINT_PTR>(hi) << 16);
}
