#include "dialer_main_window.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "siptest/peers.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

namespace program_test {

namespace {

// How long the program may take to end once File > Exit was chosen: it saves its settings and
// ends its calls and its account first, slower on a loaded machine.
constexpr int kExitMs = 30000;

}  // namespace

unsigned long WaitForMainWindow() {
  unsigned long window = 0;
  siptest::WaitFor(
      [&] {
        window = ui_test::FindTopLevel(kMainTitle);
        return window != 0 && ui_test::ActiveWindow() == window && ui_test::ShowsMenuBar(window);
      },
      ui_test::kProgramStartMs);
  return window;
}

const char* Name(StatusInk ink) {
  switch (ink) {
    case StatusInk::Black: return "black";
    case StatusInk::Red: return "red";
    case StatusInk::None: break;
  }
  return "none";
}

// The ink is told by the line's strongest pixels: the red line's text is RGB (192, 0, 0), the
// connected line's black, on a light grey background (a window not painted yet is black all
// over: no ink).
StatusInk StatusLineInk(unsigned long window) {
  // The right third of the main window's foot, one line of text high.
  const ui_test::ScreenRect client = ui_test::ScreenRectOf(window);
  const ui_test::ScreenPixels pixels = ui_test::ReadScreen(
      {client.x + client.width * 2 / 3, client.Bottom() - 32, client.width / 3, 30});
  size_t red = 0, black = 0, light = 0;
  for (std::uint32_t rgb : pixels.rgb) {
    const int r = static_cast<int>((rgb >> 16) & 0xff), g = static_cast<int>((rgb >> 8) & 0xff),
              b = static_cast<int>(rgb & 0xff);
    if (r > 150 && g < 70 && b < 70) ++red;
    if (r < 70 && g < 70 && b < 70) ++black;
    if (r > 200 && g > 200 && b > 200) ++light;
  }
  if (pixels.rgb.empty() || light < pixels.rgb.size() * 3 / 4) return StatusInk::None;
  if (red > 10 && black == 0) return StatusInk::Red;
  if (black > 10 && red == 0) return StatusInk::Black;
  return StatusInk::None;
}

// The title is some 12 to 28 pixels from the bar's left and 6 to 17 down.
bool FirstMenuTitlePoint(unsigned long window, int& x, int& y) {
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(window);
  return !area.Empty() &&
         ui_test::UncoveredPointIn(window, {area.x + 12, area.y + 6, 17, 12}, 8, x, y);
}

bool PopupMenuShown() {
  return !ui_test::ShownPopupMenus().empty();
}

namespace {

// A point of the window where a click does nothing but bring it forward, that no other window
// covers: on the campaign line at its foot or on the grid above the group of dialing buttons, in
// the left third (the line at the right of the foot answers a click with a box while the account
// is not connected).
bool VisiblePointBelowMenuBar(unsigned long window, int& x, int& y) {
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(window);
  const int left = area.x + 10, width = area.width / 3 - 10;
  return ui_test::UncoveredPointIn(window, {left, area.Bottom() - 10, width, 1}, 40, x, y) ||
         ui_test::UncoveredPointIn(window, {left, area.y + 120, width, area.height - 230}, 20, x,
                                   y);
}

}  // namespace

bool ChooseLastItemOfFileMenu(ui_test::RealInput& input, unsigned long window,
                              const std::string& opener) {
  if (opener.empty()) {
    int x = 0, y = 0;
    if (FirstMenuTitlePoint(window, x, y)) {
      input.Click(x, y);
    } else {
      // The title is hidden: the person clicks into what shows of the window and opens the menu
      // with its key.
      if (!VisiblePointBelowMenuBar(window, x, y)) return false;
      input.Click(x, y);
      input.Flush();
      if (!siptest::WaitFor([&] { return ui_test::ActiveWindow() == window; }, 10000)) return false;
      input.Key("alt+f");
    }
  } else {
    input.Key(opener);
  }
  input.Flush();
  if (!siptest::WaitFor(PopupMenuShown, 10000)) return false;
  input.Key("Up");
  input.Key("Return");
  input.Flush();
  return true;
}

int ChooseFileExit(ui_test::RealInput& input, unsigned long window,
                   const std::function<int(int)>& ended) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A menu the last try left open, its keys lost on a loaded desktop, is closed first. Escape
    // only while a menu shows: on the bare main window it would end the program by itself.
    if (PopupMenuShown()) {
      input.Key("Escape");
      input.Flush();
      if (!siptest::WaitFor([] { return !PopupMenuShown(); }, 10000)) {
        ADD_FAILURE() << "Escape did not close the menu the last try left open";
        return -1;
      }
    }
    // No menu came up: nothing was chosen, the person tries again.
    if (!ChooseLastItemOfFileMenu(input, window)) continue;
    // The menu stays up when Up or Return did not reach it: it is closed and tried again.
    if (!siptest::WaitFor([] { return !PopupMenuShown(); }, 10000)) continue;
    // Return chose the menu's last item and the menu closed: File > Exit was chosen, and the
    // program ends now or never.
    const int status = ended(kExitMs);
    if (status == -1) ADD_FAILURE() << "File > Exit was chosen and the program went on";
    return status;
  }
  ADD_FAILURE() << "File > Exit was never chosen: the File menu did not open or took no keys";
  return -1;
}

int ChooseFileExit(ui_test::RealInput& input, unsigned long window, siptest::Process& dialer) {
  return ChooseFileExit(input, window, [&dialer](int ms) { return dialer.Wait(ms); });
}

}  // namespace program_test
