#include "dialer_main_window.h"

#include <cstddef>
#include <cstdint>

#include "siptest/peers.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

namespace program_test {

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

bool PopupMenuShown() {
  return !ui_test::ShownPopupMenus().empty();
}

namespace {

// A point of the menu bar's first title that no other window covers, where a person who sees the
// title clicks it: the call-backs window, which stays above the main window, may hide the lower
// part of the bar. False when none of the title shows.
bool VisibleFirstMenuTitlePoint(unsigned long window, int& x, int& y) {
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(window);
  if (area.Empty()) return false;
  for (const int py : {area.y + 12, area.y + 6, area.y + 17}) {
    for (const int px : {area.x + 20, area.x + 12, area.x + 28}) {
      if (!ui_test::CoveredAt(window, px, py)) {
        x = px;
        y = py;
        return true;
      }
    }
  }
  return false;
}

// A point of the window where a click does nothing but bring it forward, that no other window
// covers: on the campaign line at its foot or on the grid above the group of dialing buttons, in
// the left third (the line at the right of the foot answers a click with a box while the account
// is not connected).
bool VisiblePointBelowMenuBar(unsigned long window, int& x, int& y) {
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(window);
  for (int py = area.Bottom() - 10; py > area.y + 120; py -= py == area.Bottom() - 10 ? 100 : 20) {
    for (int px = area.x + 10; px < area.x + area.width / 3; px += 40) {
      if (!ui_test::CoveredAt(window, px, py)) {
        x = px;
        y = py;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool ChooseLastItemOfFileMenu(ui_test::RealInput& input, unsigned long window,
                              const std::string& opener) {
  if (opener.empty()) {
    int x = 0, y = 0;
    if (VisibleFirstMenuTitlePoint(window, x, y)) {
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
  bool menuCame = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (menuCame) {
      input.Key("Escape");
      input.Flush();
      siptest::WaitFor([] { return !PopupMenuShown(); }, 5000);
    }
    menuCame = ChooseLastItemOfFileMenu(input, window);
    const int status = ended(10000);
    if (status != -1) return status;
  }
  return -1;
}

int ChooseFileExit(ui_test::RealInput& input, unsigned long window, siptest::Process& dialer) {
  return ChooseFileExit(input, window, [&dialer](int ms) { return dialer.Wait(ms); });
}

}  // namespace program_test
