// Windows that pop up over the others and take the mouse: an owner-drawn popup menu, from the
// main window and from a modal dialog, which the desktop knows for a popup menu, and a message
// box, which must paint (not one colour), show the icon it was asked for and no minimise or
// maximise box.
#include "input_windows.h"

#include "ui/gdi.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui_test/desktop.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using input_test::CCountingDialog;

// An owner-drawn menu of three items, each a band of its own colour with its name.
class CColourMenu : public CMenu {
 public:
  static constexpr int kItemHeight = 24;
  CColourMenu() {
    CreatePopupMenu();
    for (UINT id : {501u, 502u, 503u}) AppendMenu(MF_OWNERDRAW, id, static_cast<const void*>(this));
  }
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override {
    measure->itemWidth = 140;
    measure->itemHeight = kItemHeight;
  }
  void DrawItem(LPDRAWITEMSTRUCT draw) override {
    const bool selected = draw->itemState & ODS_SELECTED;
    draw->hDC->FillSolidRect(draw->rcItem, selected ? RGB(40, 90, 200) : RGB(240, 240, 240));
    draw->hDC->SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    draw->hDC->SetBkMode(TRANSPARENT);
    CRect text = draw->rcItem;
    text.left += 8;
    draw->hDC->DrawText("Item " + std::to_string(draw->itemID), &text,
                        DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
};

// Opens the menu from the window and clicks its second item with the mouse; answers what
// TrackPopupMenu answered.
UINT_PTR ClickSecondItem(ui_test::RealInput& input, CWnd* from, const std::string& shot) {
  CColourMenu menu;
  ui::testing::RunSoon([&] {
    ASSERT_TRUE(ui_test::WaitFor([] { return ui::ActivePopupMenu() != nullptr; }));
    wxWindow* popup = ui::ActivePopupMenu()->Window();
    ASSERT_TRUE(ui_test::WaitFor([&] { return !ui_test::ScreenRectOf(popup).Empty(); }));
    const ui_test::ScreenRect r = ui_test::ScreenRectOf(popup);
    // The desktop knows it for a popup menu, as it knows the toolkit's own (another program, a
    // test among them, finds an open menu by that).
    const std::vector<ui_test::ScreenRect> menus = ui_test::ShownPopupMenus();
    EXPECT_TRUE(std::any_of(menus.begin(), menus.end(),
                            [&](const ui_test::ScreenRect& menu) {
                              return ui_test::ToString(menu) == ui_test::ToString(r);
                            }))
        << "no popup menu at " << ui_test::ToString(r);
    // Below the menu's two-pixel border, the middle of the second band.
    const int x = r.x + 30, y = r.y + 2 + CColourMenu::kItemHeight * 3 / 2;
    input.MoveTo(x, y - CColourMenu::kItemHeight);
    input.MoveTo(x, y);
    ui_test::Settle(input);
    ui_test::SaveScreenshot(r, shot);
    input.Click(x, y);
    ui_test::Settle(input);
  });
  // A menu that ignored the click is closed a little later, so that the test goes on.
  wxTimer giveUp;
  giveUp.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
    if (ui::PopupMenuSession* open = ui::ActivePopupMenu()) open->PressKey(WXK_ESCAPE);
  });
  giveUp.StartOnce(5000);
  const ui_test::ScreenRect at = ui_test::ScreenRectOf(from);
  const auto chosen = static_cast<UINT_PTR>(
      menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, at.x + 20, at.y + 20, from));
  giveUp.Stop();
  return chosen;
}

TEST(DrawnPopupMenu, AnItemTakesAMouseClickFromTheMainWindowAndFromAModalDialog) {
  ui_test::RealInput input;
  CCountingDialog main("Contacts", nullptr);
  UINT_PTR fromMain = 0, fromModal = 0;
  ui::testing::RunSoon([&] {
    EXPECT_TRUE(input_test::WaitActive(&main));
    fromMain = ClickSecondItem(input, &main, "drawn_menu_from_main_window");
    CCountingDialog modal("Options", &main);
    ui::testing::RunSoon([&] {
      EXPECT_TRUE(input_test::WaitActive(&modal));
      fromModal = ClickSecondItem(input, &modal, "drawn_menu_from_modal_dialog");
      modal.EndDialog(IDOK);
    });
    modal.DoModal();
    main.EndDialog(IDOK);
  });
  main.DoModal();
  EXPECT_EQ(fromMain, 502u);
  EXPECT_EQ(fromModal, 502u);
}

// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr long kFunctionsGiven = 1, kDecorationsGiven = 2;
constexpr long kFuncMinimize = 1 << 3, kFuncMaximize = 1 << 4;
constexpr long kDecorMinimize = 1 << 5, kDecorMaximize = 1 << 6;

// Pixels whose colour is strong (an icon's), not the greys of text, frames and buttons.
size_t CountColourful(const ui_test::ScreenPixels& pixels) {
  size_t n = 0;
  for (std::uint32_t p : pixels.rgb) {
    const int r = static_cast<int>(p >> 16 & 0xff), g = static_cast<int>(p >> 8 & 0xff),
              b = static_cast<int>(p & 0xff);
    if (std::max({r, g, b}) - std::min({r, g, b}) > 90) ++n;
  }
  return n;
}

size_t CountDark(const ui_test::ScreenPixels& pixels) {
  size_t n = 0;
  for (std::uint32_t p : pixels.rgb) {
    if ((p >> 16 & 0xff) < 40 && (p >> 8 & 0xff) < 40 && (p & 0xff) < 40) ++n;
  }
  return n;
}

TEST(MessageBox, PaintsItsTextAndIconAndHasNoMinimiseOrMaximiseBox) {
  ui::InstallDialogPresenters();
  ui_test::RealInput input;
  CCountingDialog main("Dialer", nullptr);
  struct Case {
    const char* name;
    UINT icon;
  };
  const Case cases[] = {
      {"warning", MB_ICONWARNING}, {"error", MB_ICONERROR}, {"question", MB_ICONQUESTION}};
  ui::testing::RunSoon([&] {
    input_test::WaitActive(&main);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string caption = std::string("Box ") + c.name;
      ui_test::ManagedWindow managed;
      ui_test::ScreenPixels pixels;
      ui::testing::RunSoon([&] {
        [&] {
          ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::FindTopLevel(caption) != 0; }));
          const unsigned long box = ui_test::FindTopLevel(caption);
          ui_test::Settle(input);
          ui::testing::Spin(300);
          const ui_test::ScreenRect frame = ui_test::FrameRectOf(box);
          ui_test::SaveScreenshot(frame, std::string("message_box_") + c.name);
          pixels = ui_test::ReadScreen(ui_test::ScreenRectOf(box));
          ui_test::FindManagedWindow(std::getenv("DISPLAY"), caption, managed);
        }();
        input.Key("Return");
      });
      const int answer = main.MessageBox(
          "Sorry. Not detected audio device. Please RESTART Tarvix Auto Dialer to try again!",
          caption, MB_OK | c.icon);
      EXPECT_EQ(answer, IDOK) << "Return answers the box";
      EXPECT_FALSE(pixels.rgb.empty());
      EXPECT_GT(pixels.CountColours(), 20u) << "a box of a few colours did not paint";
      EXPECT_LT(CountDark(pixels), pixels.rgb.size() / 4) << "the box is dark";
      if (c.icon)
        EXPECT_GT(CountColourful(pixels), 100u) << "no icon";
      else
        EXPECT_EQ(CountColourful(pixels), 0u) << "an icon nobody asked for";
      EXPECT_GE(managed.motifHints.size(), 3u) << "the box gives the window manager no hints";
      if (managed.motifHints.size() < 3) continue;
      const long flags = managed.motifHints[0];
      EXPECT_TRUE((flags & kFunctionsGiven) && (flags & kDecorationsGiven));
      EXPECT_EQ(managed.motifHints[1] & (kFuncMinimize | kFuncMaximize), 0);
      EXPECT_EQ(managed.motifHints[2] & (kDecorMinimize | kDecorMaximize), 0);
      // openbox offers maximising whatever the hints say, unless the size is fixed (it still
      // draws a minimise box on every window).
      EXPECT_EQ(std::count(managed.allowedActions.begin(), managed.allowedActions.end(),
                           "_NET_WM_ACTION_MAXIMIZE_HORZ"),
                0);
    }
    main.EndDialog(IDOK);
  });
  main.DoModal();
  ui::UninstallDialogPresenters();
}

}  // namespace
