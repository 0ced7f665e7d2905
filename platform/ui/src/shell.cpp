#include "ui/shell.h"

#include "placement_memory.h"
#include "toolkit_calls.h"
#include "ui/profile.h"
#include "ui/wnd.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/icon.h>
#include <wx/taskbar.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <unordered_map>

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
  RemoveIcon();
  m_impl = std::make_unique<Impl>(owner, callbackMessage, id);
  return SetIcon(icon, tip);
}

BOOL CTrayIcon::SetIcon(const wxIcon& icon, const std::string& tip) {
  if (!m_impl || !icon.IsOk()) return FALSE;
  m_icon = icon;
  return m_impl->SetIcon(wxBitmapBundle(icon), wxString::FromUTF8(tip));
}

BOOL CTrayIcon::SetTooltipText(const std::string& tip) {
  if (!m_impl || !m_icon.IsOk()) return FALSE;
  // wx sets the tip together with the icon.
  return m_impl->SetIcon(wxBitmapBundle(m_icon), wxString::FromUTF8(tip));
}

void CTrayIcon::RemoveIcon() {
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
  if (tlw->IsIconized()) tlw->Iconize(false);
  tlw->Show();
  tlw->Raise();
  tlw->SetFocus();
}

CRect GetDesktopWorkArea(const CWnd* window) {
  int index = window && window->GetWx() ? wxDisplay::GetFromWindow(window->GetWx()) : 0;
  if (index == wxNOT_FOUND) index = 0;
  const wxRect r = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
  return CRect(r.x, r.y, r.x + r.width, r.y + r.height);
}

CWnd* FindTopLevelWindow(const std::string& caption) {
  const wxString wanted = wxString::FromUTF8(caption);
  for (wxWindow* w : wxTopLevelWindows) {
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(w);
    if (tlw && tlw->GetTitle() == wanted) {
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
  const bool minimized = shown && tlw->IsIconized();
  const bool maximized = shown ? tlw->IsMaximized() : memory.maximized;
  placement->showCmd =
      minimized ? SW_SHOWMINIMIZED : (maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  // The normal rectangle is where the window is while the window manager shows it framed in its
  // normal state; else the one the kit kept for it.
  const bool normal = shown && !minimized && !maximized;
  const bool framed = ui::toolkit::IsOnScreen(tlw) && KnownFrameOf(tlw) != wxSize();
  const wxRect r = normal && (framed || !memory.normal) ? ui::detail::ShownOuterRect(tlw)
                   : memory.normal                      ? *memory.normal
                                                        : tlw->GetRect();
  placement->rcNormalPosition = CRect(r.x, r.y, r.x + r.width, r.y + r.height);
  return TRUE;
}

namespace {

// Watches a top-level window's size events until it lets go, or the window goes.
class SizeWatcher : public wxEvtHandler {
 public:
  explicit SizeWatcher(wxTopLevelWindow* window) : m_window(window) {
    m_window->Bind(wxEVT_SIZE, &SizeWatcher::OnSizeEvent, this);
    m_window->Bind(wxEVT_DESTROY, &SizeWatcher::OnDestroy, this);
  }

 protected:
  // Called at each size event, after wx has handled it.
  virtual void OnSize() = 0;
  void LetGo() {
    m_window->Unbind(wxEVT_SIZE, &SizeWatcher::OnSizeEvent, this);
    m_window->Unbind(wxEVT_DESTROY, &SizeWatcher::OnDestroy, this);
    if (wxTheApp)
      wxTheApp->ScheduleForDestruction(this);
    else
      delete this;
  }

  wxTopLevelWindow* m_window;

 private:
  void OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    OnSize();
  }
  void OnDestroy(wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() == m_window) LetGo();
  }
};

// A window restored before it is on the screen: wx sets its outer size from the inside one and
// the frame it knows, and when the window manager then frames the window with another frame, wx
// keeps the inside and moves the outer edge by the difference, so the window would come back
// larger at each opening. This puts the saved rectangle back once, when that happens, and then
// lets go; a change of the inside area (a person's resize, a maximize) lets go at once. Until
// the frame is known, the inside wx reports means nothing.
class OuterRectKeeper : public SizeWatcher {
 public:
  OuterRectKeeper(wxTopLevelWindow* window, const wxRect& wanted)
      : SizeWatcher(window), m_wanted(wanted), m_inside(window->GetClientSize()) {}

 private:
  void OnSize() override {
    if (KnownFrameOf(m_window) == wxSize()) return;
    if (m_window->GetClientSize() != m_inside) return LetGo();
    if (m_window->GetSize() == m_wanted.GetSize()) return;
    m_window->SetSize(m_wanted);
    LetGo();
  }

  wxRect m_wanted;
  wxSize m_inside;
};

// A window restored while the toolkit puts it on the screen, before wx knows its frame (when it
// shows it): a size given now would ask for an inside as large as the whole window, and a size
// given again once the frame is known can be lost while the first request is still on its way.
// So the size is given once, when the frame is known.
class SizeWhenFramed : public SizeWatcher {
 public:
  SizeWhenFramed(wxTopLevelWindow* window, const wxSize& wanted)
      : SizeWatcher(window), m_wanted(wanted) {}

 private:
  void OnSize() override {
    if (KnownFrameOf(m_window) == wxSize()) return;
    // Not from within the size event: the toolkit is laying the window out.
    wxTopLevelWindow* window = m_window;
    const wxSize wanted = m_wanted;
    m_window->CallAfter([window, wanted] { window->SetSize(wanted); });
    LetGo();
  }

  wxSize m_wanted;
};

// A window given a maximised placement as it is put on the screen, or while it is there: the window
// manager brings a window back, when it is un-maximised, to the rectangle it had as it was
// maximised, and a size asked for just before a maximise can reach the window manager after it.
// So the window is maximised once the display server reports it framed at its normal size (wx
// reports the size it asked for at once, and no size event when the server's report agrees).
void MaximizeWhenPlaced(wxTopLevelWindow* window, const wxSize& normal) {
  const bool watched = ui::toolkit::UntilConfigured(window, [window, normal] {
    if (window->IsMaximized()) return true;
    if (!ui::toolkit::IsOnScreen(window) || KnownFrameOf(window) == wxSize()) return false;
    int width = 0, height = 0;
    if (!ui::toolkit::InsideSize(window, width, height) ||
        wxSize(width, height) + KnownFrameOf(window) != normal)
      return false;
    // Not from within the report: the toolkit is laying the window out.
    window->CallAfter([window] { window->Maximize(true); });
    return true;
  });
  if (!watched) window->Maximize(true);
}

}  // namespace

BOOL SetWindowPlacement(CWnd* window, const WINDOWPLACEMENT& placement) {
  auto* tlw = window ? dynamic_cast<wxTopLevelWindow*>(window->GetWx()) : nullptr;
  if (!tlw) return FALSE;
  const CRect r = ui::FitRectInto(placement.rcNormalPosition, GetDesktopWorkArea(window));
  const wxRect wanted(r.left, r.top, r.Width(), r.Height());
  ui::detail::SetNormalRect(tlw, wanted);
  const bool mapped = ui::toolkit::IsMapped(tlw);
  // A window not on its way to the screen takes its normal rectangle and its state together: the
  // window manager keeps that rectangle for the window it maps maximised or minimised.
  if (!mapped || placement.showCmd == SW_SHOWMINIMIZED) {
    tlw->SetSize(wanted);
    if (placement.showCmd == SW_SHOWMAXIMIZED)
      tlw->Maximize(true);
    else if (placement.showCmd == SW_SHOWMINIMIZED)
      tlw->Iconize(true);
    else
      new OuterRectKeeper(tlw, wanted);  // it deletes itself
    return TRUE;
  }
  // On the screen, or on its way there: the window goes to its normal rectangle as a normal
  // window, and a maximised one is maximised from there.
  if (placement.showCmd == SW_SHOWMAXIMIZED) {
    if (ui::toolkit::IsOnScreen(tlw) && tlw->GetSize() == wanted.GetSize() &&
        tlw->GetPosition() == wanted.GetPosition())
      tlw->Maximize(true);
    else
      MaximizeWhenPlaced(tlw, wanted.GetSize());
  }
  if (KnownFrameOf(tlw) == wxSize()) {
    // The toolkit does not hand a place given now on to the window manager: given again once
    // the window is on the screen.
    tlw->Move(wanted.GetPosition());
    ui::toolkit::PlaceWhenMapped(tlw, wanted.x, wanted.y);
    new SizeWhenFramed(tlw, wanted.GetSize());  // it deletes itself
    return TRUE;
  }
  tlw->SetSize(wanted);
  // A window the toolkit is showing now: the place is given again once it is on the screen.
  ui::toolkit::PlaceWhenMapped(tlw, wanted.x, wanted.y);
  new OuterRectKeeper(tlw, wanted);  // it deletes itself
  return TRUE;
}

namespace ui {

CRect FitRectInto(const CRect& rect, const CRect& area) {
  CRect r = rect;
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
  if (std::sscanf(text.c_str(), "%u,%d,%d,%d,%d%c", &show, &l, &t, &r, &b, &tail) != 5)
    return false;
  if (r <= l || b <= t || show > SW_SHOWMAXIMIZED) return false;
  if (placement) {
    placement->showCmd = show == 0 ? SW_SHOWNORMAL : show;
    placement->rcNormalPosition = CRect(l, t, r, b);
  }
  return true;
}

std::string FormatPlacement(const WINDOWPLACEMENT& p) {
  const CRect& r = p.rcNormalPosition;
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
  if (!text || !ParsePlacement(*text, &placement)) return false;
  return SetWindowPlacement(window, placement) != FALSE;
}

}  // namespace ui
