#include "ui/wnd.h"

#include "dialog_menu_bar.h"
#include "owner_on_screen.h"
#include "window_placer.h"
#include "toolkit_calls.h"

#include "ui/controls.h"
#include "ui/ddx.h"
#include "ui/gdi.h"
#include "wnd_hook.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dateevt.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <map>
#include <memory>

namespace {

UINT MouseFlags(const wxMouseEvent& e) {
  UINT flags = 0;
  if (e.LeftIsDown()) flags |= MK_LBUTTON;
  if (e.RightIsDown()) flags |= MK_RBUTTON;
  if (e.ShiftDown()) flags |= MK_SHIFT;
  if (e.ControlDown()) flags |= MK_CONTROL;
  return flags;
}

CPoint Pos(const wxMouseEvent& e) {
  return {e.GetX(), e.GetY()};
}

wxString FromUtf8(const std::string& s) {
  return wxString::FromUTF8(s);
}

// A show of an owned top-level window that waits until its owner is on the screen: the command
// given, and whether the window is then to be brought to the front as well.
struct ShowAfterOwner {
  int command = SW_SHOW;
  bool activate = false;
};

std::map<wxWindow*, ShowAfterOwner>& ShowsAfterOwner() {
  static std::map<wxWindow*, ShowAfterOwner> waiting;
  return waiting;
}

// Shows the window as `ShowWindow` was asked to once its owner is on the screen.
void ShowWaitingWindow(wxWindow* window) {
  const auto waiting = ShowsAfterOwner().find(window);
  if (waiting == ShowsAfterOwner().end()) return;
  const ShowAfterOwner show = waiting->second;
  ShowsAfterOwner().erase(waiting);
  if (CWnd* wnd = CWnd::FromWx(window)) {
    wnd->ShowWindow(show.command);
    if (show.activate) wnd->SetForegroundWindow();
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_wx) {
    if (m_ownsWx) {
      DestroyWindow();
    } else {
      Detach();
    }
  }
  delete m_hook;
}

CWnd* CWnd::FromWx(wxWindow* window) {
  if (!window) return nullptr;
  for (wxEvtHandler* h = window->GetEventHandler(); h && h != window; h = h->GetNextHandler()) {
    if (auto* hook = dynamic_cast<CWndHook*>(h)) return hook->Owner();
  }
  return nullptr;
}

int CWnd::GetDlgCtrlID() const {
  return m_wx ? m_wx->GetId() : 0;
}

wxWindow* CWnd::CreateReplacement(wxWindow*, int, const std::string&, CRect) {
  return nullptr;
}

wxWindow* CWnd::CreateCanvasWindow(wxWindow* parent, int id, const std::string& text, CRect rect,
                                   bool focusable) {
  return reinterpret_cast<wxWindow*>(
      CreateKitCanvas(parent, id, FromUtf8(text), wxPoint(rect.left, rect.top),
                      wxSize(rect.Width(), rect.Height()), focusable));
}

bool CWnd::Attach(wxWindow* window) {
  if (!window || m_wx || FromWx(window)) return false;
  const bool topLevel = window->IsTopLevel();
  BindWindow(window, topLevel || m_paintsItself);
  return true;
}

void CWnd::BindWindow(wxWindow* window, bool paintsItself) {
  m_wx = window;
  m_paintsItself = paintsItself;
  if (!m_hook) m_hook = new CWndHook(this);
  m_hook->SetNextHandler(nullptr);
  m_hook->SetPreviousHandler(nullptr);
  window->PushEventHandler(m_hook);
  m_hWnd = ui::port::RegisterWindow(
      [this](UINT msg, WPARAM w, LPARAM l) { return WindowProc(msg, w, l); });
  if (window->IsTopLevel()) {
    ui::toolkit::WatchTips();
    ui::detail::WatchPlacement(dynamic_cast<wxTopLevelWindow*>(window));
  }

  CWndHook* hook = m_hook;
  if (paintsItself) {
    hook->Bind(wxEVT_PAINT, [this, hook](wxPaintEvent& e) {
      hook->callDefault = false;
      OnPaint();
      if (hook->callDefault) e.Skip();
    });
    hook->Bind(wxEVT_ERASE_BACKGROUND, [this, hook](wxEraseEvent& e) {
      if (e.GetEventObject() != m_wx) {
        e.Skip();
        return;
      }
      hook->callDefault = false;
      CDC dc(e.GetDC());
      if (!OnEraseBkgnd(&dc) || hook->callDefault) e.Skip();
    });
  }
  hook->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    if (e.GetEventObject() != m_wx) return;
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(m_wx);
    UINT type = tlw && tlw->IsIconized()
                    ? SIZE_MINIMIZED
                    : (tlw && tlw->IsMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED);
    wxSize client = m_wx->GetClientSize();
    OnSize(type, client.x, client.y);
  });
  hook->Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
    e.Skip();
    if (e.GetEventObject() != m_wx) return;
    OnMove(e.GetPosition().x, e.GetPosition().y);
    if (m_wx && m_wx->IsTopLevel()) {
      CRect before;
      GetWindowRect(&before);
      CRect after = before;
      OnMoving(0, &after);
      if (m_wx && after != before)
        m_wx->SetSize(after.left, after.top, after.Width(), after.Height());
    }
  });
  hook->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (e.GetEventObject() != m_wx) {
      e.Skip();
      return;
    }
    OnClose();
  });
  hook->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
    e.Skip();
    if (e.GetEventObject() == m_wx) HandleWxDestroyed();
  });
  hook->Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
    e.Skip();
    if (e.GetEventObject() == m_wx) OnShowWindow(e.IsShown(), 0);
  });
  hook->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    e.Skip();
    OnActivate(e.GetActive() ? WA_ACTIVE : WA_INACTIVE, nullptr, FALSE);
  });
  hook->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    OnSetFocus(FromWx(e.GetWindow()));
  });
  hook->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    OnKillFocus(FromWx(e.GetWindow()));
  });
  auto mouse = [this, hook](const auto& type, void (CWnd::*fn)(UINT, CPoint)) {
    hook->Bind(type, [this, hook, fn](wxMouseEvent& e) {
      hook->callDefault = true;
      (this->*fn)(MouseFlags(e), Pos(e));
      if (hook->callDefault) e.Skip();
    });
  };
  mouse(wxEVT_MOTION, &CWnd::OnMouseMove);
  mouse(wxEVT_LEFT_DOWN, &CWnd::OnLButtonDown);
  mouse(wxEVT_LEFT_UP, &CWnd::OnLButtonUp);
  mouse(wxEVT_LEFT_DCLICK, &CWnd::OnLButtonDblClk);
  mouse(wxEVT_RIGHT_DOWN, &CWnd::OnRButtonDown);
  mouse(wxEVT_RIGHT_UP, &CWnd::OnRButtonUp);
  hook->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
    e.Skip();
    OnMouseLeave();
  });
  hook->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { OnCancelMode(); });
  hook->Bind(wxEVT_KEY_DOWN, [this, hook](wxKeyEvent& e) {
    hook->callDefault = true;
    OnKeyDown(static_cast<UINT>(e.GetKeyCode()), 1, 0);
    if (hook->callDefault) e.Skip();
  });

  // Children's events arrive here as WM_COMMAND / WM_NOTIFY / WM_HSCROLL, as they would reach
  // the control's parent window.
  auto command = [this](const auto& type, UINT code) {
    m_hook->Bind(type, [this, code](wxCommandEvent& e) {
      if (e.GetEventObject() == m_wx) {
        e.Skip();
        return;
      }
      auto* source = dynamic_cast<wxWindow*>(e.GetEventObject());
      UINT id = static_cast<UINT>(e.GetId());
      // A combo box's text edits are its own notification.
      UINT thisCode = code;
      if (e.GetEventType() == wxEVT_TEXT && dynamic_cast<wxComboBox*>(source))
        thisCode = CBN_EDITCHANGE;
      CWnd* control = FromWx(source);
      LPARAM l = control ? static_cast<LPARAM>(control->GetSafeHwnd()) : 0;
      WindowProc(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(thisCode)), l);
    });
  };
  command(wxEVT_BUTTON, BN_CLICKED);
  command(wxEVT_CHECKBOX, BN_CLICKED);
  command(wxEVT_RADIOBUTTON, BN_CLICKED);
  command(wxEVT_TEXT, EN_CHANGE);
  command(wxEVT_COMBOBOX, CBN_SELCHANGE);
  command(wxEVT_CHOICE, CBN_SELCHANGE);
  command(wxEVT_LISTBOX, LBN_SELCHANGE);
  command(wxEVT_LISTBOX_DCLICK, LBN_DBLCLK);

  auto notify = [this](const auto& type, int code) {
    m_hook->Bind(type, [this, code](wxCommandEvent& e) {
      if (e.GetEventObject() == m_wx) {
        e.Skip();
        return;
      }
      auto* source = dynamic_cast<wxWindow*>(e.GetEventObject());
      CWnd* control = FromWx(source);
      NMLISTVIEW record;
      record.hdr.hwndFrom = control ? control->GetSafeHwnd() : 0;
      record.hdr.idFrom = static_cast<UINT_PTR>(e.GetId());
      record.hdr.code = code;
      if (auto* le = dynamic_cast<wxListEvent*>(&e)) {
        record.iItem = static_cast<int>(le->GetIndex());
        record.iSubItem = le->GetColumn() < 0 ? 0 : le->GetColumn();
        record.uChanged = 0x8;  // LVIF_STATE
        if (le->GetEventType() == wxEVT_LIST_ITEM_SELECTED) record.uNewState = 0x2;
        if (le->GetEventType() == wxEVT_LIST_ITEM_DESELECTED) record.uOldState = 0x2;
        if (le->GetEventType() == wxEVT_LIST_ITEM_CHECKED) {
          record.uNewState = 0x2000;
          record.uOldState = 0x1000;
        }
        if (le->GetEventType() == wxEVT_LIST_ITEM_UNCHECKED) {
          record.uNewState = 0x1000;
          record.uOldState = 0x2000;
        }
      }
      LRESULT result = 0;
      OnNotify(record.hdr.idFrom, reinterpret_cast<LPARAM>(&record), &result);
    });
  };
  notify(wxEVT_LIST_ITEM_SELECTED, LVN_ITEMCHANGED);
  notify(wxEVT_LIST_ITEM_DESELECTED, LVN_ITEMCHANGED);
  notify(wxEVT_LIST_ITEM_CHECKED, LVN_ITEMCHANGED);
  notify(wxEVT_LIST_ITEM_UNCHECKED, LVN_ITEMCHANGED);
  notify(wxEVT_LIST_ITEM_ACTIVATED, NM_DBLCLK);
  notify(wxEVT_LIST_ITEM_RIGHT_CLICK, NM_RCLICK);
  notify(wxEVT_LIST_COL_CLICK, LVN_COLUMNCLICK);
  notify(wxEVT_NOTEBOOK_PAGE_CHANGED, TCN_SELCHANGE);
  notify(wxEVT_DATE_CHANGED, DTN_DATETIMECHANGE);
  notify(wxEVT_TIME_CHANGED, DTN_DATETIMECHANGE);

  m_hook->Bind(wxEVT_SLIDER, [this](wxCommandEvent& e) {
    if (e.GetEventObject() == m_wx) {
      e.Skip();
      return;
    }
    auto* slider = dynamic_cast<wxSlider*>(e.GetEventObject());
    CWnd* control = FromWx(slider);
    CWnd* bar = control ? control : TemporaryFor(slider);
    const UINT pos = static_cast<UINT>(e.GetInt());
    if (slider && slider->HasFlag(wxSL_VERTICAL))
      OnVScroll(SB_THUMBPOSITION, pos, bar);
    else
      OnHScroll(SB_THUMBPOSITION, pos, bar);
  });
  m_hook->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) {
    if (e.GetEventObject() == m_wx) {
      e.Skip();
      return;
    }
    auto* spin = dynamic_cast<wxSpinButton*>(e.GetEventObject());
    CWnd* control = FromWx(spin);
    CWnd* bar = control ? control : TemporaryFor(spin);
    const UINT pos = static_cast<UINT>(e.GetPosition());
    if (spin && spin->HasFlag(wxSP_HORIZONTAL))
      OnHScroll(SB_THUMBPOSITION, pos, bar);
    else
      OnVScroll(SB_THUMBPOSITION, pos, bar);
  });

  PreSubclassWindow();
}

wxWindow* CWnd::Detach() {
  wxWindow* window = m_wx;
  if (!window) return nullptr;
  if (m_hook) {
    window->RemoveEventHandler(m_hook);
    delete m_hook;
    m_hook = nullptr;
  }
  UnregisterHandle();
  m_temporaries.clear();
  m_wx = nullptr;
  m_ownsWx = false;
  return window;
}

void CWnd::UnregisterHandle() {
  if (m_hWnd) ui::port::UnregisterWindow(m_hWnd);
  m_hWnd = 0;
}

void CWnd::HandleWxDestroyed() {
  if (!m_wx) return;
  OnDestroy();
  wxWindow* window = m_wx;
  if (m_hook) {
    window->RemoveEventHandler(m_hook);
    // The hook may be running this very handler: free it once the event is done. The queued
    // call owns it, so it is freed as well when the application ends before running the call
    // (a dialog-based program destroys its last windows after its event loop).
    CWndHook* hook = m_hook;
    m_hook = nullptr;
    if (wxTheApp)
      wxTheApp->CallAfter([owned = std::shared_ptr<CWndHook>(hook)]() mutable { owned.reset(); });
    else
      delete hook;
  }
  UnregisterHandle();
  m_temporaries.clear();
  ShowsAfterOwner().erase(m_wx);
  m_wx = nullptr;
  m_ownsWx = false;
}

bool CWnd::SubclassDlgItem(int id, CWnd* parent) {
  if (!parent || !parent->m_wx || m_wx) return false;
  wxWindow* existing = parent->m_wx->FindWindow(id);
  if (!existing || existing == parent->m_wx) return false;
  if (CWnd* previous = FromWx(existing)) previous->Detach();
  const wxRect r = existing->GetRect();
  std::string label = existing->GetLabel().utf8_string();
  if (wxWindow* replacement = CreateReplacement(existing->GetParent(), id, label,
                                                CRect(r.x, r.y, r.x + r.width, r.y + r.height))) {
    replacement->MoveAfterInTabOrder(existing);
    replacement->SetFont(existing->GetFont());
    replacement->Enable(existing->IsEnabled());
    replacement->Show(existing->IsShown());
    if (existing->GetToolTip()) replacement->SetToolTip(existing->GetToolTipText());
    existing->Destroy();
    BindWindow(replacement, true);
    return true;
  }
  BindWindow(existing, existing->IsTopLevel());
  return true;
}

bool CWnd::CreateCustom(CWnd* parent, int id, CRect rect, const std::string& text, bool focusable) {
  if (!parent || !parent->m_wx || m_wx) return false;
  wxWindow* window = CreateCanvasWindow(parent->m_wx, id, text, rect, focusable);
  BindWindow(window, true);
  return true;
}

BOOL CWnd::DestroyWindow() {
  if (!m_wx) return FALSE;
  wxWindow* window = m_wx;
  // A top-level window leaves the screen first, as the framework's does before its OnDestroy
  // (which may destroy the windows it owns). The toolkit deletes it only when it next idles, and
  // keeps the last shown window on the screen until then, where the window manager would hand it
  // the keyboard and the toolkit pass its controls the focus, with the window's object gone.
  if (window->IsTopLevel() && window->IsShown()) window->Hide();
  HandleWxDestroyed();
  window->Destroy();
  return TRUE;
}

// Callers cast what GetDlgItem answers to the control class they know the item is, as dialogs
// always have; the wrapper is made of that class so that the cast is sound.
namespace {
std::unique_ptr<CWnd> NewWrapperFor(wxWindow* window) {
  if (dynamic_cast<wxListBox*>(window)) return std::make_unique<CListBox>();
  if (dynamic_cast<wxChoice*>(window) || dynamic_cast<wxComboBox*>(window))
    return std::make_unique<CComboBox>();
  if (dynamic_cast<wxTextCtrl*>(window)) return std::make_unique<CEdit>();
  if (dynamic_cast<wxAnyButton*>(window) || dynamic_cast<wxCheckBox*>(window) ||
      dynamic_cast<wxRadioButton*>(window))
    return std::make_unique<CButton>();
  if (dynamic_cast<wxStaticText*>(window)) return std::make_unique<CStatic>();
  if (dynamic_cast<wxListCtrl*>(window)) return std::make_unique<CListCtrl>();
  if (dynamic_cast<wxSlider*>(window)) return std::make_unique<CSliderCtrl>();
  if (dynamic_cast<wxSpinButton*>(window)) return std::make_unique<CSpinButtonCtrl>();
  if (dynamic_cast<wxGauge*>(window)) return std::make_unique<CProgressCtrl>();
  return std::make_unique<CWnd>();
}
}  // namespace

CWnd* CWnd::TemporaryFor(wxWindow* window) const {
  if (!window) return nullptr;
  if (CWnd* attached = FromWx(window)) return attached;
  auto it = m_temporaries.find(window);
  if (it != m_temporaries.end()) return it->second.get();
  auto wrapper = NewWrapperFor(window);
  wrapper->m_wx = window;  // a light wrapper: window operations only, no events or messages
  CWnd* raw = wrapper.get();
  m_temporaries[window] = std::move(wrapper);
  return raw;
}

// ---------------------------------------------------------------------------------------------------
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd) return 0;
  return ui::port::Send(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd) return FALSE;
  return ui::port::Post(m_hWnd, message, wParam, lParam) ? TRUE : FALSE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs) {
  if (!m_hWnd) return 0;
  return ui::port::SetTimer(m_hWnd, id, elapseMs) ? id : 0;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
  if (!m_hWnd) return FALSE;
  return ui::port::KillTimer(m_hWnd, id) ? TRUE : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto it = m_messageMap.find(message); it != m_messageMap.end())
    return it->second(wParam, lParam);
  switch (message) {
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return 0;
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
      LRESULT result = 0;
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      OnNotify(header ? header->idFrom : 0, lParam, &result);
      return result;
    }
    case WM_CLOSE: OnClose(); return 0;
    default: return DefWindowProc(message, wParam, lParam);
  }
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) {
  return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (auto it = m_commandMap.find({id, code}); it != m_commandMap.end()) {
    it->second();
    return TRUE;
  }
  if (code == 0) {
    for (const auto& range : m_commandRanges) {
      if (id >= range.first && id <= range.last) {
        range.fn(id);
        return TRUE;
      }
    }
  }
  return FALSE;
}

bool CWnd::MapsCommand(UINT id) const {
  if (m_commandMap.count({id, 0}) != 0) return true;
  return std::any_of(m_commandRanges.begin(), m_commandRanges.end(),
                     [id](const CommandRange& r) { return id >= r.first && id <= r.last; });
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  auto it = m_notifyMap.find({static_cast<UINT>(header->idFrom), header->code});
  if (it == m_notifyMap.end()) return FALSE;
  LRESULT local = 0;
  it->second(header, pResult ? pResult : &local);
  return TRUE;
}

void CWnd::NotifyParentCommand(UINT code) {
  CWnd* parent = GetParent();
  if (!parent) return;
  parent->WindowProc(WM_COMMAND,
                     MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(code)),
                     static_cast<LPARAM>(m_hWnd));
}

LRESULT CWnd::NotifyParent(int code, NMHDR* record) {
  CWnd* parent = GetParent();
  if (!parent) return 0;
  NMHDR local;
  NMHDR* header = record ? record : &local;
  header->hwndFrom = m_hWnd;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  header->code = code;
  return parent->WindowProc(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnPaint() {
  if (m_hook) m_hook->callDefault = true;
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
  if (m_hook) m_hook->callDefault = true;
  return TRUE;
}
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnMove(int, int) {}
void CWnd::OnMoving(UINT, CRect*) {}
void CWnd::OnClose() {
  DestroyWindow();
}
void CWnd::OnDestroy() {}
void CWnd::OnShowWindow(BOOL, UINT) {}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {}
void CWnd::OnEnable(BOOL) {}
void CWnd::OnSetFocus(CWnd*) {}
void CWnd::OnKillFocus(CWnd*) {}
void CWnd::OnMouseMove(UINT, CPoint) {}
void CWnd::OnMouseLeave() {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnLButtonDblClk(UINT, CPoint) {}
void CWnd::OnRButtonDown(UINT, CPoint) {}
void CWnd::OnRButtonUp(UINT, CPoint) {}
void CWnd::OnKeyDown(UINT, UINT, UINT) {}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const DataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// ---------------------------------------------------------------------------------------------------
CWnd* CWnd::GetParent() const {
  if (!m_wx) return nullptr;
  for (wxWindow* p = m_wx->GetParent(); p; p = p->GetParent()) {
    if (CWnd* owner = FromWx(p)) return owner;
  }
  return nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const {
  if (!m_wx) return nullptr;
  wxWindow* child = m_wx->FindWindow(id);
  if (!child || child == m_wx) return nullptr;
  return TemporaryFor(child);
}

void CWnd::SetWindowText(const std::string& text) {
  if (!m_wx) return;
  const wxString label = FromUtf8(text);
  if (auto* edit = dynamic_cast<wxTextCtrl*>(m_wx)) {
    edit->SetValue(label);
  } else if (auto* combo = dynamic_cast<wxComboBox*>(m_wx)) {
    combo->SetValue(label);
  } else if (auto* choice = dynamic_cast<wxChoice*>(m_wx)) {
    // A drop-down list shows only its items: the text selects the item that has it.
    choice->SetSelection(choice->FindString(label));
  } else if (auto* st = dynamic_cast<wxStaticText*>(m_wx)) {
    const int width = st->GetSize().x;
    st->SetLabel(label);
    st->SetSize(width, -1);
    st->Wrap(width);
  } else {
    m_wx->SetLabel(label);
    m_wx->Refresh();
  }
}

std::string CWnd::GetWindowText() const {
  if (!m_wx) return {};
  if (auto* edit = dynamic_cast<wxTextCtrl*>(m_wx)) return edit->GetValue().utf8_string();
  if (auto* combo = dynamic_cast<wxComboBox*>(m_wx)) return combo->GetValue().utf8_string();
  if (auto* choice = dynamic_cast<wxChoice*>(m_wx))
    return choice->GetStringSelection().utf8_string();
  if (m_wx->IsTopLevel()) return static_cast<wxTopLevelWindow*>(m_wx)->GetTitle().utf8_string();
  return m_wx->GetLabel().utf8_string();
}

int CWnd::GetWindowTextLength() const {
  return static_cast<int>(wxString::FromUTF8(GetWindowText()).length());
}

void CWnd::SetDlgItemText(int id, const std::string& text) {
  if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

std::string CWnd::GetDlgItemText(int id) const {
  CWnd* item = GetDlgItem(id);
  return item ? item->GetWindowText() : std::string();
}

void CWnd::SetDlgItemInt(int id, int value, BOOL bSigned) {
  SetDlgItemText(id,
                 bSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value)));
}

int CWnd::GetDlgItemInt(int id, BOOL* pTranslated, BOOL bSigned) const {
  long long value = 0;
  const bool ok = ui::ParseInteger(GetDlgItemText(id), bSigned != FALSE, &value);
  if (pTranslated) *pTranslated = ok ? TRUE : FALSE;
  return ok ? static_cast<int>(value) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
  if (!m_wx) return;
  wxWindow* child = m_wx->FindWindow(id);
  if (auto* box = dynamic_cast<wxCheckBox*>(child)) {
    box->Set3StateValue(check == 2 ? wxCHK_UNDETERMINED
                                   : (check ? wxCHK_CHECKED : wxCHK_UNCHECKED));
  } else if (auto* radio = dynamic_cast<wxRadioButton*>(child)) {
    radio->SetValue(check != 0);
  }
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  if (!m_wx) return 0;
  wxWindow* child = m_wx->FindWindow(id);
  if (auto* box = dynamic_cast<wxCheckBox*>(child)) {
    auto v = box->Is3State() ? box->Get3StateValue()
                             : (box->GetValue() ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    return v == wxCHK_UNDETERMINED ? 2 : (v == wxCHK_CHECKED ? 1 : 0);
  }
  if (auto* radio = dynamic_cast<wxRadioButton*>(child)) return radio->GetValue() ? 1 : 0;
  return 0;
}

namespace {
// The control that had the focus in each disabled top-level window.
std::map<wxWindow*, wxWeakRef<wxWindow>>& FocusBeforeDisabling() {
  static std::map<wxWindow*, wxWeakRef<wxWindow>> focus;
  return focus;
}
}  // namespace

BOOL CWnd::EnableWindow(BOOL bEnable) {
  if (!m_wx) return FALSE;
  const BOOL wasDisabled = m_wx->IsEnabled() ? FALSE : TRUE;
  if ((bEnable != FALSE) != m_wx->IsEnabled()) {
    // The toolkit takes the focus from a control of a window it disables and gives it to none
    // when the window is enabled again, so the window's keys went nowhere until the next click
    // (an operation's progress window disables its frame while it works). The control that had
    // the focus gets it back once the window is enabled and still active.
    auto* top = dynamic_cast<wxTopLevelWindow*>(m_wx);
    if (top && !bEnable) {
      wxWindow* focus = wxWindow::FindFocus();
      if (focus && wxGetTopLevelParent(focus) == top) FocusBeforeDisabling()[top] = focus;
    }
    m_wx->Enable(bEnable != FALSE);
    if (top && bEnable) {
      const auto it = FocusBeforeDisabling().find(top);
      if (it != FocusBeforeDisabling().end()) {
        wxWindow* focus = it->second.get();
        FocusBeforeDisabling().erase(it);
        if (focus && !wxWindow::FindFocus() && top->IsActive() && focus->IsShownOnScreen())
          focus->SetFocus();
      }
    }
    OnEnable(bEnable);
  }
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  return m_wx && m_wx->IsEnabled();
}

BOOL CWnd::ShowWindow(int nCmdShow) {
  if (!m_wx) return FALSE;
  const BOOL wasVisible = m_wx->IsShown();
  auto* tlw = dynamic_cast<wxTopLevelWindow*>(m_wx);
  if (tlw && nCmdShow != SW_HIDE) {
    // A window manager keeps an owned window above its owner only when it knew the owner as it
    // put the owned window on the screen; otherwise the owner, coming later, stays above it for
    // good. So an owned window waits for an owner that is not on the screen yet.
    if (const auto waiting = ShowsAfterOwner().find(tlw); waiting != ShowsAfterOwner().end()) {
      waiting->second.command = nCmdShow;
      return wasVisible;
    }
    if (wxWindow* owner = ui::detail::OwnerNotOnScreenYet(tlw)) {
      ShowsAfterOwner()[tlw] = {nCmdShow, false};
      const bool waits = ui::toolkit::WhenMapped(owner, [window = wxWeakRef<wxWindow>(tlw)] {
        if (window) ShowWaitingWindow(window.get());
      });
      if (waits) return wasVisible;
      ShowsAfterOwner().erase(tlw);
    }
  }
  if (nCmdShow == SW_HIDE) ShowsAfterOwner().erase(m_wx);
  switch (nCmdShow) {
    case SW_HIDE: m_wx->Hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      if (tlw) tlw->Iconize(true);
      m_wx->Show();
      break;
    case SW_SHOWMAXIMIZED:
      if (tlw) tlw->Maximize(true);
      m_wx->Show();
      break;
    case SW_RESTORE:
      if (tlw) {
        tlw->Iconize(false);
        tlw->Maximize(false);
      }
      m_wx->Show();
      break;
    case SW_SHOWNOACTIVATE:
      // The window manager is asked not to focus the window when it maps it: the keys stay with
      // the window a person is using.
      if (tlw) {
        if (!tlw->IsShown()) tlw->ShowWithoutActivating();
      } else {
        m_wx->Show();
      }
      break;
    default: m_wx->Show(); break;
  }
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  // A window whose show waits for its owner counts as shown, as it will be in a moment.
  return m_wx && (m_wx->IsShownOnScreen() || ShowsAfterOwner().count(m_wx) != 0);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL bRepaint) {
  if (!m_wx) return;
  if (!m_wx->IsTopLevel()) {
    // Counted from the parent's client area (below a dialog's menu bar).
    const wxPoint origin = ui::ClientOriginOf(m_wx->GetParent());
    x += origin.x;
    y += origin.y;
  }
  // A layout that works out a negative size (a window smaller than its margins) gives none: the
  // toolkit would take -1 as "its natural size" and refuse anything below with a critical report.
  m_wx->SetSize(x, y, std::max(width, 0), std::max(height, 0), wxSIZE_ALLOW_MINUS_ONE);
  if (bRepaint) m_wx->Refresh();
}

void CWnd::MoveWindow(const CRect& r, BOOL bRepaint) {
  MoveWindow(r.left, r.top, r.Width(), r.Height(), bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
  if (!m_wx) return FALSE;
  wxRect r = m_wx->GetRect();
  if (!(flags & SWP_NOMOVE)) {
    const wxPoint origin =
        m_wx->IsTopLevel() ? wxPoint(0, 0) : ui::ClientOriginOf(m_wx->GetParent());
    r.x = x + origin.x;
    r.y = y + origin.y;
  }
  if (!(flags & SWP_NOSIZE)) {
    r.width = std::max(cx, 0);
    r.height = std::max(cy, 0);
  }
  m_wx->SetSize(r, wxSIZE_ALLOW_MINUS_ONE);
  if (flags & SWP_SHOWWINDOW) m_wx->Show();
  if (flags & SWP_HIDEWINDOW) m_wx->Hide();
  return TRUE;
}

namespace {

// Whether the toolkit can say where the shown window is on the screen: its top-level window is on
// the screen too. wx counts a top-level window shown from its Show on, while the toolkit puts off
// its first show until the window manager has told the size of its frame (a window laid out
// meanwhile, as the frame is built, asks for places on the screen).
bool OnTheScreen(const wxWindow* window) {
  if (!window->IsShownOnScreen()) return false;
  wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
  return top && ui::toolkit::IsMapped(top);
}

// Where the window's client area starts on the screen. A window whose top-level window is not on
// the screen yet has no place there for the toolkit (it complains on standard error and answers
// nothing): its place is then the one it will be shown at, from the positions kept.
wxPoint ClientOriginOnScreen(const wxWindow* window) {
  if (OnTheScreen(window)) return window->ClientToScreen(wxPoint(0, 0));
  if (window->IsTopLevel()) return window->GetPosition() + window->GetClientAreaOrigin();
  const wxWindow* parent = window->GetParent();
  const wxPoint parentOrigin = parent ? ClientOriginOnScreen(parent) : wxPoint();
  return parentOrigin + window->GetPosition() + window->GetClientAreaOrigin();
}

wxRect ScreenRectOf(const wxWindow* window) {
  if (OnTheScreen(window)) return window->GetScreenRect();
  if (window->IsTopLevel()) return window->GetRect();
  return wxRect(ClientOriginOnScreen(window) - window->GetClientAreaOrigin(), window->GetSize());
}

}  // namespace

void CWnd::GetWindowRect(CRect* rect) const {
  if (!rect) return;
  if (!m_wx) {
    *rect = {};
    return;
  }
  const wxRect r = ScreenRectOf(m_wx);
  *rect = CRect(r.x, r.y, r.x + r.width, r.y + r.height);
}

void CWnd::GetClientRect(CRect* rect) const {
  if (!rect) return;
  if (!m_wx) {
    *rect = {};
    return;
  }
  wxSize s = m_wx->GetClientSize();
  *rect = CRect(0, 0, s.x, s.y);
}

void CWnd::ScreenToClient(CPoint* p) const {
  if (!m_wx || !p) return;
  wxPoint q = wxPoint(p->x, p->y) - ClientOriginOnScreen(m_wx) - ui::ClientOriginOf(m_wx);
  *p = {q.x, q.y};
}

void CWnd::ScreenToClient(CRect* r) const {
  if (!r) return;
  CPoint a = r->TopLeft(), b = r->BottomRight();
  ScreenToClient(&a);
  ScreenToClient(&b);
  *r = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::ClientToScreen(CPoint* p) const {
  if (!m_wx || !p) return;
  wxPoint q = ClientOriginOnScreen(m_wx) + wxPoint(p->x, p->y) + ui::ClientOriginOf(m_wx);
  *p = {q.x, q.y};
}

void CWnd::ClientToScreen(CRect* r) const {
  if (!r) return;
  CPoint a = r->TopLeft(), b = r->BottomRight();
  ClientToScreen(&a);
  ClientToScreen(&b);
  *r = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::Invalidate(BOOL bErase) {
  if (m_wx) m_wx->Refresh(bErase != FALSE);
}

void CWnd::InvalidateRect(const CRect* rect, BOOL bErase) {
  if (!m_wx) return;
  if (!rect) {
    m_wx->Refresh(bErase != FALSE);
    return;
  }
  wxRect r(rect->left, rect->top, rect->Width(), rect->Height());
  m_wx->Refresh(bErase != FALSE, &r);
}

void CWnd::UpdateWindow() {
  if (m_wx) m_wx->Update();
}

void CWnd::RedrawWindow() {
  if (!m_wx) return;
  m_wx->Refresh();
  m_wx->Update();
}

CWnd* CWnd::SetFocus() {
  CWnd* old = GetFocus();
  if (m_wx) m_wx->SetFocus();
  return old;
}

CWnd* CWnd::GetFocus() {
  return FromWx(wxWindow::FindFocus());
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  if (!m_wx) return;
  if (alternateOwner && alternateOwner->m_wx) {
    wxRect owner = ScreenRectOf(alternateOwner->m_wx);
    wxSize me = m_wx->GetSize();
    m_wx->Move(owner.x + (owner.width - me.x) / 2, owner.y + (owner.height - me.y) / 2);
  } else {
    m_wx->CentreOnParent();
  }
}

void CWnd::BringWindowToTop() {
  // GTK raises by presenting the window, which would show a hidden one.
  if (m_wx && m_wx->IsShown()) m_wx->Raise();
}

void CWnd::SetForegroundWindow() {
  if (!m_wx) return;
  if (const auto waiting = ShowsAfterOwner().find(m_wx); waiting != ShowsAfterOwner().end()) {
    waiting->second.activate = true;  // once it is shown, after its owner
    return;
  }
  if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(m_wx); tlw && tlw->IsShown()) {
    // Raising alone restacks the window without making it active, and the window manager may
    // keep it under the window the person last used: activation goes through the window manager.
    if (!ui::toolkit::Activate(tlw)) {
      tlw->Raise();
      AskForAttention();
    }
  }
  m_wx->SetFocus();
}

void CWnd::AskForAttention() {
  auto* tlw = dynamic_cast<wxTopLevelWindow*>(m_wx);
  if (!tlw || !tlw->IsShown()) return;
  if (!wxEventLoopBase::GetActive()) {
    // The toolkit lets its pending events through first, which takes a running event loop (a
    // main window shown before its loop starts): asked once the loop runs.
    tlw->CallAfter([tlw] {
      if (CWnd* wnd = CWnd::FromWx(tlw)) wnd->AskForAttention();
    });
    return;
  }
  // Until the window is activated: the toolkit takes a shorter mark back by a timer that it does
  // not stop when the window goes, and which then complains about the destroyed window.
  tlw->RequestUserAttention(wxUSER_ATTENTION_ERROR);
}

BOOL CWnd::IsIconic() const {
  auto* tlw = dynamic_cast<wxTopLevelWindow*>(m_wx);
  return tlw && tlw->IsIconized();
}

void CWnd::SetFont(const wxFont& font, BOOL bRedraw) {
  if (!m_wx) return;
  m_wx->SetFont(font);
  if (bRedraw) m_wx->Refresh();
}

wxFont CWnd::GetFont() const {
  return m_wx ? m_wx->GetFont() : wxFont();
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL bPrevious) const {
  if (!m_wx) return nullptr;
  // Children in tab order; the control itself may no longer take the focus (just disabled).
  std::vector<wxWindow*> children(m_wx->GetChildren().begin(), m_wx->GetChildren().end());
  if (children.empty()) return nullptr;
  const auto n = static_cast<std::ptrdiff_t>(children.size());
  auto it = std::find(children.begin(), children.end(), control ? control->m_wx : nullptr);
  std::ptrdiff_t start = it == children.end() ? (bPrevious ? 0 : n - 1) : it - children.begin();
  for (std::ptrdiff_t step = 1; step <= n; ++step) {
    const std::ptrdiff_t i = ((start + (bPrevious ? -step : step)) % n + n) % n;
    wxWindow* child = children[static_cast<size_t>(i)];
    if (child->IsShown() && child->IsEnabled() && child->CanAcceptFocus())
      return TemporaryFor(child);
  }
  return nullptr;
}

void CWnd::SetCapture() {
  if (m_wx && !m_wx->HasCapture()) m_wx->CaptureMouse();
}

void CWnd::ReleaseCapture() {
  if (wxWindow* w = wxWindow::GetCapture()) w->ReleaseMouse();
}
