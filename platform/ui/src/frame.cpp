#include "ui/frame.h"

#include "floating_bars.h"
#include "tile_shares.h"
#include "toolkit_calls.h"
#include "underlined_letters.h"
#include "ui/docview.h"
#include "ui/msgbox.h"

#include <wx/accel.h>
#include <wx/aui/aui.h>
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <vector>

namespace ui {

int WxKeyFromVirtualKey(WORD vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  if (vk >= VK_F1 && vk <= VK_F24) return WXK_F1 + (vk - VK_F1);
  switch (vk) {
    case VK_BACK: return WXK_BACK;
    case VK_ESCAPE: return WXK_ESCAPE;
    case VK_SPACE: return WXK_SPACE;
    case VK_END: return WXK_END;
    case VK_HOME: return WXK_HOME;
    case VK_INSERT: return WXK_INSERT;
    case VK_DELETE: return WXK_DELETE;
    case VK_OEM_PLUS: return '=';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    default: return 0;
  }
}

int WxModifiersFromAccel(BYTE fVirt) {
  int flags = wxACCEL_NORMAL;
  if (fVirt & FSHIFT) flags |= wxACCEL_SHIFT;
  if (fVirt & FCONTROL) flags |= wxACCEL_CTRL;
  if (fVirt & FALT) flags |= wxACCEL_ALT;
  return flags;
}

std::vector<std::string> PaneNamesOfLayout(const std::string& layout) {
  // Pane records are separated by '|', their fields by ';'; a backslash escapes either.
  std::vector<std::string> names;
  std::vector<std::string> records(1);
  for (size_t i = 0; i < layout.size(); ++i) {
    if (layout[i] == '\\' && i + 1 < layout.size()) {
      records.back() += layout.substr(i, 2);
      ++i;
    } else if (layout[i] == '|') {
      records.emplace_back();
    } else {
      records.back() += layout[i];
    }
  }
  for (const std::string& record : records) {
    size_t start = 0;
    while (start <= record.size()) {
      size_t end = start;
      while (end < record.size() && record[end] != ';') end += record[end] == '\\' ? 2 : 1;
      const std::string field = record.substr(start, end - start);
      if (field.rfind("name=", 0) == 0) names.push_back(field.substr(5));
      start = end + 1;
    }
  }
  return names;
}

// Runs fn from the event loop later (objects whose window events may still be on the stack
// are deleted this way).
void RunLater(std::function<void()> fn) {
  if (wxTheApp)
    wxTheApp->CallAfter(std::move(fn));
  else
    fn();
}

}  // namespace ui

// --- CCmdTarget -----------------------------------------------------------------------------

BOOL CCmdTarget::OnCmdMsg(UINT id, CmdRoute route) {
  auto it = m_cmds.find(id);
  if (it == m_cmds.end()) return FALSE;
  if (route == CmdRoute::Probe) return TRUE;
  auto fn = it->second;  // the handler may remap or destroy the target
  fn();
  return TRUE;
}

BOOL CCmdTarget::OnUpdateCmdMsg(CCmdUI* ui) {
  auto it = m_updates.find(ui->m_nID);
  if (it == m_updates.end()) return FALSE;
  it->second(ui);
  return TRUE;
}

namespace {

// Every item of a menu that has a key in the table shows it beside its text ("Ctrl+E",
// "Shift+O"), as a person learns the keys from the menus. Items that carry their own key text
// (Undo and Redo name theirs when they are relabelled) keep it; the first key of a command is
// the one shown.
void ShowAcceleratorTexts(wxMenu* menu, const std::vector<ACCEL>& table) {
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSubMenu()) {
      ShowAcceleratorTexts(item->GetSubMenu(), table);
      continue;
    }
    if (item->IsSeparator() || item->GetItemLabel().Contains('\t')) continue;
    for (const ACCEL& a : table) {
      const int key = ui::WxKeyFromVirtualKey(a.key);
      if (!key || ui::WxIdFromCommand(a.cmd) != item->GetId()) continue;
      const wxAcceleratorEntry entry(ui::WxModifiersFromAccel(a.fVirt), key);
      item->SetItemLabel(item->GetItemLabel() + '\t' + entry.ToRawString());
      break;
    }
  }
}

void ShowAcceleratorTexts(wxMenuBar* bar, const std::vector<ACCEL>& table) {
  if (!bar || table.empty()) return;
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) ShowAcceleratorTexts(bar->GetMenu(i), table);
}

// A menu taken from the keyboard or the mouse leaves the frame with no focused window when it
// closes, also after the dialog its command showed, so the frame's keys went nowhere until the
// next click. The window that had the focus gets it back once the menu is gone.
void KeepFocusAcrossMenus(wxFrame* frame) {
  auto last = std::make_shared<wxWeakRef<wxWindow>>();
  frame->Bind(wxEVT_CHILD_FOCUS, [last](wxChildFocusEvent& e) {
    e.Skip();
    if (wxWindow* focus = wxWindow::FindFocus()) *last = focus;
  });
  const auto restore = [frame, last] {
    wxWindow* window = last->get();
    if (!wxWindow::FindFocus() && window && frame->IsActive() && window->IsShownOnScreen() &&
        wxGetTopLevelParent(window) == frame)
      window->SetFocus();
  };
  frame->Bind(wxEVT_MENU_CLOSE, [frame, restore](wxMenuEvent& e) {
    e.Skip();
    frame->CallAfter(restore);
  });
  frame->Bind(wxEVT_ACTIVATE, [frame, restore](wxActivateEvent& e) {
    e.Skip();
    if (e.GetActive()) frame->CallAfter(restore);
  });
}

// An open menu takes the keys first. The toolkit hands a key pressed in a menu opened with the
// mouse (no item highlighted yet) to the menu bar, and on its way there to the frame's key
// handlers and key table, before the menu sees it: Escape ran the frame's Escape command
// (Deselect) and the menu stayed open. While a menu of the frame is open, the frame's windows
// pass their keys on untouched and its key table is put aside, so the menu takes them.
class MenuTakesTheKeys : public wxEventFilter {
 public:
  explicit MenuTakesTheKeys(wxFrame* frame) : m_frame(frame) {}
  // Goes with the frame's handlers, when the frame is no longer whole: only the filter goes.
  ~MenuTakesTheKeys() override {
    if (m_open) wxEvtHandler::RemoveFilter(this);
  }

  void Opened() {
    if (m_open) return;
    m_open = true;
    wxEvtHandler::AddFilter(this);
    m_table = *m_frame->GetAcceleratorTable();
    m_frame->SetAcceleratorTable(wxNullAcceleratorTable);
  }
  void Closed() {
    if (!m_open) return;
    m_open = false;
    wxEvtHandler::RemoveFilter(this);
    // A table given meanwhile stays.
    if (!m_frame->GetAcceleratorTable()->IsOk()) m_frame->SetAcceleratorTable(m_table);
    m_table = wxNullAcceleratorTable;
  }

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN && type != wxEVT_CHAR) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    // Not taken here: the toolkit then gives the key to the menu.
    return window && wxGetTopLevelParent(window) == m_frame ? Event_Ignore : Event_Skip;
  }

 private:
  wxFrame* m_frame;
  wxAcceleratorTable m_table;
  bool m_open = false;
};

void GiveKeysToOpenMenus(wxFrame* frame) {
  auto keys = std::make_shared<MenuTakesTheKeys>(frame);
  // A submenu opens and closes inside its menu.
  const auto isTopMenu = [](const wxMenuEvent& e) {
    return !e.GetMenu() || !e.GetMenu()->GetParent();
  };
  frame->Bind(wxEVT_MENU_OPEN, [keys, isTopMenu](wxMenuEvent& e) {
    e.Skip();
    if (isTopMenu(e)) keys->Opened();
  });
  frame->Bind(wxEVT_MENU_CLOSE, [keys, isTopMenu](wxMenuEvent& e) {
    e.Skip();
    if (isTopMenu(e)) keys->Closed();
  });
}

}  // namespace

// --- CFrameWnd ------------------------------------------------------------------------------

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  if (m_wx) DestroyWindow();
}

BOOL CFrameWnd::CreateFrame(const std::string& title, CSize size) {
  m_strTitle = title;
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition,
                            wxSize(size.cx, size.cy));
  Attach(frame);
  m_aui = std::make_unique<ui::detail::FrameDockingManager>(frame, wxAUI_MGR_DEFAULT);
  frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
    // No exception may leave a toolkit callback: a command that fails says so and ends.
    try {
      if (!RouteCommand(ui::CommandFromWxId(e.GetId()))) e.Skip();
    } catch (const std::exception& error) {
      AfxMessageBox(error.what(), MB_OK | MB_ICONEXCLAMATION);
    } catch (...) {
      AfxMessageBox("The command failed.", MB_OK | MB_ICONEXCLAMATION);
    }
  });
  frame->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { UpdateCommandItem(e); });
  // The toolkit's key table runs a command whatever its state: a key of a greyed command is
  // taken here, before the table sees it, and does nothing, as the greyed menu item does.
  frame->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    const int held = e.GetModifiers() & (wxMOD_ALT | wxMOD_CONTROL | wxMOD_SHIFT);
    for (const ACCEL& a : m_accel)
      if (ui::WxKeyFromVirtualKey(a.key) == e.GetKeyCode() &&
          ui::WxModifiersFromAccel(a.fVirt) == held && !IsCommandEnabled(a.cmd))
        return;
    e.Skip();
  });
  frame->Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    e.Skip();
    if (m_wx && !m_destroying) UpdateStatusPanes();
  });
  KeepFocusAcrossMenus(frame);
  GiveKeysToOpenMenus(frame);
  if (OnCreate() == -1) {
    DestroyWindow();
    return FALSE;
  }
  m_aui->Update();
  return TRUE;
}

int CFrameWnd::OnCreate() {
  return 0;
}

BOOL CFrameWnd::DestroyWindow() {
  if (!m_wx || m_destroying) return FALSE;
  m_destroying = true;
  auto* frame = static_cast<wxFrame*>(m_wx);
  if (m_aui) {
    // The docked panes go now, while the frame object that handles their events is whole: the
    // frame window itself is deleted only when the toolkit next idles, and its children with it.
    std::vector<wxWindow*> panes;
    wxAuiPaneInfoArray& all = m_aui->GetAllPanes();
    for (size_t i = 0; i < all.GetCount(); ++i)
      if (all.Item(i).window && all.Item(i).dock_direction != wxAUI_DOCK_CENTER)
        panes.push_back(all.Item(i).window);
    m_aui->UnInit();
    for (wxWindow* pane : panes) pane->Destroy();
  }
  wxMenuBar* shown = frame->GetMenuBar();
  for (wxMenuBar* bar : m_menuBars)
    if (bar != shown) delete bar;
  m_menuBars.clear();
  return CWnd::DestroyWindow();
}

bool CFrameWnd::ShowPane(const std::string& name, bool show) {
  wxAuiPaneInfo& pane = m_aui->GetPane(wxString::FromUTF8(name));
  if (!pane.IsOk()) return false;
  pane.Show(show);
  m_aui->Update();
  return true;
}

bool CFrameWnd::IsPaneShown(const std::string& name) const {
  const wxAuiPaneInfo& pane = m_aui->GetPane(wxString::FromUTF8(name));
  return pane.IsOk() && pane.IsShown();
}

std::string CFrameWnd::SaveBarLayout() const {
  return m_aui->SavePerspective().utf8_string();
}

bool CFrameWnd::LoadBarLayout(const std::string& layout) {
  return m_aui->LoadPerspective(wxString::FromUTF8(layout), true);
}

void CFrameWnd::SetMenuBar(wxMenuBar* menuBar) {
  if (menuBar && std::find(m_menuBars.begin(), m_menuBars.end(), menuBar) == m_menuBars.end())
    m_menuBars.push_back(menuBar);
  ShowAcceleratorTexts(menuBar, m_accel);
  auto* frame = static_cast<wxFrame*>(m_wx);
  if (frame->GetMenuBar() != menuBar) frame->SetMenuBar(menuBar);
}

wxMenuBar* CFrameWnd::GetMenuBar() const {
  return m_wx ? static_cast<wxFrame*>(m_wx)->GetMenuBar() : nullptr;
}

bool CFrameWnd::OpenMenuForKey(WORD vk, BYTE modifiers, unsigned long keyTime) {
  wxMenuBar* bar = GetMenuBar();
  if (!m_wx || !bar || !m_wx->IsShown()) return false;
  const BYTE held = modifiers & (FSHIFT | FCONTROL | FALT);
  int position = wxNOT_FOUND;
  if (vk == VK_F10 && held == 0) {
    if (bar->GetMenuCount() > 0) position = 0;
  } else if (held == FALT && vk >= 'A' && vk <= 'Z') {
    for (size_t i = 0; i < bar->GetMenuCount() && position == wxNOT_FOUND; ++i)
      if (ui::UnderlinedLetter(bar->GetMenuLabel(i).utf8_string()) == static_cast<char>(vk))
        position = static_cast<int>(i);
  }
  if (position == wxNOT_FOUND || !bar->IsEnabledTop(static_cast<size_t>(position))) return false;
  // The frame is another top-level window, which the window manager activates only when asked:
  // with the key's time the request is as new as the person's input. The menu opens at once, so
  // that the keys typed after this one go to it, whenever the activation comes.
  ui::toolkit::Activate(m_wx, keyTime);
  return ui::toolkit::OpenMenuOfBar(bar->GetMenu(static_cast<size_t>(position)));
}

void CFrameWnd::SetAccelerators(const std::vector<ACCEL>& table) {
  m_accel = table;
  std::vector<wxAcceleratorEntry> entries;
  for (const ACCEL& a : table) {
    const int key = ui::WxKeyFromVirtualKey(a.key);
    if (key)
      entries.emplace_back(ui::WxModifiersFromAccel(a.fVirt), key, ui::WxIdFromCommand(a.cmd));
  }
  wxAcceleratorTable accel(static_cast<int>(entries.size()), entries.data());
  m_wx->SetAcceleratorTable(accel);
  for (wxMenuBar* bar : m_menuBars) ShowAcceleratorTexts(bar, m_accel);
}

BOOL CFrameWnd::CreateStatusBar(const std::vector<UINT>& indicators,
                                const std::vector<std::string>& sampleTexts) {
  auto* frame = static_cast<wxFrame*>(m_wx);
  wxStatusBar* bar = frame->CreateStatusBar(static_cast<int>(indicators.size()));
  if (!bar) return FALSE;
  m_indicators = indicators;
  std::vector<int> widths;
  for (size_t i = 0; i < indicators.size(); ++i) {
    const std::string sample = i < sampleTexts.size() ? sampleTexts[i] : std::string();
    widths.push_back(indicators[i] == 0 ? -1
                                        : bar->GetTextExtent(wxString::FromUTF8(sample)).x + 16);
  }
  bar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
  return TRUE;
}

void CFrameWnd::SetPaneText(int index, const std::string& text) {
  auto* frame = static_cast<wxFrame*>(m_wx);
  if (frame && frame->GetStatusBar() && index < frame->GetStatusBar()->GetFieldsCount())
    frame->GetStatusBar()->SetStatusText(wxString::FromUTF8(text), index);
}

std::string CFrameWnd::GetPaneText(int index) const {
  auto* frame = static_cast<wxFrame*>(m_wx);
  if (!frame || !frame->GetStatusBar() || index >= frame->GetStatusBar()->GetFieldsCount())
    return {};
  return frame->GetStatusBar()->GetStatusText(index).utf8_string();
}

CDocument* CFrameWnd::GetActiveDocument() const {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == 0) return RouteCommand(LOWORD(wParam));
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::RouteCommand(UINT id, CmdRoute route) {
  if (CView* view = GetActiveView()) {
    if (view->OnCmdMsg(id, route)) return TRUE;
    if (CDocument* doc = view->GetDocument(); doc && doc->OnCmdMsg(id, route)) return TRUE;
    if (CMDIChildWnd* child = view->GetParentFrame(); child && child->OnCmdMsg(id, route))
      return TRUE;
  }
  if (OnCmdMsg(id, route)) return TRUE;
  // The frame's message map: MapsCommand asks the maps that OnCommand runs.
  if (route == CmdRoute::Probe ? MapsCommand(id)
                               : CWnd::OnCommand(MAKEWPARAM(static_cast<WORD>(id), 0), 0))
    return TRUE;
  return OnStandardCommand(id, route);
}

void CFrameWnd::RouteCommandUI(CCmdUI* ui) {
  if (CView* view = GetActiveView()) {
    if (view->OnUpdateCmdMsg(ui)) return;
    if (CDocument* doc = view->GetDocument(); doc && doc->OnUpdateCmdMsg(ui)) return;
    if (CMDIChildWnd* child = view->GetParentFrame(); child && child->OnUpdateCmdMsg(ui)) return;
  }
  OnUpdateCmdMsg(ui);
}

namespace {

// A tool bar's tool or a menu item of the command the event asks about (null for other windows).
wxAuiToolBarItem* ToolOf(const wxUpdateUIEvent& e) {
  auto* bar = dynamic_cast<wxAuiToolBar*>(e.GetEventObject());
  return bar ? bar->FindTool(e.GetId()) : nullptr;
}

wxMenuItem* MenuItemOf(const wxUpdateUIEvent& e) {
  auto* menu = dynamic_cast<wxMenu*>(e.GetEventObject());
  return menu ? menu->FindItem(e.GetId()) : nullptr;
}

// Any tool shows the check an update handler gives it, pressed: a plain one becomes a toggle.
void CheckTool(wxAuiToolBar* bar, wxAuiToolBarItem* tool, bool checked) {
  if (!tool->CanBeToggled()) {
    if (!checked) return;
    tool->SetKind(wxITEM_CHECK);
  }
  if (bar->GetToolToggled(tool->GetId()) == checked) return;
  bar->ToggleTool(tool->GetId(), checked);
  bar->Refresh(false);
}

// Any menu item shows the check an update handler gives it. The toolkit draws a check only on a
// check item, made as such: a plain item that is checked is put back in its place as one. The
// menu is being updated item by item when this is asked, so the item changes just after.
void CheckMenuItemLater(wxMenu* menu, int id) {
  menu->CallAfter([menu, id] {
    wxMenuItem* item = menu->FindItem(id);
    if (!item || item->IsCheckable()) return;
    const auto& items = menu->GetMenuItems();
    const auto at = static_cast<size_t>(items.IndexOf(item));
    menu->Remove(item);
    item->SetKind(wxITEM_CHECK);
    menu->Insert(at, item);
    item->Check(true);
  });
}

}  // namespace

void CFrameWnd::UpdateCommandItem(wxUpdateUIEvent& e) {
  wxAuiToolBarItem* tool = ToolOf(e);
  wxMenuItem* item = tool ? nullptr : MenuItemOf(e);
  // A popup item (the parent of a submenu) stands for no command: nothing changes its state
  // indirectly, or a submenu whose id has no handler could never be opened.
  if (item && item->IsSubMenu()) return;
  const UINT id = ui::CommandFromWxId(e.GetId());
  CCmdUI ui(id);
  RouteCommandUI(&ui);
  if (ui.m_enableSet)
    e.Enable(ui.m_enabled);
  else if (tool || item)
    e.Enable(CanRouteCommand(id));  // a command nothing handles cannot be chosen
  if (ui.m_checkSet) {
    const bool checked = ui.m_checked != 0;
    if (tool)
      CheckTool(static_cast<wxAuiToolBar*>(e.GetEventObject()), tool, checked);
    else if (item && !item->IsCheckable() && checked)
      CheckMenuItemLater(static_cast<wxMenu*>(e.GetEventObject()), e.GetId());
    else if (e.IsCheckable())
      e.Check(checked);
  }
  if (ui.m_textSet) e.SetText(wxString::FromUTF8(ui.m_text));
}

bool CFrameWnd::IsCommandEnabled(UINT id) {
  CCmdUI ui(id);
  RouteCommandUI(&ui);
  return ui.m_enableSet ? ui.m_enabled : CanRouteCommand(id);
}

BOOL CFrameWnd::RunKeyCommand(UINT id) {
  return IsCommandEnabled(id) ? RouteCommand(id) : FALSE;
}

void CFrameWnd::UpdateStatusPanes() {
  for (size_t i = 0; i < m_indicators.size(); ++i) {
    if (m_indicators[i] == 0) continue;
    CCmdUI ui(m_indicators[i]);
    RouteCommandUI(&ui);
    if (ui.m_textSet && GetPaneText(static_cast<int>(i)) != ui.m_text)
      SetPaneText(static_cast<int>(i), ui.m_text);
  }
}

void CFrameWnd::RecalcLayout() {
  if (m_aui) m_aui->Update();
}

BOOL CFrameWnd::OnStandardCommand(UINT id, CmdRoute route) {
  CDocManager* manager = AfxGetDocManager();
  const bool run = route == CmdRoute::Run;
  switch (id) {
    case ID_APP_EXIT:
      if (run) OnClose();
      return TRUE;
    case ID_FILE_OPEN:
      if (run && manager) manager->OnFileOpen();
      return manager != nullptr;
    case ID_FILE_NEW:
      if (run && manager) manager->OnFileNew();
      return manager != nullptr;
    case ID_VIEW_STATUS_BAR: {
      if (!run) return TRUE;
      auto* frame = static_cast<wxFrame*>(m_wx);
      if (wxStatusBar* bar = frame->GetStatusBar()) {
        bar->Show(!bar->IsShown());
        frame->SendSizeEvent();
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

void CFrameWnd::OnClose() {
  CDocManager* manager = AfxGetDocManager();
  if (manager && !manager->SaveAllModified()) return;
  if (manager) manager->CloseAllDocuments(FALSE);
  DestroyWindow();
}

// --- CMDIChildWnd ---------------------------------------------------------------------------

CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::LoadFrame(CMDIFrameWnd* frame, CDocument* document,
                             std::function<CView*()> newView) {
  m_frame = frame;
  auto* panel = new wxPanel(frame->GetClient(), wxID_ANY);
  panel->Hide();
  Attach(panel);
  m_view.reset(newView ? newView() : nullptr);
  if (m_view) {
    m_view->m_frame = this;
    if (document) document->AddView(m_view.get());
    m_view->CreateView(this);
  }
  if (OnCreate() == -1) {
    if (m_view && document) document->RemoveView(m_view.get());
    CWnd::DestroyWindow();
    return FALSE;
  }
  BuildLayout();
  frame->AddChild(this, panel, document ? document->GetTitle() : std::string());
  // With its page in place, the window gets its number among the document's windows.
  if (document) document->UpdateFrameCounts();
  return TRUE;
}

int CMDIChildWnd::OnCreate() {
  return m_view ? 0 : -1;
}

void CMDIChildWnd::BuildLayout() {
  auto* column = new wxBoxSizer(wxVERTICAL);
  for (CWnd* bar : m_topBars) column->Add(bar->GetWx(), 0, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (CWnd* bar : m_leftBars) row->Add(bar->GetWx(), 0, wxEXPAND);
  if (m_view && m_view->GetWx()) row->Add(m_view->GetWx(), 1, wxEXPAND);
  column->Add(row, 1, wxEXPAND);
  m_wx->SetSizer(column);
}

void CMDIChildWnd::AddTopBar(CWnd* bar) {
  m_topBars.push_back(bar);
}

void CMDIChildWnd::AddLeftBar(CWnd* bar) {
  m_leftBars.push_back(bar);
}

void CMDIChildWnd::ShowBar(CWnd* bar, bool show) {
  if (!bar || !bar->GetWx()) return;
  bar->GetWx()->Show(show);
  RecalcLayout();
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == SW_HIDE) return;
  m_frame->MDIActivate(this);
}

void CMDIChildWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) {}

void CMDIChildWnd::RecalcLayout() {
  if (m_wx) m_wx->Layout();
}

CDocument* CMDIChildWnd::GetActiveDocument() const {
  return m_view ? m_view->GetDocument() : nullptr;
}

void CMDIChildWnd::SetTitle(const std::string& title) {
  wxAuiNotebook* client = m_frame ? m_frame->GetClient() : nullptr;
  if (!client || !m_wx) return;
  const int index = client->GetPageIndex(m_wx);
  if (index != wxNOT_FOUND)
    client->SetPageText(static_cast<size_t>(index), wxString::FromUTF8(title));
  // A renamed document renames the frame too.
  m_frame->OnUpdateFrameTitle();
}

std::string CMDIChildWnd::GetTitle() const {
  wxAuiNotebook* client = m_frame ? m_frame->GetClient() : nullptr;
  if (!client || !m_wx) return {};
  const int index = client->GetPageIndex(m_wx);
  return index == wxNOT_FOUND ? std::string()
                              : client->GetPageText(static_cast<size_t>(index)).utf8_string();
}

BOOL CMDIChildWnd::DestroyWindow() {
  if (!m_wx) return FALSE;
  if (CDocument* doc = GetActiveDocument()) doc->RemoveView(m_view.get());
  if (m_view) m_view->m_pDocument = nullptr;
  m_frame->RemoveChild(this);
  return TRUE;
}

void CMDIChildWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  if (doc && doc->GetViews().size() == 1)
    doc->OnCloseDocument();
  else
    DestroyWindow();
}

// --- CMDIFrameWnd ---------------------------------------------------------------------------

namespace {

// The document area: a notebook whose groups of tabs tiling places itself, through the notebook's
// own pane manager.
class MdiClientNotebook : public wxAuiNotebook {
 public:
  using wxAuiNotebook::wxAuiNotebook;
  wxAuiManager& Groups() { return m_mgr; }
};

}  // namespace

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd() {
  if (m_wx) DestroyWindow();
}

int CMDIFrameWnd::OnCreate() {
  m_client = new MdiClientNotebook(m_wx, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxAUI_NB_DEFAULT_STYLE & ~wxAUI_NB_TAB_EXTERNAL_MOVE);
  m_aui->AddPane(m_client, wxAuiPaneInfo().Name("MDIClient").CenterPane().PaneBorder(false));
  m_client->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& e) {
    e.Skip();
    OnPageChanged();
  });
  m_client->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, [this](wxAuiNotebookEvent& e) {
    // The document decides (it may ask to save); the page goes when its window is destroyed.
    e.Veto();
    wxWindow* page = m_client->GetPage(static_cast<size_t>(e.GetSelection()));
    for (auto& child : m_children)
      if (child->GetWx() == page) {
        child->OnClose();
        break;
      }
  });
  return 0;
}

BOOL CMDIFrameWnd::DestroyWindow() {
  if (!m_wx || m_destroying) return FALSE;
  m_active = nullptr;
  m_rearranging = true;
  return CFrameWnd::DestroyWindow();
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  if (!m_client) return nullptr;
  const int selection = m_client->GetSelection();
  if (selection < 0) return nullptr;
  wxWindow* page = m_client->GetPage(static_cast<size_t>(selection));
  for (const auto& child : m_children)
    if (child->GetWx() == page) return child.get();
  return nullptr;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildren() const {
  std::vector<CMDIChildWnd*> children;
  for (const auto& child : m_children) children.push_back(child.get());
  return children;
}

CView* CMDIFrameWnd::GetActiveView() const {
  return m_active ? m_active->GetActiveView() : nullptr;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
  const int index = m_client->GetPageIndex(child->GetWx());
  if (index == wxNOT_FOUND) return;
  m_rearranging = true;
  m_client->SetSelection(static_cast<size_t>(index));
  m_rearranging = false;
  OnPageChanged();
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* child, wxWindow* page, const std::string& title) {
  m_children.emplace_back(child);
  m_rearranging = true;
  m_client->AddPage(page, wxString::FromUTF8(title), false);
  m_rearranging = false;
  UpdateMenus();
}

void CMDIFrameWnd::RemoveChild(CMDIChildWnd* child) {
  auto it = std::find_if(m_children.begin(), m_children.end(),
                         [child](const auto& c) { return c.get() == child; });
  if (it == m_children.end()) return;
  if (child == m_active) {
    m_active = nullptr;
    child->OnMDIActivate(FALSE, nullptr, child);
  }
  std::shared_ptr<CMDIChildWnd> dying(std::move(*it));
  m_children.erase(it);
  const int index = m_client ? m_client->GetPageIndex(child->GetWx()) : wxNOT_FOUND;
  const bool wasRearranging = m_rearranging;
  m_rearranging = true;
  if (index != wxNOT_FOUND)
    m_client->DeletePage(static_cast<size_t>(index));
  else if (child->GetWx())
    child->GetWx()->Destroy();
  m_rearranging = wasRearranging;
  // Its window events may still be on the stack: the object goes once the loop runs again.
  ui::RunLater([dying] {});
  if (!m_destroying) {
    OnPageChanged();
    UpdateMenus();
    OnUpdateFrameTitle();
  }
}

void CMDIFrameWnd::OnPageChanged() {
  if (m_rearranging) return;
  CMDIChildWnd* now = MDIGetActive();
  if (now == m_active) return;
  CMDIChildWnd* old = m_active;
  m_active = now;
  if (old) old->OnMDIActivate(FALSE, now, old);
  if (now) now->OnMDIActivate(TRUE, now, old);
  OnUpdateFrameTitle();
}

void CMDIFrameWnd::OnUpdateFrameTitle() {
  if (!m_wx || m_destroying) return;
  const CDocument* document = m_active ? m_active->GetActiveDocument() : nullptr;
  const std::string title = document ? m_strTitle + " - " + document->GetTitle() : m_strTitle;
  if (m_wx->GetLabel().utf8_string() != title) m_wx->SetLabel(wxString::FromUTF8(title));
}

void CMDIFrameWnd::MDICascade() {
  const size_t count = m_client->GetPageCount();
  if (count < 2) return;
  std::vector<std::pair<wxWindow*, wxString>> pages;
  for (size_t i = 0; i < count; ++i)
    pages.emplace_back(m_client->GetPage(i), m_client->GetPageText(i));
  wxWindow* active = m_active ? m_active->GetWx() : nullptr;
  m_rearranging = true;
  for (size_t i = count; i-- > 0;) m_client->RemovePage(i);
  for (const auto& [page, text] : pages) m_client->AddPage(page, text, page == active);
  m_rearranging = false;
  OnPageChanged();
}

void CMDIFrameWnd::MDITile(bool horizontal) {
  MDICascade();
  const size_t count = m_client->GetPageCount();
  wxAuiManager& groups = static_cast<MdiClientNotebook*>(m_client)->Groups();
  const auto groupWindows = [&groups] {
    std::vector<wxWindow*> windows;
    const wxAuiPaneInfoArray& all = groups.GetAllPanes();
    for (size_t i = 0; i < all.GetCount(); ++i)
      if (all.Item(i).IsShown()) windows.push_back(all.Item(i).window);
    return windows;
  };
  m_rearranging = true;
  // Splitting puts each window into a group of its own, but docks each new group outside the ones
  // before with a size of the notebook's choosing (half the area, then 180 pixels), so that with
  // many windows the first ones are squeezed to nothing. The groups are noted in page order (the
  // first page's is the one gathered by cascading) and placed afterwards.
  std::vector<wxWindow*> ordered = groupWindows();
  for (size_t i = 1; i < count; ++i) {
    const std::vector<wxWindow*> before = groupWindows();
    m_client->Split(i, horizontal ? wxBOTTOM : wxRIGHT);
    for (wxWindow* group : groupWindows())
      if (std::find(before.begin(), before.end(), group) == before.end()) {
        ordered.push_back(group);
        break;
      }
  }
  if (count > 1 && ordered.size() == count) ShareDocumentArea(groups, ordered, horizontal);
  // Splitting selects the page moved last: the window active before stays active.
  if (m_active) {
    const int index = m_client->GetPageIndex(m_active->GetWx());
    if (index != wxNOT_FOUND) m_client->SetSelection(static_cast<size_t>(index));
  }
  m_rearranging = false;
  OnPageChanged();
}

void CMDIFrameWnd::ShareDocumentArea(wxAuiManager& groups, const std::vector<wxWindow*>& ordered,
                                     bool horizontal) {
  int layer = 0;
  const wxAuiPaneInfoArray& all = groups.GetAllPanes();
  for (size_t i = 0; i < all.GetCount(); ++i) layer = std::max(layer, all.Item(i).dock_layer);
  const bool bordered = groups.GetPane(ordered.front()).HasBorder();
  wxAuiDockArt* art = groups.GetArtProvider();
  const int sash = art->GetMetric(wxAUI_DOCKART_SASH_SIZE);
  const int border = bordered ? art->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE) : 0;
  const wxSize area = m_client->GetClientSize();
  const std::vector<int> lines = ui::TiledLines(static_cast<int>(ordered.size()));
  const int lineCount = static_cast<int>(lines.size());
  // Each line is a dock row of its own (rows one above another or columns side by side) and its
  // windows share the row's length equally. No group stays in the middle, where it would take a
  // whole line alone; a sash also parts the first line from the empty middle, whose width is
  // what an equal division leaves over.
  const int thickness =
      ui::TiledWindowLength((horizontal ? area.y : area.x) - sash, lineCount, sash, border);
  // A layer no dock has yet: a new dock takes its thickness from its groups' best size, where an
  // old one would keep the size it had.
  ++layer;
  size_t next = 0;
  for (int line = 0; line < lineCount; ++line) {
    const int length = (horizontal ? area.x : area.y) / lines[static_cast<size_t>(line)];
    for (int place = 0; place < lines[static_cast<size_t>(line)]; ++place) {
      wxAuiPaneInfo& group = groups.GetPane(ordered[next++]);
      group.Direction(horizontal ? wxAUI_DOCK_BOTTOM : wxAUI_DOCK_RIGHT)
          .Layer(layer)
          // Row 0 lies at the far bottom or right, the highest row next to the middle.
          .Row(lineCount - 1 - line)
          .Position(place)
          .PaneBorder(bordered)
          .MinSize(wxDefaultSize)
          .BestSize(horizontal ? wxSize(length, thickness) : wxSize(thickness, length));
      group.dock_proportion = 100000;
    }
  }
  groups.Update();
}

void CMDIFrameWnd::SetMenus(wxMenuBar* frameMenu, wxMenuBar* documentMenu) {
  m_frameMenu = frameMenu;
  m_docMenu = documentMenu;
  if (frameMenu && std::find(m_menuBars.begin(), m_menuBars.end(), frameMenu) == m_menuBars.end())
    m_menuBars.push_back(frameMenu);
  if (documentMenu &&
      std::find(m_menuBars.begin(), m_menuBars.end(), documentMenu) == m_menuBars.end())
    m_menuBars.push_back(documentMenu);
  UpdateMenus();
}

void CMDIFrameWnd::UpdateMenus() {
  if (!m_frameMenu || m_destroying) return;
  SetMenuBar(m_children.empty() || !m_docMenu ? m_frameMenu : m_docMenu);
}

BOOL CMDIFrameWnd::OnStandardCommand(UINT id, CmdRoute route) {
  const bool run = route == CmdRoute::Run;
  switch (id) {
    case ID_WINDOW_CASCADE:
      if (run) MDICascade();
      return TRUE;
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_TILE_VERT:
      if (run) MDITile(id == ID_WINDOW_TILE_HORZ);
      return TRUE;
    case ID_WINDOW_ARRANGE: return TRUE;  // no window is ever minimised inside the client
    case ID_WINDOW_NEW: {
      CDocument* doc = GetActiveDocument();
      CDocTemplate* docTemplate = doc ? doc->GetDocTemplate() : nullptr;
      if (!run || !docTemplate) return TRUE;
      if (CMDIChildWnd* child = docTemplate->CreateNewFrame(doc))
        docTemplate->InitialUpdateFrame(child, doc);
      return TRUE;
    }
    default: return CFrameWnd::OnStandardCommand(id, route);
  }
}
