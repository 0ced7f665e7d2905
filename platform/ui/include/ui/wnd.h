// CWnd: the base of every window of the kit. A CWnd wraps one wxWindow, owns a window id (HWND) of
// the platform's message layer, and dispatches numeric messages, timers, commands and the usual
// window events to virtual handlers and to its message map.
#pragma once

#include "ui/message_port.h"
#include "ui/types.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class wxWindow;
class wxFont;
class CDC;
class CWndHook;
class CDataExchange;

// Scroll codes of OnHScroll / OnVScroll.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_ENDSCROLL = 8;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;  // a top-level window shows without taking the focus
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Mouse key state flags passed to the mouse handlers.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

// OnSize types.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// OnActivate states.
constexpr UINT WA_INACTIVE = 0;
constexpr UINT WA_ACTIVE = 1;

// A notification record of a control (list views, tabs, pickers, spin and slider controls).
struct NMHDR {
  HWND hwndFrom = 0;
  UINT_PTR idFrom = 0;
  int code = 0;
};
// Extra fields of a list view's notification.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
};
// Extra fields of an up-down control's notification: the position and the proposed change.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos = 0;
  int iDelta = 0;
};

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // --- identity -------------------------------------------------------------------------------
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  wxWindow* GetWx() const { return m_wx; }
  // The CWnd attached to a wx window (null when none is).
  static CWnd* FromWx(wxWindow* window);
  int GetDlgCtrlID() const;

  // --- attaching to wx windows ------------------------------------------------------------------
  // Takes over an existing wx window: registers a window id and routes its events here.
  bool Attach(wxWindow* window);
  // Releases the wx window without destroying it.
  wxWindow* Detach();
  // Takes over the control with this id in the parent (data exchange's DDX_Control does this).
  // A control class that draws itself replaces the native control by its own window here.
  bool SubclassDlgItem(int id, CWnd* parent);
  // Called once a control has been taken over (MFC's PreSubclassWindow).
  virtual void PreSubclassWindow() {}
  // A class that paints itself returns its own window to stand in for the native control
  // (same parent, id, label, position and size); null keeps the native control.
  virtual wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                                      CRect rect);
  // Creates a plain child window that paints itself, for custom controls.
  bool CreateCustom(CWnd* parent, int id, CRect rect, const std::string& text = {},
                    bool focusable = false);
  // The plain self-painting window CreateCustom and CreateReplacement use.
  static wxWindow* CreateCanvasWindow(wxWindow* parent, int id, const std::string& text, CRect rect,
                                      bool focusable);
  virtual BOOL DestroyWindow();

  // --- messages and timers ----------------------------------------------------------------------
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
  BOOL KillTimer(UINT_PTR id);
  // Every message reaching the window goes through here: the message map first, then the
  // built-in handlers (WM_TIMER, WM_COMMAND, WM_NOTIFY, WM_CLOSE ...), then DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // --- message map
  // -------------------------------------------------------------------------------- ON_MESSAGE: a
  // numeric message to a handler LRESULT Fn(WPARAM, LPARAM).
  template <class T>
  void MapMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    T* self = static_cast<T*>(this);
    m_messageMap[message] = [self, fn](WPARAM w, LPARAM l) { return (self->*fn)(w, l); };
  }
  // ON_COMMAND / ON_BN_CLICKED: a command id (any notification code 0) to void Fn().
  template <class T>
  void MapCommand(UINT id, void (T::*fn)()) {
    MapNotifyCode(id, 0, fn);
  }
  // ON_COMMAND_RANGE: ids first..last to void Fn(UINT id).
  template <class T>
  void MapCommandRange(UINT first, UINT last, void (T::*fn)(UINT)) {
    T* self = static_cast<T*>(this);
    m_commandRanges.push_back({first, last, [self, fn](UINT id) { (self->*fn)(id); }});
  }
  // ON_EN_CHANGE, ON_CBN_SELCHANGE ...: a control's notification code to void Fn().
  template <class T>
  void MapNotifyCode(UINT id, UINT code, void (T::*fn)()) {
    T* self = static_cast<T*>(this);
    m_commandMap[{id, code}] = [self, fn]() { (self->*fn)(); };
  }
  // Whether the message map has a command handler (MapCommand, MapCommandRange) for the id.
  bool MapsCommand(UINT id) const;
  // ON_NOTIFY: a WM_NOTIFY code from control id to void Fn(NMHDR*, LRESULT*).
  template <class T>
  void MapNotify(int code, UINT id, void (T::*fn)(NMHDR*, LRESULT*)) {
    T* self = static_cast<T*>(this);
    m_notifyMap[{id, code}] = [self, fn](NMHDR* h, LRESULT* r) { (self->*fn)(h, r); };
  }

  // --- handlers
  // ------------------------------------------------------------------------------------
  virtual void OnTimer(UINT_PTR nIDEvent);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* pDC);
  virtual void OnSize(UINT nType, int cx, int cy);
  virtual void OnMove(int x, int y);
  // A move of a top-level window, with the new window rectangle (edge 0); may change the rectangle.
  virtual void OnMoving(UINT fwSide, CRect* pRect);
  virtual void OnClose();
  virtual void OnDestroy();
  virtual void OnShowWindow(BOOL bShow, UINT nStatus);
  virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  virtual void OnEnable(BOOL bEnable);
  virtual void OnSetFocus(CWnd* pOldWnd);
  virtual void OnKillFocus(CWnd* pNewWnd);
  virtual void OnMouseMove(UINT nFlags, CPoint point);
  virtual void OnMouseLeave();
  virtual void OnLButtonDown(UINT nFlags, CPoint point);
  virtual void OnLButtonUp(UINT nFlags, CPoint point);
  virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnRButtonDown(UINT nFlags, CPoint point);
  virtual void OnRButtonUp(UINT nFlags, CPoint point);
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnCancelMode() {}
  // Sliders and spin controls report here (nSBCode SB_THUMBPOSITION / SB_THUMBTRACK /
  // SB_ENDSCROLL).
  virtual void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
  virtual void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);

  // --- dialog data exchange
  // ------------------------------------------------------------------------ Moves data between the
  // controls and the members (bSaveAndValidate: controls to members). A failed validation has
  // already shown its message and put the focus on the control.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(class CDataExchange* pDX);

  // --- window operations
  // -----------------------------------------------------------------------------
  CWnd* GetParent() const;
  CWnd* GetDlgItem(int id) const;
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  void GetWindowText(std::string& text) const { text = GetWindowText(); }
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, const std::string& text);
  std::string GetDlgItemText(int id) const;
  void SetDlgItemInt(int id, int value, BOOL bSigned = TRUE);
  int GetDlgItemInt(int id, BOOL* pTranslated = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL IsWindow() const { return m_wx != nullptr; }
  void MoveWindow(int x, int y, int width, int height, BOOL bRepaint = TRUE);
  void MoveWindow(const CRect& rect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT flags);
  // Window rectangle in screen coordinates; client rectangle from (0, 0).
  void GetWindowRect(CRect* rect) const;
  void GetClientRect(CRect* rect) const;
  void ScreenToClient(CPoint* point) const;
  void ScreenToClient(CRect* rect) const;
  void ClientToScreen(CPoint* point) const;
  void ClientToScreen(CRect* rect) const;
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(const CRect* rect, BOOL bErase = TRUE);
  void UpdateWindow();
  void RedrawWindow();
  CWnd* SetFocus();
  static CWnd* GetFocus();
  void CenterWindow(CWnd* alternateOwner = nullptr);
  void BringWindowToTop();
  void SetForegroundWindow();
  // Asks for the person's attention without taking the keyboard: the desktop marks the shown
  // top-level window (its task bar entry flashes) until the person makes it the active one.
  void AskForAttention();
  BOOL IsIconic() const;
  void SetFont(const wxFont& font, BOOL bRedraw = TRUE);
  wxFont GetFont() const;
  CWnd* GetNextDlgTabItem(CWnd* control, BOOL bPrevious = FALSE) const;
  // A message box owned by this window; an empty caption gives the program's box caption.
  int MessageBox(const std::string& text, const std::string& caption = {}, UINT type = 0);
  void SetCapture();
  static void ReleaseCapture();

 protected:
  // Sends the parent a WM_COMMAND with this control's id and the notification code.
  void NotifyParentCommand(UINT code);
  // Sends the parent a WM_NOTIFY with this control's id and the record (its hdr filled here).
  LRESULT NotifyParent(int code, NMHDR* record = nullptr);
  // Whether this window paints itself (custom windows and top-level windows do; native controls
  // keep their own painting).
  bool PaintsItself() const { return m_paintsItself; }

  // Routes the window's events here and gives it a window id.
  void BindWindow(wxWindow* window, bool paintsItself);
  // The window is going: OnDestroy, then the window id and the event routing go.
  void HandleWxDestroyed();

  HWND m_hWnd = 0;
  wxWindow* m_wx = nullptr;
  bool m_paintsItself = false;
  // The kit created the window for this object and destroys it with the object.
  bool m_ownsWx = false;

 private:
  friend class CWndHook;
  struct CommandKey {
    UINT id;
    UINT code;
    bool operator<(const CommandKey& o) const { return id != o.id ? id < o.id : code < o.code; }
  };
  struct NotifyKey {
    UINT id;
    int code;
    bool operator<(const NotifyKey& o) const { return id != o.id ? id < o.id : code < o.code; }
  };
  struct CommandRange {
    UINT first;
    UINT last;
    std::function<void(UINT)> fn;
  };

  void UnregisterHandle();
  CWnd* TemporaryFor(wxWindow* window) const;

  CWndHook* m_hook = nullptr;
  std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messageMap;
  std::map<CommandKey, std::function<void()>> m_commandMap;
  std::map<NotifyKey, std::function<void(NMHDR*, LRESULT*)>> m_notifyMap;
  std::vector<CommandRange> m_commandRanges;
  mutable std::map<wxWindow*, std::unique_ptr<CWnd>> m_temporaries;
};
