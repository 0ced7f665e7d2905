// Frames of document programs: a main frame with a menu bar, tool bars and panels docked by the
// advanced user-interface manager, a status bar with panes, an accelerator table and command
// routing (view, document, frame); and the multi-document frame whose document windows are pages
// of a tabbed client area that can be split side by side or one above the other.
#pragma once

#include "ui/wnd.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class wxAuiManager;
class wxAuiNotebook;
class wxMenuBar;
class wxStatusBar;
class wxUpdateUIEvent;
class CDocument;
class CView;
class CMDIChildWnd;
class CDocTemplate;

// Standard command ids of document programs.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_WINDOW_NEW = 57648;
constexpr UINT ID_WINDOW_ARRANGE = 57649;
constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_TILE_HORZ = 57651;
constexpr UINT ID_WINDOW_TILE_VERT = 57652;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// Accelerator entries as the resource tables write them.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

// Virtual-key codes used by accelerator tables.
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F10 = 0x79;
constexpr WORD VK_F24 = 0x87;
constexpr WORD VK_OEM_PLUS = 0xBB;
constexpr WORD VK_OEM_MINUS = 0xBD;
constexpr WORD VK_OEM_4 = 0xDB;  // [
constexpr WORD VK_OEM_5 = 0xDC;  // backslash
constexpr WORD VK_OEM_6 = 0xDD;  // ]

namespace ui {
// The toolkit's key code for a virtual-key code (letters and digits are their characters); 0 for
// a code without one.
int WxKeyFromVirtualKey(WORD vk);
// The toolkit's modifier flags for an accelerator's FSHIFT / FCONTROL / FALT bits.
int WxModifiersFromAccel(BYTE fVirt);
// The names of the panes a saved layout (the docking manager's perspective text) describes.
std::vector<std::string> PaneNamesOfLayout(const std::string& layout);
// Command ids run from 0x8000 up, toolkit item ids stay below it: commands become item ids of
// menus, tools and accelerators by dropping that bit, and come back by setting it.
inline int WxIdFromCommand(UINT command) {
  return command >= 0x8000 ? static_cast<int>(command - 0x8000) : static_cast<int>(command);
}
inline UINT CommandFromWxId(int id) {
  return id >= 0 && id < 0x8000 ? static_cast<UINT>(id) + 0x8000 : static_cast<UINT>(id);
}
// Runs fn from the event loop once it runs again (at once without one).
void RunLater(std::function<void()> fn);
}  // namespace ui

// How a command goes along a chain of handlers: carried out by the first that has a handler, or
// only asked whether one would take it (nothing runs). Menus ask so to grey the items of
// commands that nothing handles: asking the same chain that carries the command out, the two
// cannot disagree.
enum class CmdRoute { Run, Probe };

// Command-UI of one command: handlers enable, check or relabel it.
class CCmdUI {
 public:
  explicit CCmdUI(UINT id) : m_nID(id) {}
  void Enable(BOOL on = TRUE) {
    m_enabled = on != FALSE;
    m_enableSet = true;
  }
  void SetCheck(int check = 1) {
    m_checked = check;
    m_checkSet = true;
  }
  void SetText(const std::string& text) {
    m_text = text;
    m_textSet = true;
  }

  UINT m_nID;
  bool m_enabled = true;
  bool m_enableSet = false;
  int m_checked = 0;
  bool m_checkSet = false;
  std::string m_text;
  bool m_textSet = false;
};

// Command and command-UI handlers of documents, views and frames (the framework's command
// target): MapCmd(id, &C::OnX), MapUpdateCmdUI(id, &C::OnUpdateX).
class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;

  // True when a handler took the command (with CmdRoute::Probe: would take it; nothing runs) or
  // its command-UI. An override that handles commands of its own answers the probe for them too.
  virtual BOOL OnCmdMsg(UINT id, CmdRoute route = CmdRoute::Run);
  virtual BOOL OnUpdateCmdMsg(CCmdUI* ui);

  template <class T>
  void MapCmd(UINT id, void (T::*fn)()) {
    T* self = static_cast<T*>(this);
    m_cmds[id] = [self, fn] { (self->*fn)(); };
  }
  template <class T>
  void MapUpdateCmdUI(UINT id, void (T::*fn)(CCmdUI*)) {
    T* self = static_cast<T*>(this);
    m_updates[id] = [self, fn](CCmdUI* ui) { (self->*fn)(ui); };
  }
  void MapCmdFn(UINT id, std::function<void()> fn) { m_cmds[id] = std::move(fn); }
  void MapUpdateFn(UINT id, std::function<void(CCmdUI*)> fn) { m_updates[id] = std::move(fn); }

 private:
  std::map<UINT, std::function<void()>> m_cmds;
  std::map<UINT, std::function<void(CCmdUI*)>> m_updates;
};

class CFrameWnd : public CWnd, public CCmdTarget {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Creates the top-level window with the caption and the size (placed by the system), then runs
  // OnCreate; FALSE (and no window) when OnCreate answers -1. The caption is the frame's title,
  // which a multi-document frame shows before the active document's.
  BOOL CreateFrame(const std::string& title, CSize size);
  const std::string& GetTitle() const { return m_strTitle; }
  // Creation steps of derived frames; -1 makes the creation fail.
  virtual int OnCreate();
  BOOL DestroyWindow() override;

  // The docking manager of the frame's tool bars and panels.
  wxAuiManager& GetAuiManager() { return *m_aui; }
  // Shows or hides the pane named so (true when it exists).
  bool ShowPane(const std::string& name, bool show);
  bool IsPaneShown(const std::string& name) const;
  // The layout of the docked bars as text, and restoring it.
  std::string SaveBarLayout() const;
  bool LoadBarLayout(const std::string& layout);

  // The menu bar shown (the frame keeps ownership of every menu bar given to it).
  void SetMenuBar(wxMenuBar* menuBar);
  wxMenuBar* GetMenuBar() const;
  void SetAccelerators(const std::vector<ACCEL>& table);
  const std::vector<ACCEL>& GetAccelerators() const { return m_accel; }
  // A key of the person's, pressed in another window of the program, that opens one of the
  // frame's menus as it does in the frame: Alt and the letter of a menu of the bar shown, or F10
  // (the first menu). The frame becomes the active window, asked of the window manager with the
  // time of the key (`keyTime`, the display server's; 0 for now), and the menu opens at its first
  // item and takes the keys, so that Escape closes it and leaves the keyboard with the frame.
  // False, with nothing done, for any other key and for a greyed menu.
  bool OpenMenuForKey(WORD vk, BYTE modifiers, unsigned long keyTime);

  // The status bar with one pane per indicator (0: the message pane, which stretches); a pane's
  // width comes from its sample text.
  BOOL CreateStatusBar(const std::vector<UINT>& indicators,
                       const std::vector<std::string>& sampleTexts);
  void SetPaneText(int index, const std::string& text);
  std::string GetPaneText(int index) const;
  void SetMessageText(const std::string& text) { SetPaneText(0, text); }

  // Runs the command as a menu item would: routed to the active view, its document, this frame
  // and its standard commands. TRUE when something handled it; with CmdRoute::Probe, when
  // something would (nothing runs). A frame that adds stages adds them for both.
  virtual BOOL RouteCommand(UINT id, CmdRoute route = CmdRoute::Run);
  // Asks the same chain for the command's state.
  void RouteCommandUI(CCmdUI* ui);
  // Whether RouteCommand would find a handler for the command (nothing runs). Menu items and
  // tools of commands without one are greyed out.
  bool CanRouteCommand(UINT id) { return RouteCommand(id, CmdRoute::Probe) != FALSE; }
  // Whether the command's menu item shows enabled: its update handler's answer, else whether
  // something handles it.
  bool IsCommandEnabled(UINT id);
  // Runs the command of a key of the frame's table as its menu item runs it: a command whose item
  // shows greyed does not run, and the key does nothing. TRUE when the command ran.
  BOOL RunKeyCommand(UINT id);
  // Refreshes the status panes (the frame does it whenever the program becomes idle).
  void UpdateStatusPanes();

  virtual CView* GetActiveView() const { return nullptr; }
  virtual CDocument* GetActiveDocument() const;
  virtual void RecalcLayout();
  // The standard commands of the frame (Exit, tool bar and status bar toggles ...).
  virtual BOOL OnStandardCommand(UINT id, CmdRoute route);

  // The frame's close: asks the documents to save, then destroys the window.
  void OnClose() override;
  // Commands posted or sent to the frame take the same route as menu commands.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  // A menu item's or tool's state from the command chain, as the toolkit asks for it.
  void UpdateCommandItem(wxUpdateUIEvent& e);
  std::unique_ptr<wxAuiManager> m_aui;
  std::vector<UINT> m_indicators;
  std::vector<ACCEL> m_accel;
  std::vector<wxMenuBar*> m_menuBars;  // every menu bar given, deleted with the frame
  std::string m_strTitle;
  bool m_destroying = false;
};

// A document window of the multi-document frame: a page holding the view.
class CMDIChildWnd : public CWnd, public CCmdTarget {
 public:
  CMDIChildWnd() = default;
  ~CMDIChildWnd() override;

  // Creates the page in the frame's client area and the view inside it, then runs OnCreate.
  BOOL LoadFrame(class CMDIFrameWnd* frame, CDocument* document, std::function<CView*()> newView);
  // Creation steps of derived frames (the view exists); -1 makes the creation fail.
  virtual int OnCreate();
  // Makes the page the active one.
  virtual void ActivateFrame(int nCmdShow = -1);
  // Activation changes: activated or deactivated, with the other window involved (null when
  // none).
  virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  virtual void RecalcLayout();
  BOOL DestroyWindow() override;
  // The document asks whether it may close (the framework's prompt to save).
  void OnClose() override;

  CView* GetActiveView() const { return m_view.get(); }
  CDocument* GetActiveDocument() const;
  CMDIFrameWnd* GetMDIFrame() const { return m_frame; }
  void SetTitle(const std::string& title);
  std::string GetTitle() const;
  // Adds a bar at the top or the left of the view (inside this window).
  void AddTopBar(CWnd* bar);
  void AddLeftBar(CWnd* bar);
  void ShowBar(CWnd* bar, bool show);

 protected:
  CMDIFrameWnd* m_frame = nullptr;
  std::unique_ptr<CView> m_view;
  std::vector<CWnd*> m_topBars;
  std::vector<CWnd*> m_leftBars;
  void BuildLayout();
};

class CMDIFrameWnd : public CFrameWnd {
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  int OnCreate() override;
  BOOL DestroyWindow() override;

  // The active document window, null when none is open.
  CMDIChildWnd* MDIGetActive() const;
  std::vector<CMDIChildWnd*> GetChildren() const;
  CView* GetActiveView() const override;
  void MDIActivate(CMDIChildWnd* child);
  // Window arrangement on the tabbed client: Cascade gathers every window into one tab group;
  // Tile puts each window into a group of its own, with an equal share of the client: one above
  // the other (horizontal) or side by side (vertical), and many windows in a grid of such rows or
  // columns.
  void MDICascade();
  void MDITile(bool horizontal);
  // The menu bars: the frame's own while no document window is open, the document one while one
  // is.
  void SetMenus(wxMenuBar* frameMenu, wxMenuBar* documentMenu);
  wxMenuBar* GetDocumentMenu() const { return m_docMenu; }

  BOOL OnStandardCommand(UINT id, CmdRoute route) override;

  wxAuiNotebook* GetClient() const { return m_client; }

  // Used by child frames.
  void AddChild(CMDIChildWnd* child, wxWindow* page, const std::string& title);
  void RemoveChild(CMDIChildWnd* child);
  // The caption: the frame's title, then " - " and the active document's title while a
  // document window is active (so it follows activation, renames and closing).
  void OnUpdateFrameTitle();

 protected:
  wxAuiNotebook* m_client = nullptr;
  wxMenuBar* m_frameMenu = nullptr;
  wxMenuBar* m_docMenu = nullptr;
  CMDIChildWnd* m_active = nullptr;
  std::vector<std::unique_ptr<CMDIChildWnd>> m_children;
  bool m_rearranging = false;

  void OnPageChanged();
  void UpdateMenus();
  // Tiling: places the groups of tabs, one window each in page order, in lines of equal shares of
  // the document area: rows one above another (horizontal) or columns side by side (vertical).
  void ShareDocumentArea(wxAuiManager& groups, const std::vector<wxWindow*>& ordered,
                         bool horizontal);
};
