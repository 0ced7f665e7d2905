// The Help button along the main window's top, as a person uses it with the mouse: its menu
// shows the captions of both its items, About chosen there shows the About box, and Escape
// closes the menu and nothing else.
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialer/app/main_window_resources.h"
#include "dialer/controls/XPMenu.h"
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

// What the shown menu holds: for each item the caption of the record it is drawn from and the
// colours of its row on the screen (a row without a caption is one flat colour).
struct ShownMenu {
  std::vector<std::string> captions;
  std::vector<size_t> rowColours;
};

ShownMenu ReadShownMenu() {
  ShownMenu shown;
  ui::PopupMenuSession* menu = ui::ActivePopupMenu();
  const ui_test::ScreenRect popup = ui_test::ScreenRectOf(menu->Window());
  for (int i = 0; !menu->ItemRect(i).IsEmpty(); ++i) {
    const wxRect item = menu->ItemRect(i);
    const auto* record = reinterpret_cast<const controls::CXPMenuItem*>(menu->ItemData(i));
    shown.captions.push_back(record ? record->caption : std::string());
    shown.rowColours.push_back(
        ui_test::ReadScreen({popup.x + item.x, popup.y + item.y, item.width, item.height})
            .CountColours());
  }
  return shown;
}

// Every row of the menu shows a caption: the menu has been painted.
bool Painted(const ShownMenu& shown) {
  return !shown.rowColours.empty() && std::all_of(shown.rowColours.begin(), shown.rowColours.end(),
                                                  [](size_t colours) { return colours > 2; });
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
        ui_test::WaitFor([&] {
          shown = ReadShownMenu();
          return Painted(shown);
        });
        Screenshot(ui::ActivePopupMenu()->Window(), "help_button_menu");
        input.Key("Escape");
      });
      ClickItem(input, &dialog, IDC_HELP_BUTTON);
      ASSERT_TRUE(ui_test::WaitFor([&] { return escape.Done(); })) << "no menu opened";
      EXPECT_TRUE(ui_test::WaitFor([] { return ui::ActivePopupMenu() == nullptr; }))
          << "Escape left the menu open";
      ui_test::Settle(input);
    }
    EXPECT_EQ(shown.captions, (std::vector<std::string>{"Help", "About"}));
    EXPECT_TRUE(Painted(shown)) << "a row of the menu shows no caption";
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
