// Where the built TarvixDialer's windows open. The main window's place between runs: a person
// drags the window by its title bar, leaves with File > Exit and starts the program again, more
// than once; the window opens each time where it was left, as large as it was. The call-backs
// window, when a call-back falls due as the program starts (by hand, or the reminder starts it for
// that): above the main window and active at every start, above it still while the person works in
// the main window and when the Call Backs button shows it again, and after the person has worked in
// the main window, a click on it brings it to the front again.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dialer/foundation/callback_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer_home.h"
#include "dialer_main_window.h"
#include "siptest/peers.h"
#include "test_support/temp_folder.h"
#include "ui_test/activation_check.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"
#include "ui_test/window_handling.h"

namespace {

using program_test::ChooseFileExit;
using program_test::ChooseLastItemOfFileMenu;
using program_test::kMainTitle;
using program_test::PopupMenuShown;
using program_test::WaitForMainWindow;

constexpr const char* kCallBacksTitle = "Scheduled Call Backs";
constexpr const char* kAboutTitle = "About Tarvix Auto Dialer";

// The settings of a new user's dialer, with a SIP port of its own: other programs on this
// machine may hold the usual one. `windowPos` is the main window's place and size left at the
// end of an earlier run ("left,top,right,bottom"), empty for none.
void WriteSettings(const program_test::DialerHome& home, const std::string& windowPos = {}) {
  foundation::DialerSettings* settings = foundation::GetSettings();
  settings->SetFile(home.SettingsFile());
  foundation::LoadSettings();
  settings->sipport = siptest::FreePortBlock(3);
  if (!windowPos.empty()) settings->pos = windowPos;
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

TEST(DialerProgramWindows, TheMainWindowOpensWhereItWasLeft) {
  program_test::DialerHome home;
  WriteSettings(home);
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const std::string log = home.Log();

  ui_test::ScreenRect left;
  {
    ui_test::ActivationCheck::ProgramStarts();
    siptest::Process dialer({home.Program()}, log);
    const unsigned long window = WaitForMainWindow();
    ASSERT_NE(window, 0u) << siptest::ReadFile(log);
    const ui_test::ScreenRect before = ui_test::FrameRectOf(window);
    // Dragged by its title bar to a place near the work area's top left, where all of it shows.
    const ui_test::ScreenRect work = ui_test::WorkArea();
    ASSERT_LE(before.width + 60, work.width);
    ASSERT_LE(before.height + 50, work.height);
    const int x = work.x + 60, y = work.y + 50;
    ASSERT_TRUE(ui_test::DragFrameTo(input, window, x, y))
        << "the drag did not move the window from " << ToString(before) << " to " << x << "," << y
        << ": " << ToString(ui_test::FrameRectOf(window));
    left = ui_test::FrameRectOf(window);
    ui_test::SaveScreenshot(work, "dialer_program_window_moved");
    ASSERT_EQ(ChooseFileExit(input, window, dialer), 0) << siptest::ReadFile(log);
  }

  // Started again and left with File > Exit, four times: it opens each time where and as large
  // as it was left.
  for (int start = 2; start <= 5; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    ui_test::ActivationCheck::ProgramStarts();
    siptest::Process dialer({home.Program()}, log);
    const unsigned long window = WaitForMainWindow();
    ASSERT_NE(window, 0u) << siptest::ReadFile(log);
    const ui_test::ScreenRect opened = ui_test::FrameRectOf(window);
    if (start == 2) ui_test::SaveScreenshot(ui_test::WorkArea(), "dialer_program_window_restarted");
    EXPECT_EQ(ToString(opened), ToString(left)) << "left at " << ToString(left);
    ASSERT_EQ(ChooseFileExit(input, window, dialer), 0) << siptest::ReadFile(log);
    left = opened;
  }
}

// The main window's place and size as the settings keep it ("left,top,right,bottom").
std::string SavedWindowPos(const program_test::DialerHome& home) {
  foundation::DialerSettings* settings = foundation::GetSettings();
  settings->SetFile(home.SettingsFile());
  foundation::LoadSettings();
  const std::string pos = settings->pos;
  foundation::DestroySettings();
  return pos;
}

std::string AsWindowPos(const ui_test::ScreenRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.Right()) + "," +
         std::to_string(r.Bottom());
}

// File > Exit once, with the menu opened as ChooseLastItemOfFileMenu says. The program's exit
// status, -1 when it did not end.
int ChooseFileExitOpenedBy(ui_test::RealInput& input, unsigned long window,
                           const std::string& opener, siptest::Process& dialer) {
  if (!ChooseLastItemOfFileMenu(input, window, opener)) return -1;
  return dialer.Wait(10000);
}

// The close box, which only hides the main window (calls go on, the tray icon brings it back),
// then the desktop session's end, which ends the hidden program.
int CloseThenEndTheSession(ui_test::RealInput& input, unsigned long window,
                           siptest::Process& dialer) {
  int x = 0, y = 0;
  if (!ui_test::CloseBoxOf(window, x, y)) return -1;
  input.Click(x, y);
  input.Flush();
  if (!siptest::WaitFor([] { return ui_test::FindTopLevel(kMainTitle) == 0; }, 10000)) return -1;
  // The program goes on hidden, as it does for a person, until the window manager has let go of
  // the window.
  if (!siptest::WaitFor([&] { return ui_test::LetGoByWindowManager(window); }, 10000)) return -1;
  dialer.Signal(SIGTERM);
  return dialer.Wait(20000);
}

// A way for the person to end the program.
struct Ending {
  const char* name;
  std::function<int(ui_test::RealInput&, unsigned long window, siptest::Process&)> end;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class DialerProgramEnding : public ::testing::TestWithParam<Ending> {};

// However the program is ended, the settings keep the place of the main window's frame, title bar
// included, and the next start opens it there. File > Exit with the menu opened by its key used
// to keep the place of the area inside the frame: the window opened lower by its title bar's
// height at every start.
TEST_P(DialerProgramEnding, KeepsTheFramesPlaceForTheNextStart) {
  program_test::DialerHome home;
  WriteSettings(home, "60,50,1000,760");
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const std::string log = home.Log();

  ui_test::ScreenRect left;
  {
    ui_test::ActivationCheck::ProgramStarts();
    siptest::Process dialer({home.Program()}, log);
    const unsigned long window = WaitForMainWindow();
    ASSERT_NE(window, 0u) << siptest::ReadFile(log);
    left = ui_test::FrameRectOf(window);
    ASSERT_EQ(GetParam().end(input, window, dialer), 0) << siptest::ReadFile(log);
  }
  EXPECT_EQ(SavedWindowPos(home), AsWindowPos(left)) << "the frame was at " << ToString(left);

  ui_test::ActivationCheck::ProgramStarts();
  siptest::Process dialer({home.Program()}, log);
  const unsigned long window = WaitForMainWindow();
  ASSERT_NE(window, 0u) << siptest::ReadFile(log);
  EXPECT_EQ(ToString(ui_test::FrameRectOf(window)), ToString(left));
  ASSERT_EQ(ChooseFileExit(input, window, dialer), 0) << siptest::ReadFile(log);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, DialerProgramEnding,
    ::testing::Values(
        Ending{"FileExitFromAClickedMenu",
               [](ui_test::RealInput& input, unsigned long window, siptest::Process& dialer) {
                 return ChooseFileExitOpenedBy(input, window, "", dialer);
               }},
        Ending{"FileExitWithAltF",
               [](ui_test::RealInput& input, unsigned long window, siptest::Process& dialer) {
                 return ChooseFileExitOpenedBy(input, window, "alt+f", dialer);
               }},
        Ending{"FileExitWithF10",
               [](ui_test::RealInput& input, unsigned long window, siptest::Process& dialer) {
                 return ChooseFileExitOpenedBy(input, window, "F10", dialer);
               }},
        Ending{"Escape",
               [](ui_test::RealInput& input, unsigned long, siptest::Process& dialer) {
                 input.Key("Escape");
                 input.Flush();
                 return dialer.Wait(10000);
               }},
        Ending{"CloseBoxThenSessionEnd", CloseThenEndTheSession}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// The process id the program of a window gives it (_NET_WM_PID), 0 when it gives none. Through
// XCB: a window gone meanwhile answers with an error reply, where Xlib would end this process.
pid_t ProcessOfWindow(unsigned long window) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  pid_t pid = 0;
  if (!xcb_connection_has_error(c)) {
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
      xcb_get_property_reply_t* reply =
          xcb_get_property_reply(c,
                                 xcb_get_property(c, 0, static_cast<xcb_window_t>(window),
                                                  atom->atom, XCB_ATOM_CARDINAL, 0, 1),
                                 nullptr);
      if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        pid = static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
      std::free(reply);
    }
    std::free(atom);
  }
  xcb_disconnect(c);
  return pid;
}

// The parent process of `pid` as the kernel has it now, 0 when there is no such process.
pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // "pid (name) state ppid ...": the name may hold spaces and parentheses, the last ')' ends it.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  int parent = 0;
  if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) return 0;
  return static_cast<pid_t>(parent);
}

// Waits at most `ms` for the end of `child`, a child of this process, and collects it: its exit
// status (128 + the signal when a signal ended it), -1 when it did not end in time. A process
// that is no child of this one (another collected its end) fails the test.
int WaitForChild(pid_t child, int ms) {
  int status = -1;
  bool collected = false;
  siptest::WaitFor(
      [&] {
        int raw = 0;
        const pid_t r = waitpid(child, &raw, WNOHANG);
        if (r == child) {
          status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
          collected = true;
          return true;
        }
        if (r < 0 && errno != EINTR) {
          ADD_FAILURE() << "the dialer " << child
                        << " is no child of the test any more: " << std::strerror(errno);
          return true;
        }
        return false;
      },
      ms);
  return collected ? status : -1;
}

// Who starts the dialer: the person, or the reminder when the call-back falls due (with no other
// window holding the keyboard, or while the person types into another program).
enum class StartedBy { Person, Reminder, ReminderWhileThePersonTypes };

// A dialer whose call-back store holds one call-back due in a minute and a half, started by the
// person or by the reminder (which then runs from the program folder too): the main window and
// the call-backs window. A new user's, or with the main window's place and size (`windowPos`)
// left from an earlier run.
class DueCallBackStart {
 public:
  explicit DueCallBackStart(StartedBy by = StartedBy::Person, const std::string& windowPos = {})
      : by_(by) {
    WriteSettings(home_, windowPos);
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
    // The windows of a program that ran before may stay on the window manager's list a moment
    // after it ended: they are not this start's.
    siptest::WaitFor(
        [] {
          return !ui_test::FindTopLevel(kMainTitle) && !ui_test::FindTopLevel(kCallBacksTitle);
        },
        10000);
    // The dialer's start, by the person or by the reminder on a desktop where no other window
    // has the keyboard, may make its main window and the call-backs window that window owns the
    // active ones. A start while the person types elsewhere may not.
    if (by != StartedBy::ReminderWhileThePersonTypes) ui_test::ActivationCheck::ProgramStarts();
    std::string program = home_.Program();
    if (by != StartedBy::Person) {
      // The dialer the reminder starts is the reminder's child. Once the reminder is gone, the
      // kernel hands it to this process, which then collects its end and exit status.
      EXPECT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0) << std::strerror(errno);
      program = home_.Root() + "program/Norbrel";
      test_support::PlaceProgram(TARVIX_BIN_DIR "/Norbrel", program);
    }
    process_ = std::make_unique<siptest::Process>(std::vector<std::string>{program}, Log());
    if (zone)
      setenv("TZ", saved.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    // Both windows, painted: the main window's menu bar, where File > Exit is clicked, and the
    // call-backs window, whose parts the person clicks.
    siptest::WaitFor(
        [&] {
          main_ = ui_test::FindTopLevel(kMainTitle);
          callBacks_ = ui_test::FindTopLevel(kCallBacksTitle);
          return main_ && callBacks_ && ui_test::ShowsMenuBar(main_) &&
                 ui_test::ShowsPainted(callBacks_);
        },
        ui_test::kProgramStartMs);
  }
  std::string Log() const { return home_.Log(); }
  unsigned long Main() const { return main_; }
  unsigned long CallBacks() const { return callBacks_; }
  // File > Exit; the dialer's exit status, -1 when it did not end. The reminder's dialer, found
  // by its main window, is first made this process's child: the reminder, whose part ended with
  // the dialer's start, is ended, so that the dialer's real end and its exit status are seen, not
  // only its main window's going (which the close box and a crash bring too).
  int Exit(ui_test::RealInput& input) {
    if (by_ == StartedBy::Person) return ChooseFileExit(input, main_, *process_);
    const pid_t dialer = ProcessOfWindow(main_);
    const pid_t reminder = process_->pid();
    if (dialer <= 0 || ParentOf(dialer) != reminder) {
      ADD_FAILURE() << "the main window's process " << dialer << " is not the reminder's ("
                    << reminder << ") child";
      return -1;
    }
    kill(reminder, SIGKILL);
    // Waited for without collecting it (the Process object does at its end): once it is gone,
    // the dialer is this process's child.
    siginfo_t gone{};
    while (waitid(P_PID, static_cast<id_t>(reminder), &gone, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    if (ParentOf(dialer) != getpid()) {
      ADD_FAILURE() << "the dialer did not become the test's child: it ended with the reminder";
      return -1;
    }
    return ChooseFileExit(input, main_, [dialer](int ms) { return WaitForChild(dialer, ms); });
  }

 private:
  StartedBy by_;
  program_test::DialerHome home_;
  std::unique_ptr<siptest::Process> process_;  // the dialer, or the reminder that starts it
  unsigned long main_ = 0;
  unsigned long callBacks_ = 0;
};

// The main window's Call Backs button, the sixth of the picture buttons along its top, where a
// person clicks it. The buttons keep their place in the template (262 to 306 dialog units across,
// 0 to 37 down below the menu bar), whatever the window's size; the call-backs window, 620 x 241
// units with the same font, tells how large a unit is (`units`: its client area).
void ClickCallBacksButton(ui_test::RealInput& input, unsigned long main,
                          const ui_test::ScreenRect& units) {
  const ui_test::ScreenRect client = ui_test::ScreenRectOf(main);
  // Below the menu bar, some 20 to 40 pixels high, and well inside the button.
  input.Click(client.x + units.width * 284 / 620, client.y + units.height * 30 / 241);
  input.Flush();
}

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
  ui_test::SaveScreenshot(ui_test::WorkArea(), "dialer_program_callback_due");
  EXPECT_EQ(start.Exit(input), 0) << siptest::ReadFile(start.Log());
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
  EXPECT_EQ(start.Exit(input), 0) << siptest::ReadFile(start.Log());
}

// The main window's place and size at the end of an earlier run.
constexpr const char* kUsedBefore = "60,50,1000,760";

// Ten starts with a call-back due, by the person and by the reminder: each time the call-backs
// window opens active above the main window, which owns it, and stays above it while the person
// works in the main window; closed and shown again with the Call Backs button, it is above the
// main window again. Now and then the main window came onto the screen only after the call-backs
// window had been brought to the front, and the window manager then stacked it above that window
// for good: no click raised the call-backs window again.
TEST(DialerProgramWindows, TheCallBacksWindowStandsAboveTheMainWindowAtEveryStart) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  for (const StartedBy by : {StartedBy::Person, StartedBy::Reminder}) {
    for (int start = 1; start <= 10; ++start) {
      SCOPED_TRACE(std::string(by == StartedBy::Person ? "by hand" : "by the reminder") +
                   ", start " + std::to_string(start));
      DueCallBackStart due(by, kUsedBefore);
      const unsigned long main = due.Main(), callBacks = due.CallBacks();
      ASSERT_TRUE(main && callBacks) << "the main window or the call-backs window did not come\n"
                                     << siptest::ReadFile(due.Log());
      EXPECT_TRUE(siptest::WaitFor([&] { return ui_test::ActiveWindow() == callBacks; }, 5000))
          << "the call-backs window is not the active one";
      EXPECT_TRUE(siptest::WaitFor([&] { return ui_test::StackedAbove(callBacks, main); }, 5000))
          << "the call-backs window opened behind the main window";

      // The person clicks into the main window: it becomes the active one, below its
      // call-backs window.
      int x = 0, y = 0;
      // Below the menu bar, whose click would open a menu.
      ASSERT_TRUE(siptest::WaitFor(
          [&] {
            return VisiblePointOf(main, callBacks, x, y) && y > ui_test::ScreenRectOf(main).y + 40;
          },
          5000))
          << "nothing of the main window shows below its menu bar";
      input.Click(x, y);
      input.Flush();
      ASSERT_TRUE(siptest::WaitFor([&] { return ui_test::ActiveWindow() == main; }, 5000))
          << "a click on the main window did not activate it";
      EXPECT_TRUE(ui_test::StackedAbove(callBacks, main))
          << "the main window covers its call-backs window after a click into it";

      // Closed with its close box, and shown again with the Call Backs button.
      const ui_test::ScreenRect units = ui_test::ScreenRectOf(callBacks);
      ASSERT_TRUE(ui_test::CloseBoxOf(callBacks, x, y));
      input.Click(x, y);
      input.Flush();
      const bool closed =
          siptest::WaitFor([&] { return ui_test::FindTopLevel(kCallBacksTitle) == 0; }, 10000);
      if (!closed) ui_test::SaveScreenshot(ui_test::WorkArea(), "dialer_program_callbacks_open");
      ASSERT_TRUE(closed) << "the close box did not close the call-backs window";
      ASSERT_TRUE(siptest::WaitFor([&] { return ui_test::ActiveWindow() == main; }, 5000))
          << "the main window did not become the active one";
      // On a loaded desktop the picture button now and then takes no notice of a click (its
      // tip shows, the pointer is on it): the person clicks again.
      bool shown = false;
      for (int click = 0; click < 3 && !shown; ++click) {
        ClickCallBacksButton(input, main, units);
        shown = siptest::WaitFor(
            [&] { return ui_test::FindTopLevel(kCallBacksTitle) == callBacks; }, 5000);
      }
      if (!shown) ui_test::SaveScreenshot(ui_test::WorkArea(), "dialer_program_callbacks_closed");
      ASSERT_TRUE(shown) << "the Call Backs button did not show the call-backs window";
      EXPECT_TRUE(siptest::WaitFor([&] { return ui_test::StackedAbove(callBacks, main); }, 5000))
          << "the Call Backs button showed the call-backs window behind the main window";
      if (::testing::Test::HasFailure())
        ui_test::SaveScreenshot(ui_test::WorkArea(), "dialer_program_callbacks_behind");
      EXPECT_EQ(due.Exit(input), 0) << siptest::ReadFile(due.Log());
    }
  }
}

// Another program's window: a small window captioned "Notebook" that writes every key it receives
// into a file; 0 when it did not show.
unsigned long StartNotebook(ui_test::ChildProgram& notebook, const std::string& keysFile) {
  return ui_test::StartProgramWindow(
      notebook, {TARVIX_KEY_RECORDER, "Notebook", keysFile, "900", "800"}, "Notebook");
}

std::string KeysIn(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reminder starts the dialer for a call-back that falls due while the person types into
// another program: every key reaches that program, which keeps the keyboard. The dialer's
// windows come up without it, the call-backs window above the main window. (Started with no
// other program in use, the call-backs window comes up active: the test above.)
TEST(DialerProgramWindows, AStartByTheReminderLeavesTheKeyboardWithTheProgramInUse) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  test_support::TempFolder folder;
  const std::string keysFile = folder.Path() + "/notebook-keys.txt";
  ui_test::ChildProgram notebook;
  const unsigned long notebookWindow = StartNotebook(notebook, keysFile);
  ASSERT_NE(notebookWindow, 0u) << "the other program showed no window";
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(notebookWindow);
  input.Click(area.CentreX(), area.CentreY());
  input.Flush();
  ASSERT_TRUE(siptest::WaitFor([&] { return ui_test::ActiveWindow() == notebookWindow; }, 5000))
      << "the other program's window did not become the active one";

  // The person types steadily from before the start until a while after the windows came. The
  // typing's connections to the display are made here, before the thread: the X library's
  // authorisation lookup of a new connection is not safe beside another thread's.
  std::atomic<bool> stop{false};
  const std::string words = "the-minutes-of-the-meeting-";
  ui_test::RealInput keys;
  ASSERT_TRUE(keys.Type(words.substr(0, 1)));
  std::string typed = words.substr(0, 1);
  std::thread person([&] {
    for (size_t i = 1; !stop; ++i) {
      const std::string key(1, words[i % words.size()]);
      if (!keys.Type(key)) break;
      keys.Flush();
      typed += key;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  unsigned long main = 0, callBacks = 0;
  {
    DueCallBackStart due(StartedBy::ReminderWhileThePersonTypes, kUsedBefore);
    main = due.Main();
    callBacks = due.CallBacks();
    if (main && callBacks) std::this_thread::sleep_for(std::chrono::seconds(4));
    stop = true;
    person.join();
    ASSERT_TRUE(main && callBacks) << "the main window or the call-backs window did not come\n"
                                   << siptest::ReadFile(due.Log());
    ui_test::SaveScreenshot(ui_test::WorkArea(), "dialer_program_reminder_start_while_typing");
    EXPECT_TRUE(siptest::WaitFor([&] { return KeysIn(keysFile) == typed; }, 5000))
        << "the other program received " << KeysIn(keysFile).size() << " of " << typed.size()
        << " keys: " << KeysIn(keysFile);
    EXPECT_EQ(ui_test::ActiveWindow(), notebookWindow) << "the other program lost the keyboard";
    EXPECT_TRUE(ui_test::StackedAbove(callBacks, main))
        << "the call-backs window opened behind the main window";
    EXPECT_EQ(due.Exit(input), 0) << siptest::ReadFile(due.Log());
  }
}

// The desktop session ends the program (SIGTERM) while the About box stands above the main
// window: the program ends, as File > Exit ends it, and the next start shows its main window.
// It used to hide its windows and go on running, and every later start only woke that hidden
// program.
TEST(DialerProgramWindows, ASessionEndWhileABoxIsOpenEndsTheProgram) {
  program_test::DialerHome home;
  WriteSettings(home);
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const std::string log = home.Log();
  {
    ui_test::ActivationCheck::ProgramStarts();
    siptest::Process dialer({home.Program()}, log);
    const unsigned long window = WaitForMainWindow();
    ASSERT_NE(window, 0u) << siptest::ReadFile(log);
    // Help > About: the menu bar's first title clicked, Left to the last menu once the first is
    // up, its last item once that one is.
    int titleX = 0, titleY = 0;
    ASSERT_TRUE(program_test::FirstMenuTitlePoint(window, titleX, titleY))
        << "the menu bar's first title does not show";
    input.Click(titleX, titleY);
    input.Flush();
    ASSERT_TRUE(siptest::WaitFor(PopupMenuShown, 10000)) << "the File menu did not open";
    const int fileMenuX = ui_test::ShownPopupMenus().front().x;
    input.Key("Left");
    input.Flush();
    ASSERT_TRUE(siptest::WaitFor(
        [&] {
          const std::vector<ui_test::ScreenRect> menus = ui_test::ShownPopupMenus();
          return menus.size() == 1 && menus.front().x > fileMenuX;
        },
        10000))
        << "Left did not open the last menu";
    input.Key("Up");
    input.Key("Return");
    input.Flush();
    ASSERT_TRUE(siptest::WaitFor([] { return ui_test::FindTopLevel(kAboutTitle) != 0; }, 10000))
        << "no About box";
    ui_test::SaveScreenshot(ui_test::WorkArea(), "dialer_program_about_before_session_end");
    dialer.Signal(SIGTERM);
    EXPECT_EQ(dialer.Wait(20000), 0) << "the program went on after the session's end";
  }
  ui_test::ActivationCheck::ProgramStarts();
  siptest::Process again({home.Program()}, log);
  const unsigned long window = WaitForMainWindow();
  ASSERT_NE(window, 0u) << "the next start showed no main window: " << siptest::ReadFile(log);
  EXPECT_EQ(ChooseFileExit(input, window, again), 0) << siptest::ReadFile(log);
}

}  // namespace
