// Where the built TarvixDialer's windows open. The main window's place between runs: a person
// drags the window by its title bar, leaves with File > Exit and starts the program again; the
// window opens where it was left. The call-backs window, when a call-back falls due as the
// program starts (the reminder starts it for that): above the main window and active, and after
// the person has worked in the main window, a click on it brings it to the front again.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dialer/foundation/callback_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer_home.h"
#include "siptest/peers.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

namespace {

constexpr const char* kMainTitle = "Tarvix Auto Dialer - Multi-line Edition";
constexpr const char* kCallBacksTitle = "Scheduled Call Backs";

// The settings of a new user's dialer, with a SIP port of its own: other programs on this
// machine may hold the usual one.
void WriteSettings(const program_test::DialerHome& home) {
  foundation::DialerSettings* settings = foundation::GetSettings();
  settings->SetFile(home.SettingsFile());
  foundation::LoadSettings();
  settings->sipport = siptest::FreePortBlock(3);
  ASSERT_TRUE(foundation::SaveSettings());
  foundation::DestroySettings();
}

// A point of `window` that `cover` leaves visible: near its corners or the middle of its edges,
// from the bottom up (the top of a window holds its menu bar, whose click would open a menu).
bool VisiblePointOf(unsigned long window, unsigned long cover, int& x, int& y) {
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(window);
  const ui_test::ScreenRect covered = ui_test::FrameRectOf(cover);
  for (int py : {area.Bottom() - 10, area.CentreY(), area.y + 10}) {
    for (int px : {area.x + 10, area.CentreX(), area.Right() - 10}) {
      if (!covered.Contains(px, py)) {
        x = px;
        y = py;
        return true;
      }
    }
  }
  return false;
}

// Waits for the program's main window; 0 when it did not come.
unsigned long WaitForMainWindow() {
  unsigned long window = 0;
  siptest::WaitFor([&] { return (window = ui_test::FindTopLevel(kMainTitle)) != 0; },
                   ui_test::kProgramStartMs);
  if (window) std::this_thread::sleep_for(std::chrono::seconds(1));  // placed and painted
  return window;
}

// File > Exit as a person chooses it: a click on the menu bar's first title, then the menu's
// last item by the keyboard; tried again (after Escape) while the program goes on. Answers the
// program's exit status, -1 when it did not end.
int ChooseFileExit(ui_test::RealInput& input, unsigned long window, siptest::Process& dialer) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const ui_test::ScreenRect area = ui_test::ScreenRectOf(window);
    input.Key("Escape");
    input.Click(area.x + 20, area.y + 12);
    input.Flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    input.Key("Up");
    input.Flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    input.Key("Return");
    input.Flush();
    const int status = dialer.Wait(10000);
    if (status != -1) return status;
  }
  return -1;
}

TEST(DialerProgramWindows, TheMainWindowOpensWhereItWasLeft) {
  program_test::DialerHome home;
  WriteSettings(home);
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const std::string log = home.Root() + "dialer.log";

  ui_test::ScreenRect left;
  {
    siptest::Process dialer({home.Program()}, log);
    const unsigned long window = WaitForMainWindow();
    ASSERT_NE(window, 0u) << siptest::ReadFile(log);
    const ui_test::ScreenRect before = ui_test::FrameRectOf(window);
    // Dragged by its title bar to a place near the work area's top left, where all of it shows.
    const ui_test::ScreenRect work = ui_test::WorkArea();
    ASSERT_LE(before.width + 60, work.width);
    ASSERT_LE(before.height + 50, work.height);
    const int dx = work.x + 60 - before.x;
    const int dy = work.y + 50 - before.y;
    const int grabX = before.CentreX();
    const int grabY = before.y + (ui_test::ScreenRectOf(window).y - before.y) / 2;
    input.Drag(grabX, grabY, grabX + dx, grabY + dy);
    input.Flush();
    ASSERT_TRUE(siptest::WaitFor(
        [&] {
          const ui_test::ScreenRect now = ui_test::FrameRectOf(window);
          return now.x == before.x + dx && now.y == before.y + dy;
        },
        5000))
        << "the drag did not move the window from " << ToString(before) << " to " << before.x + dx
        << "," << before.y + dy << ": " << ToString(ui_test::FrameRectOf(window));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    left = ui_test::FrameRectOf(window);
    ui_test::SaveScreenshot(work, "dialer_program_window_moved");
    ASSERT_EQ(ChooseFileExit(input, window, dialer), 0) << siptest::ReadFile(log);
  }

  siptest::Process dialer({home.Program()}, log);
  const unsigned long window = WaitForMainWindow();
  ASSERT_NE(window, 0u) << siptest::ReadFile(log);
  const ui_test::ScreenRect opened = ui_test::FrameRectOf(window);
  ui_test::SaveScreenshot(ui_test::WorkArea(), "dialer_program_window_restarted");
  EXPECT_EQ(opened.x, left.x) << "left at " << ToString(left) << ", opened at " << ToString(opened);
  EXPECT_EQ(opened.y, left.y) << "left at " << ToString(left) << ", opened at " << ToString(opened);
  EXPECT_EQ(opened.width, left.width);
  EXPECT_EQ(opened.height, left.height);
  EXPECT_EQ(ChooseFileExit(input, window, dialer), 0) << siptest::ReadFile(log);
}

// A new user's dialer whose call-back store holds one call-back due in a minute and a half,
// started as the reminder starts it: the main window and the call-backs window.
class DueCallBackStart {
 public:
  DueCallBackStart() {
    WriteSettings(home_);
    // Local time pinned near midday, so that the call-back falls on today whenever the suite
    // runs (the program inherits the zone).
    const char* zone = getenv("TZ");
    const std::string saved = zone ? zone : "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // A POSIX zone names the offset west of Greenwich: "MID-5" is five hours east.
    setenv("TZ", ("MID" + std::to_string(utc.tm_hour - 12)).c_str(), 1);
    tzset();
    {
      foundation::CallbackStore store;
      store.Open(home_.DataFolder() + "callbacks.db");
      foundation::ContactRecord record;
      record.fname = "Dana";
      record.lname = "Ray";
      record.phone = "5550142";
      EXPECT_TRUE(store.Insert(record, now + 90));
    }
    dialer_ = std::make_unique<siptest::Process>(std::vector<std::string>{home_.Program()}, Log());
    if (zone)
      setenv("TZ", saved.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    siptest::WaitFor(
        [&] {
          main_ = ui_test::FindTopLevel(kMainTitle);
          callBacks_ = ui_test::FindTopLevel(kCallBacksTitle);
          return main_ && callBacks_;
        },
        ui_test::kProgramStartMs);
  }
  std::string Log() const { return home_.Root() + "dialer.log"; }
  siptest::Process& Dialer() { return *dialer_; }
  unsigned long Main() const { return main_; }
  unsigned long CallBacks() const { return callBacks_; }

 private:
  program_test::DialerHome home_;
  std::unique_ptr<siptest::Process> dialer_;
  unsigned long main_ = 0;
  unsigned long callBacks_ = 0;
};

TEST(DialerProgramWindows, ACallBackDueAtStartBringsItsWindowAboveTheMainWindow) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  DueCallBackStart start;
  const unsigned long main = start.Main(), callBacks = start.CallBacks();
  ASSERT_TRUE(main && callBacks) << "the main window or the call-backs window did not come\n"
                                 << siptest::ReadFile(start.Log());
  EXPECT_TRUE(siptest::WaitFor([&] { return ui_test::ActiveWindow() == callBacks; }, 5000))
      << "the call-backs window is not the active one";
  EXPECT_TRUE(siptest::WaitFor([&] { return ui_test::StackedAbove(callBacks, main); }, 5000))
      << "the call-backs window opened behind the main window";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ui_test::SaveScreenshot(ui_test::WorkArea(), "dialer_program_callback_due");
  EXPECT_EQ(ChooseFileExit(input, main, start.Dialer()), 0) << siptest::ReadFile(start.Log());
}

// After the person has worked in the main window, a click on what shows of the call-backs window
// makes it the active window again.
TEST(DialerProgramWindows, AClickOnTheCallBacksWindowMakesItActiveAgain) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  DueCallBackStart start;
  const unsigned long main = start.Main(), callBacks = start.CallBacks();
  ASSERT_TRUE(main && callBacks) << siptest::ReadFile(start.Log());
  int x = 0, y = 0;
  ASSERT_TRUE(VisiblePointOf(main, callBacks, x, y)) << "nothing of the main window shows";
  input.Click(x, y);
  input.Flush();
  ASSERT_TRUE(siptest::WaitFor([&] { return ui_test::ActiveWindow() == main; }, 5000))
      << "a click on the main window did not activate it";
  ASSERT_TRUE(VisiblePointOf(callBacks, main, x, y)) << "nothing of the call-backs window shows";
  input.Click(x, y);
  input.Flush();
  EXPECT_TRUE(siptest::WaitFor([&] { return ui_test::ActiveWindow() == callBacks; }, 5000))
      << "a click on the call-backs window did not activate it";
  EXPECT_TRUE(ui_test::StackedAbove(callBacks, main));
  ui_test::SaveScreenshot(ui_test::WorkArea(), "dialer_program_callback_clicked");
  EXPECT_EQ(ChooseFileExit(input, main, start.Dialer()), 0) << siptest::ReadFile(start.Log());
}

}  // namespace
