#include "dialer_main_window.h"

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

bool PopupMenuShown() {
  return !ui_test::ShownPopupMenus().empty();
}

bool ChooseLastItemOfFileMenu(ui_test::RealInput& input, unsigned long window,
                              const std::string& opener) {
  if (opener.empty()) {
    const ui_test::ScreenRect area = ui_test::ScreenRectOf(window);
    input.Click(area.x + 20, area.y + 12);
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

