#include "dialog_menu_bar.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "ui/menu.h"
#include "ui/wnd.h"

namespace ui {

namespace {
// The menus of the dialogs that still live. A dialog's window may outlive the dialog object for
// a moment (wx deletes top-level windows later), and its bar must not use the menu then.
std::set<const CMenu*>& LiveMenus() {
  static std::set<const CMenu*> menus;
  return menus;
}
}  // namespace

void RegisterDialogMenu(const CMenu* menu) {
  LiveMenus().insert(menu);
}

void ForgetDialogMenu(const CMenu* menu) {
  LiveMenus().erase(menu);
}

CMenu* DialogMenuBar::Menu() const {
  return m_menu && LiveMenus().count(m_menu) ? m_menu : nullptr;
}

MenuBarDialog::MenuBarDialog(wxWindow* parent, const wxString& caption, long style, int barHeight)
    : KitDialog(parent, caption, style), m_barHeight(barHeight) {}

void MenuBarDialog::DoGetClientSize(int* width, int* height) const {
  KitDialog::DoGetClientSize(width, height);
  if (height) *height = std::max(0, *height - m_barHeight);
}

void MenuBarDialog::DoSetClientSize(int width, int height) {
  KitDialog::DoSetClientSize(width, height + m_barHeight);
}

wxPoint ClientOriginOf(const wxWindow* window) {
  if (auto* dialog = dynamic_cast<const MenuBarDialog*>(window)) return {0, dialog->BarHeight()};
  return {0, 0};
}

namespace {
constexpr int kTitlePadding = 8;
constexpr int kFirstTitle = 4;
}  // namespace

int DialogMenuBar::HeightFor(const wxWindow* dialog) {
  return dialog->GetCharHeight() + 10;
}

DialogMenuBar::DialogMenuBar(MenuBarDialog* dialog, CWnd* owner, CMenu* menu)
    : wxWindow(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      m_owner(owner),
      m_menu(menu) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetCanFocus(false);
  // At the top of the whole dialog, above the client area.
  SetSize(0, 0, dialog->GetSize().x, dialog->BarHeight(), wxSIZE_NO_ADJUSTMENTS);
  // Bound with this bar as the handler: wx drops the binding when the bar goes, which it does
  // before its dialog while the dialog is destroyed.
  dialog->Bind(wxEVT_SIZE, &DialogMenuBar::OnDialogSize, this);
  Bind(wxEVT_PAINT, &DialogMenuBar::OnPaint, this);
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    const int hot = TitleAt(event.GetPosition());
    if (hot != m_hot) {
      m_hot = hot;
      Refresh();
    }
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
    m_hot = -1;
    Refresh();
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    const int at = TitleAt(event.GetPosition());
    if (at < 0) return;
    m_buttonHeld = true;
    // The popup runs its own loop: start it after this press has been handled. A person's click
    // usually lasts longer than that, and its release then reaches the popup.
    CallAfter([this, at] {
      const bool held = std::exchange(m_buttonHeld, false);
      OpenPopup(at, held ? BarMenuOpening::ButtonHeld : BarMenuOpening::Click);
    });
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { m_buttonHeld = false; });
}

void DialogMenuBar::OnDialogSize(wxSizeEvent& event) {
  event.Skip();
  auto* dialog = static_cast<MenuBarDialog*>(GetParent());
  if (event.GetEventObject() != dialog) return;
  int width = 0;
  dialog->wxDialog::GetClientSize(&width, nullptr);
  SetSize(0, 0, width, dialog->BarHeight(), wxSIZE_NO_ADJUSTMENTS);
  Refresh();
}

void DialogMenuBar::LayOut() {
  m_titles.clear();
  CMenu* menu = Menu();
  if (!menu || !menu->GetSafeHmenu()) return;
  wxClientDC dc(this);
  dc.SetFont(GetParent()->GetFont());
  int x = kFirstTitle;
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    const wxSize text = dc.GetTextExtent(wxString::FromUTF8(menu->GetMenuString(i, MF_BYPOSITION)));
    m_titles.emplace_back(x, 0, text.x + 2 * kTitlePadding, GetSize().y - 1);
    x += text.x + 2 * kTitlePadding;
  }
}

wxRect DialogMenuBar::TitleRect(int position) const {
  const_cast<DialogMenuBar*>(this)->LayOut();
  if (position < 0 || position >= static_cast<int>(m_titles.size())) return {};
  return m_titles[static_cast<size_t>(position)];
}

int DialogMenuBar::TitleAt(const wxPoint& point) const {
  const_cast<DialogMenuBar*>(this)->LayOut();
  for (size_t i = 0; i < m_titles.size(); ++i) {
    if (m_titles[i].Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

bool DialogMenuBar::OpenPopup(int position, BarMenuOpening how) {
  CMenu* popup = Menu() ? Menu()->GetSubMenu(position) : nullptr;
  if (!popup || TitleRect(position).IsEmpty() || m_open >= 0) return false;
  UINT_PTR chosen = 0;
  while (popup) {
    m_open = position;
    // Only the open title is lit, not the one under the pointer, when the keys move on.
    m_hot = -1;
    Refresh();
    Update();
    const wxPoint at = ClientToScreen(TitleRect(position).GetBottomLeft() + wxPoint(0, 1));
    const BarMenuChoice choice = TrackDrawnBarMenu(*popup, at.x, at.y, m_owner, how);
    chosen = choice.command;
    popup = nullptr;
    // Left and Right: the neighbouring title's popup (round the ends; titles without one are
    // passed over), opened as from the keyboard.
    const int count = Menu() && choice.step ? Menu()->GetMenuItemCount() : 0;
    for (int k = 1; k < count && !popup; ++k) {
      const int next = ((position + k * choice.step) % count + count) % count;
      if ((popup = Menu()->GetSubMenu(next))) position = next;
    }
    how = BarMenuOpening::Keyboard;
  }
  m_open = -1;
  m_hot = -1;
  Refresh();
  // The command may end the dialog: nothing of this bar is used after it.
  if (chosen && m_owner) m_owner->WindowProc(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return true;
}

bool DialogMenuBar::OpenByLetter(int letter) {
  CMenu* menu = Menu();
  if (!menu) return false;
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    const std::string title = menu->GetMenuString(i, MF_BYPOSITION);
    const char first =
        title.empty() ? 0 : (title[0] == '&' && title.size() > 1 ? title[1] : title[0]);
    if (std::toupper(static_cast<unsigned char>(first)) == std::toupper(letter)) {
      CallAfter([this, i] { OpenPopup(i, BarMenuOpening::Keyboard); });
      return true;
    }
  }
  return false;
}

void DialogMenuBar::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  LayOut();
  const wxSize size = GetSize();
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUBAR)));
  dc.Clear();
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
  dc.SetFont(GetParent()->GetFont());
  for (size_t i = 0; i < m_titles.size(); ++i) {
    const bool lit = static_cast<int>(i) == m_open || static_cast<int>(i) == m_hot;
    if (lit) {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
      dc.DrawRectangle(m_titles[i]);
    }
    dc.SetTextForeground(
        wxSystemSettings::GetColour(lit ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_MENUTEXT));
    std::string title = Menu()->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
    title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
    dc.DrawLabel(wxString::FromUTF8(title), m_titles[i], wxALIGN_CENTER);
  }
}

}  // namespace ui
