#include "ui/shell.h"

#include "hidden_placement.h"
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

namespace {

// The size of the window manager's frame as wx knows it; none until the window manager has told
// it for this window. wx starts each window with the frame of the last window of its kind, but
// once such a window is hidden, the window manager reports no frame for it and wx takes that for
// its kind: every later window of that kind starts without one.
wxSize KnownFrameOf(const wxTopLevelWindow* window) {
  const auto& frame = window->m_decorSize;
  return wxSize(frame.left + frame.right, frame.top + frame.bottom);
}

}  // namespace

namespace ui::detail {

wxRect ShownOuterRect(wxTopLevelWindow* window) {
  wxRect r = window->GetScreenRect();
  // wx keeps the place of the window manager's last report, less the frame it knew then, and
  // that report can come before the frame is known: the place is asked of the display server.
  const wxSize frame = KnownFrameOf(window);
  int x = 0, y = 0;
  if (frame != wxSize() && ui::toolkit::IsMapped(window) && ui::toolkit::InsideOrigin(window, x, y))
    r.SetPosition(wxPoint(x - window->m_decorSize.left, y - window->m_decorSize.top));
  return r;
}

namespace {
std::unordered_map<const wxTopLevelWindow*, wxRect>& ShownRects() {
  static std::unordered_map<const wxTopLevelWindow*, wxRect> rects;
  return rects;
}
}  // namespace

void RememberShownRect(wxTopLevelWindow* window) {
  if (!window || !window->IsShown() || window->IsMaximized() || window->IsIconized()) return;
  auto& rects = ShownRects();
  if (!rects.count(window)) {
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
      event.Skip();
      if (event.GetEventObject() == window) ShownRects().erase(window);
    });
  }
  rects[window] = ShownOuterRect(window);
}

std::optional<wxRect> ShownRectOf(const wxTopLevelWindow* window) {
  if (!window || window->IsShown()) return std::nullopt;
  const auto& rects = ShownRects();
  const auto found = rects.find(window);
  if (found == rects.end()) return std::nullopt;
  return found->second;
}

}  // namespace ui::detail

BOOL GetWindowPlacement(const CWnd* window, WINDOWPLACEMENT* placement) {
  auto* tlw = window ? dynamic_cast<wxTopLevelWindow*>(window->GetWx()) : nullptr;
  if (!tlw || !placement) return FALSE;
  placement->showCmd = tlw->IsIconized() ? SW_SHOWMINIMIZED
                                         : (tlw->IsMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  const std::optional<wxRect> hidden = ui::detail::ShownRectOf(tlw);
  const wxRect r = hidden                                    ? *hidden
                   : tlw->IsMaximized() || tlw->IsIconized() ? tlw->GetRect()
                                                             : ui::detail::ShownOuterRect(tlw);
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

}  // namespace

BOOL SetWindowPlacement(CWnd* window, const WINDOWPLACEMENT& placement) {
  auto* tlw = window ? dynamic_cast<wxTopLevelWindow*>(window->GetWx()) : nullptr;
  if (!tlw) return FALSE;
  const CRect r = ui::FitRectInto(placement.rcNormalPosition, GetDesktopWorkArea(window));
  const wxRect wanted(r.left, r.top, r.Width(), r.Height());
  const bool normal =
      placement.showCmd != SW_SHOWMAXIMIZED && placement.showCmd != SW_SHOWMINIMIZED;
  if (normal && KnownFrameOf(tlw) == wxSize() && ui::toolkit::IsMapped(tlw)) {
    // The toolkit does not hand a place given now on to the window manager: given again once
    // the window is on the screen.
    tlw->Move(wanted.GetPosition());
    ui::toolkit::PlaceWhenMapped(tlw, wanted.x, wanted.y);
    new SizeWhenFramed(tlw, wanted.GetSize());  // it deletes itself
    return TRUE;
  }
  tlw->SetSize(wanted);
  // A window the toolkit is showing now: the place is given again once it is on the screen.
  if (normal && ui::toolkit::IsMapped(tlw)) ui::toolkit::PlaceWhenMapped(tlw, wanted.x, wanted.y);
  if (normal) new OuterRectKeeper(tlw, wanted);  // it deletes itself
  if (placement.showCmd == SW_SHOWMAXIMIZED)
    tlw->Maximize(true);
  else if (placement.showCmd == SW_SHOWMINIMIZED)
    tlw->Iconize(true);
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
