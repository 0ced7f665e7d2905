// The Help button along the main window's top, as a person uses it with the mouse: its menu
// shows the captions of both its items, About chosen there shows the About box, and Escape
// closes the menu and nothing else.
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include "dialer/app/main_window_resources.h"
#include "dialer_desktop.h"
#include "ui/menu.h"
#include "ui/testing.h"

namespace dialer::desktop_test {
namespace {

constexpr const char* kAboutTitle = "About Tarvix Auto Dialer";

bool MenuShown() {
  ui::PopupMenuSession* menu = ui::ActivePopupMenu();
  return menu && !ui_test::ScreenRectOf(menu->Window()).Empty();
}

// What the shown menu holds on the screen: how many items it lays out, and for each the colours
// of its row (a row without a caption is one flat colour).
struct ShownMenu {
  int items = 0;
  std::vector<size_t> rowColours;
};

ShownMenu ReadShownMenu() {
  ShownMenu shown;
  ui::PopupMenuSession* menu = ui::ActivePopupMenu();
  const ui_test::ScreenRect popup = ui_test::ScreenRectOf(menu->Window());
  for (int i = 0; !menu->ItemRect(i).IsEmpty(); ++i) {
    const wxRect item = menu->ItemRect(i);
    ++shown.items;
    shown.rowColours.push_back(
        ui_test::ReadScreen({popup.x + item.x, popup.y + item.y, item.width, item.height})
            .CountColours());
  }
  return shown;
}

TEST(HelpButton, ItsMenuShowsHelpAndAboutAndAboutShowsTheAboutBox) {
  const std::string campaign = WriteCampaign("help.tvc", {Contact("Ann", "Lee", "5550100")});
  RunMainWindow(campaign, [](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());

    // --- Escape closes the menu; the main window stays and no About box comes up.
    ShownMenu shown;
    {
      ui_test::WhenReady escape(MenuShown, [&] {
        ui::testing::Spin(250);  // time to paint, as a person sees it a moment after it opened
        shown = ReadShownMenu();
        Screenshot(ui::ActivePopupMenu()->Window(), "help_button_menu");
        input.Key("Escape");
      });
      ClickItem(input, &dialog, IDC_HELP_BUTTON);
      ASSERT_TRUE(ui_test::WaitFor([&] { return escape.Done(); })) << "no menu opened";
      EXPECT_TRUE(ui_test::WaitFor([] { return ui::ActivePopupMenu() == nullptr; }))
          << "Escape left the menu open";
      ui_test::Settle(input);
    }
    ASSERT_EQ(shown.items, 2) << "the menu should hold Help and About";
    for (int i = 0; i < shown.items; ++i)
      EXPECT_GT(shown.rowColours[i], 2u) << "item " << i << " shows no caption";
    EXPECT_TRUE(dialog.GetWx()->IsShown()) << "Escape in the menu ended the dialer";
    EXPECT_EQ(FindShownWindow(kAboutTitle), nullptr) << "Escape chose an item";

    // --- About, chosen with the mouse, shows the About box, which OK closes.
    ASSERT_TRUE(WaitActive(&dialog));
    auto about = WhenShown(kAboutTitle, [&](wxTopLevelWindow* box) {
      Screenshot(box, "help_button_about_box");
      input.Key("Return");
    });
    auto chooseAbout = ClickMenuItemWhenShown(input, 1);
    ClickItem(input, &dialog, IDC_HELP_BUTTON);
    ASSERT_TRUE(ui_test::WaitFor([&] { return chooseAbout->Done(); })) << "no menu opened";
    EXPECT_TRUE(ui_test::WaitFor([&] { return about->Done(); })) << "About showed no About box";
    EXPECT_TRUE(ui_test::WaitFor([] { return FindShownWindow(kAboutTitle) == nullptr; }))
        << "Enter did not close the About box";
  });
}

}  // namespace
}  // namespace dialer::desktop_test
