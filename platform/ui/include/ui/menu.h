// Menus: CMenu with items by command id, popup menus tracked at a point that answer the chosen
// command (TPM_RETURNCMD; 0 when dismissed) and owner-drawn items measured and drawn by the
// menu object's MeasureItem / DrawItem.
#pragma once

#include "ui/gdi.h"
#include "ui/message_port.h"
#include "ui/types.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;
class wxRect;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr UINT ODT_MENU = 1;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;

struct MEASUREITEMSTRUCT {
  UINT CtlType = ODT_MENU;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  UINT_PTR itemData = 0;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

struct DRAWITEMSTRUCT {
  UINT CtlType = ODT_MENU;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = ODA_DRAWENTIRE;
  UINT itemState = 0;
  HWND hwndItem = 0;
  // The drawing context (CDC::FromHandle(hDC) gives it back, as the windows write it).
  CDC* hDC = nullptr;
  CRect rcItem;
  UINT_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

namespace ui {
struct MenuData;
}
// A menu handle: the items of one menu.
using HMENU = ui::MenuData*;
// A new empty popup menu, owned by the CMenu it is attached to.
HMENU CreatePopupMenu();

class CMenu {
 public:
  CMenu() = default;
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL CreatePopupMenu();
  BOOL CreateMenu() { return CreatePopupMenu(); }
  // Builds the menu from the program's menu resource with the id (ui::Resources::AddMenu); FALSE
  // when there is none.
  BOOL LoadMenu(UINT id);
  BOOL Attach(HMENU menu);
  HMENU Detach();
  BOOL DestroyMenu();
  HMENU GetSafeHmenu() const { return m_hMenu; }

  BOOL AppendMenu(UINT flags, UINT_PTR idNewItem = 0, const std::string& text = {});
  // A caption given as a literal is the item's text, not its item data (the overload below).
  BOOL AppendMenu(UINT flags, UINT_PTR idNewItem, const char* text) {
    return AppendMenu(flags, idNewItem, std::string(text ? text : ""));
  }
  // Owner-drawn items carry the caller's record as item data.
  BOOL AppendMenu(UINT flags, UINT_PTR idNewItem, const void* itemData);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idNewItem = 0, const std::string& text = {});
  BOOL DeleteMenu(UINT position, UINT flags);
  UINT EnableMenuItem(UINT idOrPosition, UINT enable);
  UINT CheckMenuItem(UINT idOrPosition, UINT check);
  // The item's flags (MF_GRAYED, MF_CHECKED, MF_POPUP ...); -1 when there is no such item.
  UINT GetMenuState(UINT idOrPosition, UINT flags) const;
  int GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  // The submenu at the position (kept by this menu), or null.
  CMenu* GetSubMenu(int position) const;
  std::string GetMenuString(UINT idOrPosition, UINT flags) const;

  // Shows the menu at the screen point and lets the user choose. With TPM_RETURNCMD answers the
  // chosen command id, 0 when nothing was chosen (Escape, a click elsewhere); otherwise the
  // owner gets WM_COMMAND for the chosen id and the answer is TRUE.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const CRect* rect = nullptr);

  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

  HMENU m_hMenu = nullptr;

 private:
  bool m_owned = false;
  mutable std::vector<std::unique_ptr<CMenu>> m_subMenus;
};

namespace ui {

// The popup menu being tracked, for tests that answer it (null when none is shown).
class PopupMenuSession {
 public:
  virtual ~PopupMenuSession() = default;
  // Presses a key in the menu (WXK_DOWN, WXK_UP, WXK_RETURN, WXK_ESCAPE ...).
  virtual void PressKey(int wxKeyCode) = 0;
  // Clicks the item at the position (separators included in the count).
  virtual void ClickItem(int position) = 0;
  // Moves the mouse over the item at the position.
  virtual void HoverItem(int position) = 0;
  // Clicks outside the menu.
  virtual void ClickOutside() = 0;
  // The item's rectangle in the menu's window (empty out of range), for tests that click it
  // with the mouse.
  virtual wxRect ItemRect(int position) const = 0;
  // The item data of the item at the position: for an owner-drawn item the caller's record it
  // is drawn from (its caption, say), so a test can tell which item a row shows; 0 out of range.
  virtual UINT_PTR ItemData(int position) const = 0;
  // The menu's window (for screenshots).
  virtual class wxWindow* Window() = 0;
};
PopupMenuSession* ActivePopupMenu();

// Shows the menu drawn by the kit (as owner-drawn menus are) at the screen point and answers the
// chosen command, 0 when nothing was chosen. Menu bars show their menus this way, so a test can
// answer them through ActivePopupMenu like any other drawn menu.
// Opened from the keyboard (Alt and a letter, F10), the menu shows its first item highlighted,
// so that Enter and the arrow keys start from there.
UINT_PTR TrackDrawnPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* owner,
                             bool fromKeyboard = false);

// How a menu of a drawn menu bar was opened: by a click whose button is already up, by a press
// whose button is still down (its release is part of the click that opened the menu, not a
// choice), or from the keyboard (the first item highlighted).
enum class BarMenuOpening { Click, ButtonHeld, Keyboard };
// How it ended: the chosen command (0 for none), or the arrow key's step to the previous (-1) or
// the next (+1) menu of the bar.
struct BarMenuChoice {
  UINT_PTR command = 0;
  int step = 0;
};
// Shows a menu of a drawn menu bar at the screen point, as TrackDrawnPopupMenu shows a popup.
BarMenuChoice TrackDrawnBarMenu(CMenu& menu, int x, int y, CWnd* owner, BarMenuOpening how);

}  // namespace ui
