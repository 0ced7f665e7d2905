// Desktop services of the windows: the tray icon, top-most windows, bringing a window to the
// front, the desktop work area, and window placement saved to and restored from the settings.
#pragma once

#include "ui/message_port.h"
#include "ui/types.h"

#include <wx/icon.h>

#include <memory>
#include <string>

class CWnd;

namespace ui {
class ProfileStore;
}

// Mouse messages a tray icon sends to its owner (in lParam of the callback message).
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;

// An icon in the desktop's notification area; its mouse events are posted to the owner window as
// the callback message (wParam the icon id, lParam WM_LBUTTONUP / WM_LBUTTONDBLCLK / WM_RBUTTONUP).
class CTrayIcon {
 public:
  CTrayIcon();
  ~CTrayIcon();
  BOOL Create(CWnd* owner, UINT callbackMessage, UINT id, const wxIcon& icon,
              const std::string& tip);
  BOOL SetIcon(const wxIcon& icon, const std::string& tip);
  BOOL SetTooltipText(const std::string& tip);
  void RemoveIcon();
  bool IsInstalled() const;

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
  wxIcon m_icon;
};

// The mouse pointer's position on the screen (where popup menus open).
BOOL GetCursorPos(CPoint* point);

// Keeps the top-level window above the others (or stops doing so).
void SetTopMost(CWnd* window, bool topMost);
bool IsTopMost(const CWnd* window);
// Whether the window manager has made a window of another program the active one: the person
// works there, and a window we show by ourselves must leave that program the keyboard. False when
// no window is active or no window manager says which is.
bool AnotherProgramIsActive();
// Restores a minimised window, shows it and brings it to the front with the focus.
void BringToFront(CWnd* window);
// The work area (the desktop without panels) of the display that holds the window, or of the
// main display when window is null; screen coordinates.
CRect GetDesktopWorkArea(const CWnd* window = nullptr);
// The top-level window of this process with the caption, or null.
CWnd* FindTopLevelWindow(const std::string& caption);

// A window's normal position and how it is shown.
struct WINDOWPLACEMENT {
  UINT showCmd = 1;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
  CRect rcNormalPosition;
};
BOOL GetWindowPlacement(const CWnd* window, WINDOWPLACEMENT* placement);
// Moves the window to the placement, pulled inside the work area so that it stays reachable.
BOOL SetWindowPlacement(CWnd* window, const WINDOWPLACEMENT& placement);

namespace ui {
// Placement as one text "showCmd,left,top,right,bottom" under section/entry of the store.
bool SaveWindowPlacement(const CWnd* window, ProfileStore& store, const std::string& section,
                         const std::string& entry);
// False (and nothing moved) when the value is missing or malformed.
bool RestoreWindowPlacement(CWnd* window, const ProfileStore& store, const std::string& section,
                            const std::string& entry);
// The pure part: a rectangle moved (and shrunk when needed) to lie inside the area.
CRect FitRectInto(const CRect& rect, const CRect& area);
// Parses "showCmd,left,top,right,bottom".
bool ParsePlacement(const std::string& text, WINDOWPLACEMENT* placement);
std::string FormatPlacement(const WINDOWPLACEMENT& placement);
}  // namespace ui
