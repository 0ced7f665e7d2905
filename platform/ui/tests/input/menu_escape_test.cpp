// Escape in a menu a person opened with the mouse: the open menu takes the key first, so Escape
// closes the menu and nothing else happens; neither the frame's Escape key (a command such as
// Deselect) nor the dialog's (Cancel) runs. Every kind of menu of the kit: a frame's menu bar,
// the drawn menu bar of a dialog, drawn popup menus and the toolkit's popup menus (those of the
// grids and lists), each opened with a click.
#include "input_windows.h"

#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/resources.h"
#include "ui_test/screen.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT ID_DESELECT = 4301, ID_UNDO = 4302, ID_CUT = 4303;
constexpr UINT ID_COPY = 4311, ID_PASTE = 4312;
constexpr UINT IDR_ESCAPE_MENU = 4321;

// Counts the toolkit's menus opening and closing in a window (submenus included).
struct MenuWatch {
  explicit MenuWatch(wxWindow* window) {
    window->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
      e.Skip();
      ++opened;
    });
    window->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& e) {
      e.Skip();
      ++closed;
    });
  }
  bool Open() const { return opened > closed; }
  int opened = 0;
  int closed = 0;
};

// A plain popup menu, as the grids and lists show: the toolkit's own.
UINT_PTR TrackPlainPopup(CWnd* owner, int x, int y) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_COPY, std::string("Copy"));
  menu.AppendMenu(MF_STRING, ID_PASTE, std::string("Paste"));
  return static_cast<UINT_PTR>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, owner));
}

// An owner-drawn popup menu: the kit draws it.
class CDrawnMenu : public CMenu {
 public:
  CDrawnMenu() {
    CreatePopupMenu();
    for (UINT id : {ID_COPY, ID_PASTE})
      AppendMenu(MF_OWNERDRAW, id, static_cast<const void*>(this));
  }
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override {
    measure->itemWidth = 120;
    measure->itemHeight = 22;
  }
  void DrawItem(LPDRAWITEMSTRUCT draw) override {
    draw->hDC->FillSolidRect(
        draw->rcItem, (draw->itemState & ODS_SELECTED) ? RGB(40, 90, 200) : RGB(240, 240, 240));
  }
};

// Presses Escape once `open()` says the menu is up (inside the menu's own loop when it runs
// one). A menu that is still open seconds later is closed by a click far from it, so that the
// test fails instead of hanging.
class EscapeWhenOpen {
 public:
  EscapeWhenOpen(ui_test::RealInput& input, std::function<bool()> open)
      : m_escape([open] { return open(); },
                 [&input] {
                   input.Key("Escape");
                   input.Flush();
                 }),
        m_giveUp(
            [this, open] {
              return m_escape.Done() && open() &&
                     std::chrono::steady_clock::now() - m_start > std::chrono::seconds(5);
            },
            [&input] {
              const ui_test::ScreenRect area = ui_test::WorkArea();
              input.Click(area.Right() - 5, area.Bottom() - 5);
              input.Flush();
            }) {}
  bool Pressed() const { return m_escape.Done(); }
  bool GaveUp() const { return m_giveUp.Done(); }

 private:
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
  ui_test::WhenReady m_escape;
  ui_test::WhenReady m_giveUp;
};

// How a frame takes its Escape key: from the kit's key table, or by reading every key itself
// before its windows do (as the editor's frame does, so that its bars' edit boxes keep theirs).
enum class FrameKeys { Table, OwnHandler };

void ExpectEscapeClosesTheFramesMenus(FrameKeys keys) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateFrame("Menus and Escape", CSize(520, 380)));
  int deselected = 0;
  frame.MapCmdFn(ID_DESELECT, [&] { ++deselected; });
  frame.MapCmdFn(ID_UNDO, [] {});
  frame.MapCmdFn(ID_CUT, [] {});
  auto* bar = new wxMenuBar;
  auto* edit = new wxMenu;
  edit->Append(ui::WxIdFromCommand(ID_UNDO), "&Undo");
  edit->Append(ui::WxIdFromCommand(ID_CUT), "Cu&t");
  bar->Append(edit, "&Edit");
  frame.SetMenuBar(bar);
  frame.SetAccelerators({{FVIRTKEY, VK_ESCAPE, ID_DESELECT}});
  if (keys == FrameKeys::OwnHandler) {
    frame.GetWx()->SetAcceleratorTable(wxNullAcceleratorTable);
    frame.GetWx()->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
      if (e.GetKeyCode() == WXK_ESCAPE && !e.HasModifiers())
        frame.RouteCommand(ID_DESELECT);
      else
        e.Skip();
    });
  }
  // The window that has the keyboard inside the frame, as a document's view has.
  auto* view = new wxPanel(frame.GetWx());
  frame.GetAuiManager().AddPane(view, wxAuiPaneInfo().CenterPane());
  frame.RecalcLayout();
  MenuWatch menus(frame.GetWx());
  frame.GetWx()->Show();
  ASSERT_TRUE(input_test::WaitActive(&frame));
  view->SetFocus();
  ui_test::Settle(input);

  struct Case {
    const char* menu;
    // Opens the menu with the mouse; answers once it has closed again.
    std::function<void()> openAndWait;
  };
  const Case cases[] = {
      {"the menu bar's Edit menu",
       [&] {
         const ui_test::ScreenRect title =
             ui_test::ScreenRectOfToolkitPart("Menus and Escape", "GtkMenuItem");
         ASSERT_FALSE(title.Empty()) << "no menu title on the screen";
         EscapeWhenOpen escape(input, [&] { return menus.Open(); });
         input.Click(title.CentreX(), title.CentreY());
         EXPECT_TRUE(ui_test::WaitFor([&] { return escape.Pressed() && !menus.Open(); }, 15000));
         EXPECT_FALSE(escape.GaveUp()) << "Escape left the menu open";
       }},
      {"a popup menu",
       [&] {
         EscapeWhenOpen escape(input, [&] { return menus.Open(); });
         const ui_test::ScreenRect client = ui_test::ScreenRectOf(&frame);
         EXPECT_EQ(TrackPlainPopup(&frame, client.x + 60, client.y + 60), 0u)
             << "Escape chose an item";
         EXPECT_FALSE(escape.GaveUp()) << "Escape left the menu open";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    deselected = 0;
    const int before = menus.opened;
    c.openAndWait();
    ui_test::Settle(input);
    EXPECT_GT(menus.opened, before) << "the menu never opened";
    EXPECT_FALSE(menus.Open());
    EXPECT_EQ(deselected, 0) << "Escape in the menu ran the frame's Escape key";
    // With the menu closed, the frame's key works again.
    input.Key("Escape");
    ui_test::Settle(input);
    EXPECT_TRUE(ui_test::WaitFor([&] { return deselected > 0; }, 3000))
        << "the frame's Escape key did not come back after the menu";
  }
  frame.DestroyWindow();
  ui_test::Settle(input);
}

TEST(MenuEscape, ClosesAFramesMenuOpenedWithTheMouseAndRunsNoKeyOfTheFrame) {
  {
    SCOPED_TRACE("keys from the frame's key table");
    ExpectEscapeClosesTheFramesMenus(FrameKeys::Table);
  }
  {
    SCOPED_TRACE("keys read by the frame itself");
    ExpectEscapeClosesTheFramesMenus(FrameKeys::OwnHandler);
  }
}

const DialogTemplate& MenuDialogTemplate() {
  static const DialogTemplate tmpl = [] {
    ui::GetResources().AddMenu(IDR_ESCAPE_MENU,
                               {{"&Edit", 0, {{"&Undo", ID_UNDO}, {"Cu&t", ID_CUT}}}});
    DialogTemplate t{"Dialog menus and Escape",
                     220,
                     90,
                     WS_CAPTION | WS_SYSMENU,
                     0,
                     {{DlgItemKind::Edit, 1001, "", 7, 7, 120, 14},
                      {DlgItemKind::Button, IDCANCEL, "Close", 163, 69, 50, 14}}};
    t.menu = IDR_ESCAPE_MENU;
    return t;
  }();
  return tmpl;
}

class CEscapeDialog : public CDialog {
 public:
  CEscapeDialog() : CDialog(&MenuDialogTemplate(), nullptr) {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == 0 && LOWORD(wParam) != IDCANCEL) commands.push_back(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
  void OnCancel() override {
    ++cancelled;
    if (mayClose) CDialog::OnCancel();
  }
  std::vector<UINT> commands;
  int cancelled = 0;
  bool mayClose = false;
};

TEST(MenuEscape, ClosesADialogsMenuOpenedWithTheMouseAndLeavesTheDialogOpen) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  CEscapeDialog dialog;
  ui::testing::RunSoon([&] {
    [&] {
      ASSERT_TRUE(input_test::WaitActive(&dialog));
      MenuWatch menus(dialog.GetWx());
      const ui_test::ScreenRect area = ui_test::ScreenRectOf(dialog.GetWx());
      ASSERT_FALSE(area.Empty());
      struct Case {
        const char* menu;
        std::function<void()> openAndWait;
      };
      const Case cases[] = {
          {"the menu bar's Edit menu",
           [&] {
             EscapeWhenOpen escape(input, [] { return ui::ActivePopupMenu() != nullptr; });
             // The bar runs along the top of the dialog, its first title at the left.
             input.Click(area.x + 16, area.y + 8);
             EXPECT_TRUE(ui_test::WaitFor(
                 [&] { return escape.Pressed() && !ui::ActivePopupMenu(); }, 15000));
             EXPECT_FALSE(escape.GaveUp()) << "Escape left the menu open";
           }},
          {"a drawn popup menu",
           [&] {
             EscapeWhenOpen escape(input, [] { return ui::ActivePopupMenu() != nullptr; });
             CDrawnMenu menu;
             EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, area.x + 60, area.y + 40, &dialog), 0)
                 << "Escape chose an item";
             EXPECT_FALSE(escape.GaveUp()) << "Escape left the menu open";
           }},
          {"the toolkit's popup menu",
           [&] {
             EscapeWhenOpen escape(input, [&] { return menus.Open(); });
             EXPECT_EQ(TrackPlainPopup(&dialog, area.x + 60, area.y + 40), 0u)
                 << "Escape chose an item";
             EXPECT_FALSE(escape.GaveUp()) << "Escape left the menu open";
           }},
      };
      for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        dialog.commands.clear();
        dialog.cancelled = 0;
        c.openAndWait();
        ui_test::Settle(input);
        EXPECT_EQ(dialog.cancelled, 0) << "Escape in the menu cancelled the dialog";
        EXPECT_TRUE(dialog.commands.empty()) << "Escape in the menu ran a command";
      }
    }();
    if (ui::PopupMenuSession* open = ui::ActivePopupMenu()) open->PressKey(WXK_ESCAPE);
    dialog.mayClose = true;
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

}  // namespace
