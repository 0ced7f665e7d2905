// A dialog's menu bar under the mouse, as a person clicks it: a click on a title (the button
// pressed and released where it is) opens the menu and leaves it open until an item is clicked,
// the same title is clicked again or Escape, also when the release comes once the menu is up;
// with the menu open, Right opens the next menu.
#include "input_windows.h"

#include "ui/menu.h"
#include "ui/resources.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/eventfilter.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

constexpr UINT IDR_MOUSE_MENU = 4161;
constexpr UINT ID_NEW = 4271, ID_OPEN = 4272, ID_OPTIONS = 4281, ID_ABOUT = 4291;

const DialogTemplate& MenuMouseTemplate() {
  static const DialogTemplate tmpl = [] {
    ui::GetResources().AddMenu(IDR_MOUSE_MENU,
                               {{"&File", 0, {{"&New", ID_NEW}, {"&Open", ID_OPEN}}},
                                {"&Tools", 0, {{"&Options", ID_OPTIONS}}},
                                {"&Help", 0, {{"&About", ID_ABOUT}}}});
    DialogTemplate t{"Menu clicks",           200, 80,
                     WS_CAPTION | WS_SYSMENU, 0,   {{DlgItemKind::Edit, 1001, "", 7, 7, 120, 14}}};
    t.menu = IDR_MOUSE_MENU;
    return t;
  }();
  return tmpl;
}

class CMenuDialog : public CDialog {
 public:
  CMenuDialog() : CDialog(&MenuMouseTemplate(), nullptr) {}
  // Menu commands only (the edit's notifications have their code in the high word).
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == 0 && LOWORD(wParam) != IDCANCEL) commands.push_back(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
  std::vector<UINT> commands;
};

// The middle of the open menu's item, on the screen.
wxPoint ItemOnScreen(int position) {
  ui::PopupMenuSession* menu = ui::ActivePopupMenu();
  return menu->Window()->ClientToScreen(menu->ItemRect(position).GetPosition() + wxPoint(10, 5));
}

TEST(MenuBarMouse, AClickOpensAMenuThatStaysUntilAnItemOrItsTitleIsClicked) {
  CMenuDialog dialog;
  ui_test::RealInput input;
  ui::testing::RunSoon([&] {
    [&] {
      ASSERT_TRUE(input_test::WaitActive(&dialog));
      struct Case {
        const char* what;
        int title;
        // Done inside the menu's loop once it is up and the click's button is released.
        std::function<void()> inMenu;
        std::vector<UINT> expected;
      };
      const Case cases[] = {
          {"a click on the second item",
           0,
           [&] {
             const wxPoint item = ItemOnScreen(1);
             input.Click(item.x, item.y);
           },
           {ID_OPEN}},
          {"a click on the same title",
           1,
           [&] {
             const CRect title = dialog.MenuBarTitleRect(1);
             input.Click(title.CenterPoint().x, title.CenterPoint().y);
           },
           {}},
          {"Right, then Enter on the next menu's first item",
           1,
           [&] {
             input.Key("Right");
             input.Key("Return");
           },
           {ID_ABOUT}},
      };
      for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog.commands.clear();
        const CRect title = dialog.MenuBarTitleRect(c.title);
        ASSERT_FALSE(title.IsRectEmpty());
        // A person's click takes a moment: the menu opens while the button is still down.
        input.MoveTo(title.CenterPoint().x, title.CenterPoint().y);
        input.Button(1, true);
        input.Flush();
        ui_test::WhenReady released([] { return ui::ActivePopupMenu() != nullptr; },
                                    [&] {
                                      input.Button(1, false);
                                      input.Flush();
                                      c.inMenu();
                                      input.Flush();
                                    });
        // A menu that stays open is closed later, so that the test fails instead of hanging.
        const auto pressed = std::chrono::steady_clock::now();
        ui_test::WhenReady giveUp(
            [&] {
              return released.Done() && ui::ActivePopupMenu() &&
                     std::chrono::steady_clock::now() - pressed > std::chrono::seconds(5);
            },
            [] { ui::ActivePopupMenu()->PressKey(WXK_ESCAPE); });
        EXPECT_TRUE(ui_test::WaitFor([&] {
          return released.Done() && !ui::ActivePopupMenu() &&
                 dialog.commands.size() >= c.expected.size();
        }));
        ui_test::Settle(input);
        EXPECT_FALSE(giveUp.Done()) << "the menu stayed open";
        EXPECT_EQ(dialog.commands, c.expected);
      }
    }();
    if (ui::PopupMenuSession* open = ui::ActivePopupMenu()) open->PressKey(WXK_ESCAPE);
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

// Releases the button once the program has taken the press on a title, before the menu is up:
// a person's quick click on a busy program, whose release the menu gets only once it is up.
class ReleaseBeforeTheMenu : public wxEventFilter {
 public:
  explicit ReleaseBeforeTheMenu(ui_test::RealInput& input) : m_input(input) {
    wxEvtHandler::AddFilter(this);
  }
  ~ReleaseBeforeTheMenu() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_LEFT_DOWN && !m_pressed) {
      m_pressed = true;
      // Queued before the bar's own opening of the menu, which runs after the press.
      wxTheApp->CallAfter([this] {
        m_input.Button(1, false);
        released = true;
      });
    }
    return Event_Skip;
  }
  bool released = false;

 private:
  ui_test::RealInput& m_input;
  bool m_pressed = false;
};

// The release of a click on a title reaches the menu, which the program opened before it read
// the release: the menu stays open, as after any click on a title. The release used to be taken
// at its point on the bar as a point in the menu, and chose the item there.
TEST(MenuBarMouse, AClickWhoseReleaseComesOnceTheMenuIsUpLeavesItOpen) {
  CMenuDialog dialog;
  ui_test::RealInput input;
  bool openAfterTheRelease = false;
  ui::testing::RunSoon([&] {
    [&] {
      ASSERT_TRUE(input_test::WaitActive(&dialog));
      const CRect title = dialog.MenuBarTitleRect(0);
      ASSERT_FALSE(title.IsRectEmpty());
      ReleaseBeforeTheMenu hand(input);
      ui_test::WhenReady look([&] { return hand.released && ui::ActivePopupMenu() != nullptr; },
                              [&] {
                                ui_test::Settle(input);
                                openAfterTheRelease = ui::ActivePopupMenu() != nullptr;
                                if (ui::PopupMenuSession* open = ui::ActivePopupMenu())
                                  open->PressKey(WXK_ESCAPE);
                              });
      input.MoveTo(title.CenterPoint().x, title.CenterPoint().y);
      input.Button(1, true);
      EXPECT_TRUE(ui_test::WaitFor([&] { return look.Done() || !dialog.commands.empty(); }))
          << "no menu opened";
      ui_test::Settle(input);
    }();
    if (ui::PopupMenuSession* open = ui::ActivePopupMenu()) open->PressKey(WXK_ESCAPE);
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
  EXPECT_TRUE(openAfterTheRelease) << "the menu closed at the release";
  EXPECT_EQ(dialog.commands, std::vector<UINT>{});
}

}  // namespace
