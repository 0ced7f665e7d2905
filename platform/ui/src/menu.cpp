/*
 * Keeps menus as trees of plain item records and shows them in one of two ways. CMenu edits a tree
 * through its HMENU, a pointer to MenuData, and owns it unless it is only a view of a submenu; an
 * item owns the submenu below it. TrackPopupMenu builds a native wx menu from the tree, or, when
 * an item is owner-drawn, runs an OwnerDrawnPopup with its own event loop until a command is
 * chosen or the menu is closed. Menus of a drawn menu bar use the same popup and can also report a
 * step to the neighbouring menu. While a popup runs, ActivePopupMenu gives access to it from
 * outside.
 */
#include "ui/menu.h"

#include "toolkit_calls.h"
#include "ui/resources.h"
#include "ui/wnd.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

namespace ui {

// The flags tell which fields count: subMenu with MF_POPUP, itemData for owner-drawn items, id for
// commands. The record does not delete its submenu, so it can move within the vector freely.
struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::string text;
  UINT_PTR itemData = 0;
  HMENU subMenu = nullptr;
};

// Deleting a menu deletes its submenus at every depth. It must not be copied: two copies would
// delete the same submenus.
struct MenuData {
  std::vector<MenuItem> items;
  ~MenuData() {
    for (auto& item : items) delete item.subMenu;
  }
};

}  // namespace ui

HMENU CreatePopupMenu() {
  return new ui::MenuData();
}

namespace {

// The popup now running its loop, or null. There is room for one; Run sets it and clears it.
ui::PopupMenuSession*& ActiveSession() {
  static ui::PopupMenuSession* session = nullptr;
  return session;
}

// Finds an item by position with MF_BYPOSITION, otherwise by command id; -1 when there is none.
// The id search skips separators and submenus, so looking for id 0 does not stop at a separator,
// and it does not go down into submenus.
int FindItem(HMENU menu, UINT idOrPosition, UINT flags) {
  if (!menu) return -1;
  if (flags & MF_BYPOSITION)
    return idOrPosition < menu->items.size() ? static_cast<int>(idOrPosition) : -1;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    if (!(menu->items[i].flags & (MF_SEPARATOR | MF_POPUP)) && menu->items[i].id == idOrPosition)
      return static_cast<int>(i);
  }
  return -1;
}

// Makes a snapshot of the tree for one showing; later changes to the CMenu do not reach it. The
// caller owns the result, and each native submenu belongs to the native menu it is appended to.
wxMenu* BuildNative(HMENU menu) {
  auto* native = new wxMenu();
  for (const auto& item : menu->items) {
    if (item.flags & MF_SEPARATOR) {
      native->AppendSeparator();
    } else if ((item.flags & MF_POPUP) && item.subMenu) {
      native->AppendSubMenu(BuildNative(item.subMenu), wxString::FromUTF8(item.text));
    } else {
      wxString label = wxString::FromUTF8(item.text);
      label.Replace("\t", "\t");
      wxMenuItem* added = (item.flags & MF_CHECKED)
                              ? native->AppendCheckItem(static_cast<int>(item.id), label)
                              : native->Append(static_cast<int>(item.id), label);
      // Checking and disabling come after appending, since they act on the item that Append
      // returned.
      if (item.flags & MF_CHECKED) added->Check(true);
      if (item.flags & (MF_GRAYED | MF_DISABLED)) added->Enable(false);
    }
  }
  return native;
}

// The popup of a menu with owner-drawn items: a borderless window that holds the mouse while it
// is shown, draws each item (owner-drawn ones through the CMenu) and ends a local event loop
// with the chosen command, or 0. It is a transient popup for the toolkit's grab: shown, it takes
// the grab over from a modal window below it, whose grab would otherwise keep the popup's own
// clicks from it.
class OwnerDrawnPopup : public wxPopupTransientWindow,
                        public ui::PopupMenuSession,
                        public wxEventFilter {
 public:
  // The menu is held by reference and must outlive the popup. The items are measured here, so the
  // size is known before Run places the window.
  OwnerDrawnPopup(CMenu& menu, wxWindow* parent, UINT flags, bool ofBar = false)
      : wxPopupTransientWindow(parent, wxBORDER_NONE),
        m_menu(menu),
        m_flags(flags),
        m_ofBar(ofBar) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCanFocus(true);
    ui::toolkit::MarkAsPopupMenu(this);
    LayOutItems();
    Bind(wxEVT_PAINT, &OwnerDrawnPopup::OnPaint, this);
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { Highlight(ItemAt(PointOf(e))); });
    // Releasing the button chooses, not pressing it; a press matters only outside the popup, where
    // it closes the menu. The right button chooses only when the caller allowed it.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { Release(PointOf(e)); });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
      if (m_flags & TPM_RIGHTBUTTON) Release(PointOf(e));
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      if (!GetClientRect().Contains(PointOf(e))) Finish(0);
    });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
      if (!GetClientRect().Contains(PointOf(e))) Finish(0);
    });
    // When something else takes the mouse, the menu closes without a choice, as it could no longer
    // notice clicks outside itself.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { Finish(0); });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { PressKey(e.GetKeyCode()); });
  }

  // The button that opened the menu is still down: its release, away from the items, leaves the
  // menu open.
  void OpenedByHeldButton() { m_heldButton = true; }
  // The arrow key's step to a neighbouring menu of the bar (0 when none ended the menu).
  int BarStep() const { return m_barStep; }

  // Shows the popup and returns only when Finish has ended the loop, with the command or 0. The
  // set-up is undone before returning, but the window still exists, so the caller can read BarStep
  // and must then destroy it.
  UINT_PTR Run(const wxPoint& at) {
    // Keep the menu on the display that holds the point.
    const int display = wxDisplay::GetFromPoint(at);
    const wxRect area =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    wxPoint pos = at;
    const wxSize size = GetSize();
    // Too far right, the menu slides left: with the right edge at 1919, x = 1800 and a width of
    // 200 it moves to 1719. Too low, it opens upwards from the point instead: with the bottom at
    // 1079, y = 1000 and a height of 300 it starts at 700.
    if (pos.x + size.x > area.GetRight()) pos.x = std::max(area.x, area.GetRight() - size.x);
    if (pos.y + size.y > area.GetBottom()) pos.y = std::max(area.y, pos.y - size.y);
    Move(pos);
    Show();
    Raise();
    // Keys go to the grab's window, the popup: they reach the menu through its own focus.
    SetFocus();
    CaptureMouse();
    // The filter sees the program's events before any window does, so keys work in the menu even
    // if another window has the focus.
    wxEvtHandler::AddFilter(this);
    ActiveSession() = this;
    m_loop.Run();
    ActiveSession() = nullptr;
    wxEvtHandler::RemoveFilter(this);
    // The mouse may already have been lost, and wx does not allow releasing a capture the window
    // does not hold.
    if (HasCapture()) ReleaseMouse();
    Hide();
    return m_result;
  }

  // Keys go to the menu while it is shown, wherever the focus is.
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_KEY_DOWN) {
      PressKey(static_cast<wxKeyEvent&>(event).GetKeyCode());
      return Event_Processed;
    }
    // Characters are held back as well, so typing does not reach the window below.
    if (event.GetEventType() == wxEVT_CHAR || event.GetEventType() == wxEVT_CHAR_HOOK)
      return Event_Processed;
    return Event_Skip;
  }

  // Also called before Run, with the down key, to open a menu from the keyboard with its first
  // item highlighted. Keys without a case are ignored.
  void PressKey(int key) override {
    switch (key) {
      case WXK_ESCAPE: Finish(0); break;
      case WXK_DOWN: Step(+1); break;
      case WXK_UP: Step(-1); break;
      case WXK_LEFT:
      case WXK_RIGHT:
        if (m_ofBar) {
          // In a menu of a bar, left and right close it without a command; the caller reads the
          // step and can open the neighbour.
          m_barStep = key == WXK_LEFT ? -1 : +1;
          Finish(0);
        }
        break;
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER:
        if (m_highlight >= 0) Choose(m_highlight);
        break;
      default: break;
    }
  }

  // Acts as a real click would, by a release two pixels inside the item's corner, so disabled
  // items and the opening press are treated alike. A position out of range only clears the
  // highlight.
  void ClickItem(int position) override {
    Highlight(position);
    if (position >= 0 && position < static_cast<int>(m_rects.size()))
      Release(m_rects[position].GetTopLeft() + wxPoint(2, 2));
  }

  void HoverItem(int position) override { Highlight(position); }
  void ClickOutside() override { Finish(0); }
  wxRect ItemRect(int position) const override {
    return position >= 0 && position < static_cast<int>(m_rects.size()) ? m_rects[position]
                                                                        : wxRect();
  }
  UINT_PTR ItemData(int position) const override {
    return position >= 0 && position < static_cast<int>(Items().size()) ? Items()[position].itemData
                                                                        : 0;
  }
  wxWindow* Window() override { return this; }

 private:
  const std::vector<ui::MenuItem>& Items() const { return m_menu.m_hMenu->items; }

  // Where a mouse event happened, in the popup. Holding the mouse, the popup also gets the events
  // the server gave another window of the program before the popup took the mouse, in that
  // window's coordinates: the release of the press on a bar's title that opened the menu, when
  // the program opened it before reading the release. The event's point on the screen says
  // where it was.
  wxPoint PointOf(const wxMouseEvent& event) const {
    int x = 0, y = 0;
    if (ui::toolkit::EventPointOnScreen(x, y)) return ScreenToClient(wxPoint(x, y));
    return event.GetPosition();
  }

  // Fills m_rects with one rectangle per item, in the same order. Painting and hit testing rely on
  // the shared index, so items must not be added or removed while the popup exists.
  void LayOutItems() {
    wxScreenDC screen;
    screen.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int check = GetSystemMetrics(SM_CXMENUCHECK);
    int width = 0;
    std::vector<int> heights;
    for (const auto& item : Items()) {
      int w = 0, h = 0;
      if (item.flags & MF_SEPARATOR) {
        h = 7;
      } else if (item.flags & MF_OWNERDRAW) {
        MEASUREITEMSTRUCT measure;
        measure.itemID = static_cast<UINT>(item.id);
        measure.itemData = item.itemData;
        m_menu.MeasureItem(&measure);
        // The menu adds the check-mark column to what an owner-drawn item asks for.
        w = static_cast<int>(measure.itemWidth) + check;
        h = static_cast<int>(measure.itemHeight);
      } else {
        const wxSize text = screen.GetTextExtent(wxString::FromUTF8(item.text));
        // Two check-mark columns before the text and 16 pixels after it: a text 100 wide gives 100
        // + 26 + 16 = 142. OnPaint indents the text by the same two columns.
        w = text.x + 2 * check + 16;
        h = std::max(22, text.y + 6);
      }
      width = std::max(width, w);
      heights.push_back(h);
    }
    // Every item gets the width of the widest. With heights 22 and 7 the items start at 2 and 24
    // and the popup is 33 high, border included.
    int y = kBorder;
    for (int h : heights) {
      m_rects.emplace_back(kBorder, y, width, h);
      y += h;
    }
    SetClientSize(width + 2 * kBorder, y + kBorder);
  }

  // Answers -1 on the border and outside the popup.
  int ItemAt(const wxPoint& p) const {
    for (size_t i = 0; i < m_rects.size(); ++i) {
      if (m_rects[i].Contains(p)) return static_cast<int>(i);
    }
    return -1;
  }

  // Disabled items count as selectable: they can be highlighted, and Choose is what refuses them.
  bool Selectable(int i) const {
    return i >= 0 && i < static_cast<int>(Items().size()) && !(Items()[i].flags & MF_SEPARATOR);
  }

  void Highlight(int i) {
    if (!Selectable(i)) i = -1;
    // Mouse moves within one item end here and cause no repaint.
    if (i == m_highlight) return;
    m_highlight = i;
    Refresh();
  }

  // Moves to the next item that is not a separator, wrapping at the ends: from item 0 of 3, up
  // gives (0 - 1 + 3) % 3 = 2. With nothing highlighted, down starts at the first item and up at
  // the last. The loop makes at most n tries, so a menu of separators alone changes nothing.
  void Step(int direction) {
    const int n = static_cast<int>(Items().size());
    if (n == 0) return;
    int i = m_highlight;
    for (int k = 0; k < n; ++k) {
      i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
      if (Selectable(i)) {
        Highlight(i);
        return;
      }
    }
  }

  // The first release after OpenedByHeldButton belongs to the press that opened the menu. Over an
  // item it chooses, so press, drag and release works; elsewhere it is ignored once. Later
  // releases outside the popup close it, and those on the border do nothing.
  void Release(const wxPoint& p) {
    const int i = ItemAt(p);
    const bool ofOpeningPress = m_heldButton;
    m_heldButton = false;
    if (i < 0) {
      if (ofOpeningPress) return;
      if (!GetClientRect().Contains(p)) Finish(0);
      return;
    }
    Choose(i);
  }

  void Choose(int i) {
    if (!Selectable(i)) return;
    const auto& item = Items()[i];
    if (item.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP))
      return;  // nothing happens, the menu stays
    // The id is also the result of the loop, so a command with id 0 looks like a menu closed
    // without a choice.
    Finish(item.id);
  }

  // Only stores the result and asks the loop to end; hiding the window and giving back the mouse
  // is left to Run, once the current event has been handled.
  void Finish(UINT_PTR result) {
    m_result = result;
    if (m_loop.IsRunning()) m_loop.ScheduleExit();
  }

  void OnPaint(wxPaintEvent&) {
    // wx requires the paint background style set in the constructor for this context; the
    // buffering avoids flicker as the highlight moves.
    wxAutoBufferedPaintDC paint(this);
    CDC dc(&paint);
    dc.SelectFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxSize size = GetClientSize();
    dc.FillSolidRect(CRect(0, 0, size.x, size.y), GetSysColor(COLOR_MENU));
    dc.Draw3dRect(CRect(0, 0, size.x, size.y), GetSysColor(COLOR_BTNSHADOW),
                  GetSysColor(COLOR_BTNSHADOW));
    for (size_t i = 0; i < Items().size(); ++i) {
      const auto& item = Items()[i];
      const wxRect& r = m_rects[i];
      const CRect rc(r.x, r.y, r.x + r.width, r.y + r.height);
      UINT state = static_cast<int>(i) == m_highlight ? ODS_SELECTED : 0;
      if (item.flags & MF_GRAYED) state |= ODS_GRAYED;
      if (item.flags & MF_DISABLED) state |= ODS_DISABLED;
      if (item.flags & MF_CHECKED) state |= ODS_CHECKED;
      // Reset for each item, because a plain item leaves its own text colour and transparent mode
      // behind, and an owner-drawn one may leave anything.
      dc.SetTextColor(GetSysColor(COLOR_MENUTEXT));
      dc.SetBkMode(OPAQUE);
      if (item.flags & MF_SEPARATOR) {
        dc.Draw3dRect(CRect(rc.left + 2, rc.top + 3, rc.right - 2, rc.top + 5),
                      GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
      } else if (item.flags & MF_OWNERDRAW) {
        DRAWITEMSTRUCT draw;
        draw.itemID = static_cast<UINT>(item.id);
        draw.itemState = state;
        draw.hDC = &dc;
        // The item gets the full width of the popup inside the border, not just the width it asked
        // for when measured.
        draw.rcItem = rc;
        draw.itemData = item.itemData;
        m_menu.DrawItem(&draw);
      } else {
        const bool selected = state & ODS_SELECTED;
        if (selected) dc.FillSolidRect(rc, GetSysColor(COLOR_HIGHLIGHT));
        dc.SetBkMode(TRANSPARENT);
        // Grey wins over the highlight's text colour, so a disabled item still looks disabled
        // while highlighted.
        dc.SetTextColor((state & ODS_GRAYED) ? GetSysColor(COLOR_GRAYTEXT)
                                             : (selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                         : GetSysColor(COLOR_MENUTEXT)));
        CRect text = rc;
        text.left += 2 * GetSystemMetrics(SM_CXMENUCHECK);
        dc.DrawText(item.text, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (item.flags & MF_CHECKED) {
          CRect mark = rc;
          mark.left += 6;
          dc.DrawText("\xE2\x9C\x93", &mark, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        }
      }
    }
  }

  static constexpr int kBorder = 2;
  CMenu& m_menu;
  UINT m_flags;
  bool m_ofBar;
  bool m_heldButton = false;
  int m_barStep = 0;
  std::vector<wxRect> m_rects;
  int m_highlight = -1;
  UINT_PTR m_result = 0;
  // A member rather than a local of Run, so that Finish can end it from an event handler.
  wxGUIEventLoop m_loop;
};

}  // namespace

namespace ui {
PopupMenuSession* ActivePopupMenu() {
  return ActiveSession();
}

// Answers the chosen command, or 0 when the menu was closed or there is no menu or window to show
// it with.
UINT_PTR TrackDrawnPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* owner,
                             bool fromKeyboard) {
  if (!menu.GetSafeHmenu() || !owner || !owner->GetWx()) return 0;
  // The tip of the control that opened the menu would stay above it, and come back under the
  // resting pointer once the menu is gone.
  const toolkit::ModalTips tips;
  auto* popup = new OwnerDrawnPopup(menu, owner->GetWx(), flags);
  if (fromKeyboard) popup->PressKey(WXK_DOWN);
  const UINT_PTR chosen = popup->Run(wxPoint(x, y));
  // Destroy rather than delete, as wx advises for windows that may still have events on the way.
  popup->Destroy();
  return chosen;
}

// Like TrackDrawnPopupMenu, but left and right are accepted and reported as a step of -1 or +1,
// with the command 0.
BarMenuChoice TrackDrawnBarMenu(CMenu& menu, int x, int y, CWnd* owner, BarMenuOpening how) {
  if (!menu.GetSafeHmenu() || !owner || !owner->GetWx()) return {};
  const toolkit::ModalTips tips;
  auto* popup = new OwnerDrawnPopup(menu, owner->GetWx(), TPM_LEFTALIGN | TPM_RETURNCMD, true);
  if (how == BarMenuOpening::Keyboard) popup->PressKey(WXK_DOWN);
  if (how == BarMenuOpening::ButtonHeld) popup->OpenedByHeldButton();
  BarMenuChoice choice;
  choice.command = popup->Run(wxPoint(x, y));
  // Must be read before the popup is destroyed.
  choice.step = popup->BarStep();
  popup->Destroy();
  return choice;
}
}  // namespace ui

namespace {

// An entry with entries of its own becomes a submenu, one with neither id nor text a separator,
// the rest commands.
void FillFromTemplate(CMenu& menu, const ui::MenuTemplate& items) {
  for (const ui::MenuTemplateItem& item : items) {
    if (!item.items.empty()) {
      CMenu popup;
      popup.CreatePopupMenu();
      FillFromTemplate(popup, item.items);
      // Detach hands the submenu over to the new item; otherwise `popup` would delete it at the
      // end of this block and leave the item with a dangling pointer.
      menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), item.text);
    } else if (item.id == 0 && item.text.empty()) {
      menu.AppendMenu(MF_SEPARATOR);
    } else {
      menu.AppendMenu(MF_STRING, item.id, item.text);
    }
  }
}

}  // namespace

// Fails when the resource is unknown or this object already holds a menu; the present menu is then
// left alone.
BOOL CMenu::LoadMenu(UINT id) {
  const ui::MenuTemplate* resource = ui::GetResources().Menu(id);
  if (!resource || m_hMenu) return FALSE;
  CreatePopupMenu();
  FillFromTemplate(*this, *resource);
  return TRUE;
}

CMenu::~CMenu() {
  DestroyMenu();
}

BOOL CMenu::CreatePopupMenu() {
  return Attach(::CreatePopupMenu());
}

// Takes over ownership: the menu is deleted with this object unless it is detached first. An
// object that already holds a menu refuses another.
BOOL CMenu::Attach(HMENU menu) {
  if (!menu || m_hMenu) return FALSE;
  m_hMenu = menu;
  m_owned = true;
  return TRUE;
}

// The caller becomes responsible for the menu. Pointers obtained from GetSubMenu are invalid from
// here on.
HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  m_owned = false;
  m_subMenus.clear();
  return menu;
}

// The submenu wrappers go first, since they point into the tree about to be deleted. A wrapper
// that does not own its menu merely lets go of it.
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  m_subMenus.clear();
  if (m_owned) delete m_hMenu;
  m_hMenu = nullptr;
  m_owned = false;
  return TRUE;
}

// With MF_POPUP the id parameter carries an HMENU, which the item then owns, so no CMenu may still
// own it.
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idNewItem, const std::string& text) {
  if (!m_hMenu) return FALSE;
  ui::MenuItem item;
  item.flags = flags;
  if (flags & MF_POPUP)
    item.subMenu = reinterpret_cast<HMENU>(idNewItem);
  else
    item.id = idNewItem;
  item.text = text;
  m_hMenu->items.push_back(std::move(item));
  return TRUE;
}

// For owner-drawn items: the pointer is handed back as itemData when the item is measured and
// drawn. It is never deleted here, so what it points to must live as long as the item is shown.
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idNewItem, const void* itemData) {
  if (!m_hMenu) return FALSE;
  ui::MenuItem item;
  item.flags = flags;
  item.id = idNewItem;
  item.itemData = reinterpret_cast<UINT_PTR>(itemData);
  m_hMenu->items.push_back(std::move(item));
  return TRUE;
}

// Inserts before the item found by position or by command id; when there is none, the item goes to
// the end. In a menu of 3, position 1 moves the old item 1 to 2, and position 9 appends.
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idNewItem, const std::string& text) {
  if (!m_hMenu) return FALSE;
  int at = FindItem(m_hMenu, position, flags & MF_BYPOSITION);
  if (at < 0) at = static_cast<int>(m_hMenu->items.size());
  ui::MenuItem item;
  // This bit only says how to read `position`; it is not a property of the item.
  item.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP)
    item.subMenu = reinterpret_cast<HMENU>(idNewItem);
  else
    item.id = idNewItem;
  item.text = text;
  m_hMenu->items.insert(m_hMenu->items.begin() + at, std::move(item));
  return TRUE;
}

// Deletes the item's submenu along with it. All wrappers from GetSubMenu are dropped, also those
// of other items, so such pointers must be asked for again.
BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
  const int at = FindItem(m_hMenu, position, flags);
  if (at < 0) return FALSE;
  delete m_hMenu->items[static_cast<size_t>(at)].subMenu;
  m_hMenu->items.erase(m_hMenu->items.begin() + at);
  m_subMenus.clear();
  return TRUE;
}

// `enable` says both how to find the item and its new state; with neither the grayed nor the
// disabled bit the item becomes enabled. Answers the old two bits, or -1 as a UINT when the item
// is not found.
UINT CMenu::EnableMenuItem(UINT idOrPosition, UINT enable) {
  const int at = FindItem(m_hMenu, idOrPosition, enable);
  if (at < 0) return static_cast<UINT>(-1);
  auto& flags = m_hMenu->items[static_cast<size_t>(at)].flags;
  const UINT old = flags & (MF_GRAYED | MF_DISABLED);
  flags = (flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

// Works like EnableMenuItem, for the check mark alone; the other flags stay as they are.
UINT CMenu::CheckMenuItem(UINT idOrPosition, UINT check) {
  const int at = FindItem(m_hMenu, idOrPosition, check);
  if (at < 0) return static_cast<UINT>(-1);
  auto& flags = m_hMenu->items[static_cast<size_t>(at)].flags;
  const UINT old = flags & MF_CHECKED;
  flags = (flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

UINT CMenu::GetMenuState(UINT idOrPosition, UINT flags) const {
  const int at = FindItem(m_hMenu, idOrPosition, flags);
  if (at < 0) return static_cast<UINT>(-1);
  return m_hMenu->items[static_cast<size_t>(at)].flags;
}

int CMenu::GetMenuItemCount() const {
  return m_hMenu ? static_cast<int>(m_hMenu->items.size()) : -1;
}

// A submenu has no command and answers -1 as a UINT; a position out of range answers 0.
UINT CMenu::GetMenuItemID(int position) const {
  if (!m_hMenu || position < 0 || position >= static_cast<int>(m_hMenu->items.size())) return 0;
  const auto& item = m_hMenu->items[static_cast<size_t>(position)];
  if (item.flags & MF_POPUP) return static_cast<UINT>(-1);
  return static_cast<UINT>(item.id);
}

// Answers the same wrapper for the same submenu each time. This object owns the wrapper, so
// callers must not delete it; it lasts until Detach, DestroyMenu or DeleteMenu. The search goes by
// handle, so inserting items does not mix wrappers up.
CMenu* CMenu::GetSubMenu(int position) const {
  if (!m_hMenu || position < 0 || position >= static_cast<int>(m_hMenu->items.size()))
    return nullptr;
  HMENU sub = m_hMenu->items[static_cast<size_t>(position)].subMenu;
  if (!sub) return nullptr;
  for (const auto& existing : m_subMenus) {
    if (existing->m_hMenu == sub) return existing.get();
  }
  auto wrapper = std::make_unique<CMenu>();
  wrapper->m_hMenu = sub;  // not owned: the item keeps it
  m_subMenus.push_back(std::move(wrapper));
  return m_subMenus.back().get();
}

std::string CMenu::GetMenuString(UINT idOrPosition, UINT flags) const {
  const int at = FindItem(m_hMenu, idOrPosition, flags);
  return at < 0 ? std::string() : m_hMenu->items[static_cast<size_t>(at)].text;
}

// These two do nothing; a menu with owner-drawn items needs its own versions.
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

// A single owner-drawn item at the top level makes the whole menu use the drawn popup. The point
// is in screen coordinates, and the last parameter is ignored.
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const CRect*) {
  if (!m_hMenu || !owner || !owner->GetWx()) return FALSE;
  bool ownerDrawn = false;
  for (const auto& item : m_hMenu->items) ownerDrawn = ownerDrawn || (item.flags & MF_OWNERDRAW);
  UINT_PTR chosen = 0;
  if (ownerDrawn) {
    chosen = ui::TrackDrawnPopupMenu(*this, flags, x, y, owner);
  } else {
    std::unique_ptr<wxMenu> native(BuildNative(m_hMenu));
    // The toolkit takes the point relative to the owner window.
    const wxPoint client = owner->GetWx()->ScreenToClient(wxPoint(x, y));
    const int id = owner->GetWx()->GetPopupMenuSelectionFromUser(*native, client);
    chosen = id == wxID_NONE ? 0 : static_cast<UINT_PTR>(id);
  }
  // With TPM_RETURNCMD the command is the answer and nothing is posted; 0 means that nothing was
  // chosen.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted, so the owner handles the command after this call has returned. Only the low 16 bits
  // travel in the message: an id of 70000 would arrive as 4464.
  if (chosen) owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return TRUE;
}
