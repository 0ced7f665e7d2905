/*
 * Gives the program tray icons, the cursor position, window stacking, and the saving and restoring
 * of window placements, on top of wxWidgets. Tray clicks travel as posted messages to the owner
 * window. A placement is read from the live window or from the kit's placement memory, written as
 * one line of text to a ProfileStore, and on the way back parsed, fitted into the work area and
 * applied. Functions that take a CWnd work on the wx window behind it and accept null.
 */
#include "ui/shell.h"

#include "toolkit_calls.h"
#include "window_placer.h"
#include "ui/profile.h"
#include "ui/wnd.h"

#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/icon.h>
#include <wx/taskbar.h>
#include <wx/toplevel.h>

#include <cstdio>

// Turns wx tray events into the owner's callback message, with the icon's id and the mouse message
// as its two parameters. The owner is a plain pointer, so it has to outlive the icon or the icon
// be removed first.
class CTrayIcon::Impl : public wxTaskBarIcon {
 public:
  Impl(CWnd* owner, UINT message, UINT id) : m_owner(owner), m_message(message), m_id(id) {
    Bind(wxEVT_TASKBAR_LEFT_UP, [this](wxTaskBarIconEvent&) { Notify(WM_LBUTTONUP); });
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { Notify(WM_LBUTTONDBLCLK); });
    Bind(wxEVT_TASKBAR_RIGHT_UP, [this](wxTaskBarIconEvent&) { Notify(WM_RBUTTONUP); });
  }

 private:
  void Notify(UINT mouse) {
    if (m_owner) m_owner->PostMessage(m_message, m_id, static_cast<LPARAM>(mouse));
  }
  CWnd* m_owner;
  UINT m_message;
  UINT m_id;
};

CTrayIcon::CTrayIcon() = default;
CTrayIcon::~CTrayIcon() {
  RemoveIcon();
}

BOOL CTrayIcon::Create(CWnd* owner, UINT callbackMessage, UINT id, const wxIcon& icon,
                       const std::string& tip) {
  // An icon from an earlier Create goes first, so one CTrayIcon shows at most one. If SetIcon then
  // refuses the icon, m_impl stays and a later SetIcon can still succeed.
  RemoveIcon();
  m_impl = std::make_unique<Impl>(owner, callbackMessage, id);
  return SetIcon(icon, tip);
}

BOOL CTrayIcon::SetIcon(const wxIcon& icon, const std::string& tip) {
  if (!m_impl || !icon.IsOk()) return FALSE;
  // Kept because SetTooltipText has to hand wx the icon again with each new tip.
  m_icon = icon;
  return m_impl->SetIcon(wxBitmapBundle(icon), wxString::FromUTF8(tip));
}

BOOL CTrayIcon::SetTooltipText(const std::string& tip) {
  if (!m_impl || !m_icon.IsOk()) return FALSE;
  // wx sets the tip together with the icon.
  return m_impl->SetIcon(wxBitmapBundle(m_icon), wxString::FromUTF8(tip));
}

void CTrayIcon::RemoveIcon() {
  // Create and the destructor both call this, whether or not there is an icon.
  if (!m_impl) return;
  m_impl->RemoveIcon();
  m_impl.reset();
}

bool CTrayIcon::IsInstalled() const {
  return m_impl && m_impl->IsIconInstalled();
}

BOOL GetCursorPos(CPoint* point) {
  if (!point) return FALSE;
  const wxPoint p = wxGetMousePosition();
  *point = CPoint(p.x, p.y);
  return TRUE;
}

void SetTopMost(CWnd* window, bool topMost) {
  auto* tlw = window ? dynamic_cast<wxTopLevelWindow*>(window->GetWx()) : nullptr;
  if (!tlw) return;
  long style = tlw->GetWindowStyleFlag();
  // Only the one bit changes; the window's other style flags are kept.
  style = topMost ? (style | wxSTAY_ON_TOP) : (style & ~wxSTAY_ON_TOP);
  tlw->SetWindowStyleFlag(style);
  // GTK raises by presenting the window, which would show a hidden one.
  if (topMost && tlw->IsShown()) tlw->Raise();
}

bool IsTopMost(const CWnd* window) {
  return window && window->GetWx() && window->GetWx()->HasFlag(wxSTAY_ON_TOP);
}

void BringToFront(CWnd* window) {
  auto* tlw = window ? dynamic_cast<wxTopLevelWindow*>(window->GetWx()) : nullptr;
  if (!tlw) return;
  // Restored before it is shown and raised, since a minimised window would have nothing to bring
  // forward.
  if (tlw->IsIconized()) tlw->Iconize(false);
  tlw->Show();
  tlw->Raise();
  tlw->SetFocus();
}

CRect GetDesktopWorkArea(const CWnd* window) {
  int index = window && window->GetWx() ? wxDisplay::GetFromWindow(window->GetWx()) : 0;
  // A window that lies on no display falls back to the first one, as a null window does.
  if (index == wxNOT_FOUND) index = 0;
  const wxRect r = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
  // wx gives a size, CRect wants edges: x 100 and width 800 become left 100 and right 900.
  return CRect(r.x, r.y, r.x + r.width, r.y + r.height);
}

CWnd* FindTopLevelWindow(const std::string& caption) {
  const wxString wanted = wxString::FromUTF8(caption);
  for (wxWindow* w : wxTopLevelWindows) {
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(w);
    if (tlw && tlw->GetTitle() == wanted) {
      // A window with the right title but no CWnd behind it is passed over, and the search goes
      // on.
      if (CWnd* owner = CWnd::FromWx(tlw)) return owner;
    }
  }
  return nullptr;
}

using ui::detail::KnownFrameOf;

BOOL GetWindowPlacement(const CWnd* window, WINDOWPLACEMENT* placement) {
  auto* tlw = window ? dynamic_cast<wxTopLevelWindow*>(window->GetWx()) : nullptr;
  if (!tlw || !placement) return FALSE;
  // A hidden window keeps the state it was last shown in, as the toolkit does not.
  const ui::detail::RememberedPlacement memory = ui::detail::PlacementOf(tlw);
  const bool shown = tlw->IsShown();
  // Minimised counts only while the window is shown, so a hidden one is reported as maximised or
  // normal.
  const bool minimized = shown && tlw->IsIconized();
  const bool maximized = shown ? tlw->IsMaximized() : memory.maximized;
  placement->showCmd =
      minimized ? SW_SHOWMINIMIZED : (maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  // The normal rectangle is where the window is while the window manager shows it framed in its
  // normal state; else the one the kit kept for it.
  const bool normal = shown && !minimized && !maximized;
  const bool framed = ui::toolkit::IsOnScreen(tlw) && KnownFrameOf(tlw) != wxSize();
  // Three sources in turn: the live outer rectangle for a normal window that is framed, or that
  // has nothing remembered; then the remembered one; last, for a maximised, minimised or hidden
  // window with no memory, whatever wx holds.
  const wxRect r = normal && (framed || !memory.normal) ? ui::detail::ShownOuterRect(tlw)
                   : memory.normal                      ? *memory.normal
                                                        : tlw->GetRect();
  placement->rcNormalPosition = CRect(r.x, r.y, r.x + r.width, r.y + r.height);
  return TRUE;
}

BOOL SetWindowPlacement(CWnd* window, const WINDOWPLACEMENT& placement) {
  auto* tlw = window ? dynamic_cast<wxTopLevelWindow*>(window->GetWx()) : nullptr;
  if (!tlw) return FALSE;
  // The work area is that of the display the window is on now, so a rectangle saved on a screen
  // since removed still lands in view.
  const CRect r = ui::FitRectInto(placement.rcNormalPosition, GetDesktopWorkArea(window));
  // Any other showCmd counts as normal.
  const ui::detail::PlacedState state =
      placement.showCmd == SW_SHOWMAXIMIZED   ? ui::detail::PlacedState::Maximized
      : placement.showCmd == SW_SHOWMINIMIZED ? ui::detail::PlacedState::Minimized
                                              : ui::detail::PlacedState::Normal;
  ui::detail::ApplyPlacement(tlw, wxRect(r.left, r.top, r.Width(), r.Height()), state);
  return TRUE;
}

namespace ui {

CRect FitRectInto(const CRect& rect, const CRect& area) {
  CRect r = rect;
  // The size is cut before the place is moved; after that the rectangle fits, and the shifts
  // cannot push it out at the opposite edge. In an area from 0 to 1920, a span of -100 to 2000 is
  // cut to -100 to 1820 and moved to 0 to 1920, while 1800 to 2200 only moves, to 1520 to 1920.
  if (r.Width() > area.Width()) r.right = r.left + area.Width();
  if (r.Height() > area.Height()) r.bottom = r.top + area.Height();
  if (r.right > area.right) r.OffsetRect(area.right - r.right, 0);
  if (r.bottom > area.bottom) r.OffsetRect(0, area.bottom - r.bottom);
  if (r.left < area.left) r.OffsetRect(area.left - r.left, 0);
  if (r.top < area.top) r.OffsetRect(0, area.top - r.top);
  return r;
}

bool ParsePlacement(const std::string& text, WINDOWPLACEMENT* placement) {
  unsigned show = 0;
  int l = 0, t = 0, r = 0, b = 0;
  char tail = 0;
  // The trailing %c catches leftovers: "1,10,20,300,400" gives 5 fields, "1,10,20,300,400x" gives
  // 6 and is refused.
  if (std::sscanf(text.c_str(), "%u,%d,%d,%d,%d%c", &show, &l, &t, &r, &b, &tail) != 5)
    return false;
  // Empty or reversed rectangles are refused, so a placement that passes has a width and height of
  // at least 1.
  if (r <= l || b <= t || show > SW_SHOWMAXIMIZED) return false;
  // A null placement makes the call a plain check of the text.
  if (placement) {
    // A stored 0 is taken as a normal window.
    placement->showCmd = show == 0 ? SW_SHOWNORMAL : show;
    placement->rcNormalPosition = CRect(l, t, r, b);
  }
  return true;
}

std::string FormatPlacement(const WINDOWPLACEMENT& p) {
  const CRect& r = p.rcNormalPosition;
  // The field order is the one ParsePlacement reads: state, left, top, right, bottom.
  return std::to_string(p.showCmd) + "," + std::to_string(r.left) + "," + std::to_string(r.top) +
         "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

bool SaveWindowPlacement(const CWnd* window, ProfileStore& store, const std::string& section,
                         const std::string& entry) {
  WINDOWPLACEMENT placement;
  if (!GetWindowPlacement(window, &placement)) return false;
  return store.WriteString(section, entry, FormatPlacement(placement));
}

bool RestoreWindowPlacement(CWnd* window, const ProfileStore& store, const std::string& section,
                            const std::string& entry) {
  const auto text = store.ReadString(section, entry);
  WINDOWPLACEMENT placement;
  // A missing or malformed entry returns before the window is touched, so it keeps the place it
  // had.
  if (!text || !ParsePlacement(*text, &placement)) return false;
  return SetWindowPlacement(window, placement) != FALSE;
}

}  // namespace ui
