// A dialog's menu bar from the keyboard, as a person uses it: Alt and a title's letter (or F10)
// opens the menu with its first item highlighted, so that Enter runs it and Down moves on; Left
// and Right open the previous and the next menu (round the ends), again at their first item.
#include "input_windows.h"

#include "ui/menu.h"
#include "ui/resources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

constexpr UINT IDR_KEYS_MENU = 4151;
constexpr UINT ID_NEW = 4251, ID_OPEN = 4252, ID_OPTIONS = 4261, ID_RESTART = 4262;
constexpr UINT ID_ABOUT = 4271;

const DialogTemplate& MenuKeysTemplate() {
  static const DialogTemplate tmpl = [] {
    ui::GetResources().AddMenu(
        IDR_KEYS_MENU, {{"&File", 0, {{"&New", ID_NEW}, {"&Open", ID_OPEN}}},
                        {"&Tools", 0, {{"&Options", ID_OPTIONS}, {}, {"&Restart", ID_RESTART}}},
                        {"&Help", 0, {{"&About", ID_ABOUT}}}});
    DialogTemplate t{"Menu keys", 200,
                     80,          WS_CAPTION | WS_SYSMENU,
                     0,           {{DlgItemKind::Edit, 1001, "", 7, 7, 120, 14}}};
    t.menu = IDR_KEYS_MENU;
    return t;
  }();
  return tmpl;
}

class CMenuDialog : public CDialog {
 public:
  CMenuDialog() : CDialog(&MenuKeysTemplate(), nullptr) {}
  // Menu commands only: the edit's focus notifications come as commands too (with their code in
  // the high word), and the menu's opening takes the focus from the edit.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == 0 && LOWORD(wParam) != IDCANCEL) commands.push_back(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
  std::vector<UINT> commands;
};

TEST(MenuBarKeys, AMenuOpenedFromTheKeyboardStartsAtItsFirstItem) {
  CMenuDialog dialog;
  ui_test::RealInput input;
  ui::testing::RunSoon([&] {
    [&] {
      ASSERT_TRUE(input_test::WaitActive(&dialog));
      struct Step {
        const char* keys;
        UINT expected;
      };
      // Enter on the first item; Down once more for the second; separators are passed over.
      const Step steps[] = {{"alt+f Return", ID_NEW},
                            {"alt+f Down Return", ID_OPEN},
                            {"alt+t Down Return", ID_RESTART},
                            {"F10 Return", ID_NEW},
                            {"alt+f Right Return", ID_OPTIONS},
                            {"alt+t Right Return", ID_ABOUT},
                            {"alt+f Left Return", ID_ABOUT},
                            {"alt+h Right Down Return", ID_OPEN},
                            {"alt+t Down Left Right Down Return", ID_RESTART}};
      for (const Step& step : steps) {
        dialog.commands.clear();
        const std::string keys = step.keys;
        const size_t space = keys.find(' ');
        // The keys after the first go to the menu once it is up (inside its own loop).
        ui_test::WhenReady intoMenu([] { return ui::ActivePopupMenu() != nullptr; },
                                    [&] {
                                      for (size_t start = space + 1; start < keys.size();) {
                                        size_t end = keys.find(' ', start);
                                        if (end == std::string::npos) end = keys.size();
                                        input.Key(keys.substr(start, end - start));
                                        start = end + 1;
                                      }
                                    });
        // A menu that ignores the keys is closed later, so that the test fails instead of hanging.
        const auto sent = std::chrono::steady_clock::now();
        ui_test::WhenReady giveUp(
            [&] {
              return ui::ActivePopupMenu() &&
                     std::chrono::steady_clock::now() - sent > std::chrono::seconds(4);
            },
            [] { ui::ActivePopupMenu()->PressKey(WXK_ESCAPE); });
        input.Key(keys.substr(0, space));
        ASSERT_TRUE(ui_test::WaitFor([&] { return !dialog.commands.empty(); }, 5000))
            << step.keys << " ran nothing";
        EXPECT_TRUE(intoMenu.Done()) << "menu never opened";
        EXPECT_EQ(dialog.commands.front(), step.expected) << step.keys;
      }
    }();
    if (ui::PopupMenuSession* open = ui::ActivePopupMenu()) open->PressKey(WXK_ESCAPE);
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

}  // namespace
