// The built Sondrix started with a file on a machine whose sound device does not open, on a
// desktop of its own with openbox: opening the file tells of the device in a box while the main
// window is still coming onto the screen. The box stands above the main window, painted and with
// the keyboard, and once a person answers it the file is open in the main window. Started alone
// on a fresh home, the program writes no toolkit complaint to its standard error; so it does in a
// Wayland session that offers an X server too, where it opens its window on the X server.
#include "editor_process.h"
#include "sondrix/engine/Wave.h"
#include "test_support/scoped_variable.h"
#include "test_support/temp_folder.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace sondrix {
namespace {

namespace fs = std::filesystem;

// A window of the editor that takes the keyboard by itself fails the test in which it does.
const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(
    new ui_test::DesktopEnvironment(1280, 1024, ui_test::DesktopEnvironment::Activations::Checked));

using test_support::ScopedVariable;

// The program's two windows the window manager manages: the main window and the box it owns.
struct MainAndBox {
  unsigned long main = 0;
  unsigned long box = 0;
};
std::optional<MainAndBox> FindMainAndBox() {
  const std::vector<unsigned long> windows = ui_test::StackingOrder();
  if (windows.size() != 2) return std::nullopt;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  std::optional<MainAndBox> found;
  for (int box = 0; box < 2 && !found; ++box) {
    Window owner = 0;
    if (XGetTransientForHint(display, windows[box], &owner) && owner == windows[1 - box])
      found = MainAndBox{windows[1 - box], windows[box]};
  }
  XCloseDisplay(display);
  return found;
}

TEST(StartWithFile, TheDeviceBoxStandsAboveTheMainWindowAndTheFileOpensOnceItIsAnswered) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const test_support::TempFolder home("sondrix-start-with-file");
  const fs::path root = home.Path();
  // The system's default device leads to a sound card that does not exist, on any machine.
  const fs::path alsa = root / "asound.conf";
  std::ofstream(alsa) << "pcm.!default { type hw card 99 }\nctl.!default { type hw card 99 }\n";
  const ScopedVariable alsaConfig("ALSA_CONFIG_PATH", alsa.string());
  const ScopedVariable config("XDG_CONFIG_HOME", (root / "config").string());
  const ScopedVariable data("XDG_DATA_HOME", (root / "data").string());
  const fs::path tone = root / "tone.wav";
  {
    engine::CWave wave;
    wave.SetFormat(1, 16000, 16);
    wave.SetFrameCount(16000);
    for (int f = 0; f < 16000; ++f) wave.SetSample(0, f, (f % 80) * 400 - 16000);
    wave.Write(tone.string());
  }
  EditorProcess editor({tone.string()}, (root / "output.txt").string());
  ASSERT_GT(editor.Pid(), 0);

  // The box comes while the file is being opened, after the main window was asked onto the
  // screen: both are there, the box on top of the main window and given the keyboard.
  MainAndBox windows;
  ASSERT_TRUE(ui_test::WaitFor(
      [&] {
        const auto found = FindMainAndBox();
        if (found) windows = *found;
        return found.has_value();
      },
      ui_test::kProgramStartMs))
      << "the main window and the box did not both show";
  EXPECT_TRUE(ui_test::WaitFor([&] {
    return ui_test::StackedAbove(windows.box, windows.main) &&
           ui_test::ActiveWindow() == windows.box;
  })) << "the box is not on top with the keyboard";
  const ui_test::ScreenRect boxArea = ui_test::ScreenRectOf(windows.box);
  const ui_test::ScreenRect mainArea = ui_test::ScreenRectOf(windows.main);
  // Painted: its text, icon and button, not an empty area.
  EXPECT_TRUE(ui_test::WaitFor([&] { return ui_test::ReadScreen(boxArea).CountColours() > 8; }))
      << "the box is not painted";
  ui_test::SaveScreenshot(ui_test::Union({boxArea, mainArea}), "sondrix_start_with_file_box");
  EXPECT_EQ(ui_test::FindTopLevel("Sondrix - tone.wav"), 0u) << "the box waits for an answer";

  // Enter answers it: the box goes and the file is open in the main window.
  input.Key("Return");
  input.Flush();
  EXPECT_TRUE(ui_test::WaitFor([] { return ui_test::FindTopLevel("Sondrix - tone.wav") != 0; }))
      << "the file did not open after the box was answered";
  EXPECT_TRUE(ui_test::WaitFor([] { return ui_test::StackingOrder().size() == 1; }))
      << "the box did not go";
}

TEST(StartOnAFreshHome, TheMainWindowShowsAndTheProgramEndsWithoutAToolkitComplaint) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const test_support::TempFolder home("sondrix-fresh-home");
  const fs::path root = home.Path();
  const ScopedVariable homeFolder("HOME", root.string());
  const ScopedVariable config("XDG_CONFIG_HOME", (root / ".config").string());
  const ScopedVariable data("XDG_DATA_HOME", (root / ".local/share").string());
  // No settings daemon here: the toolkit's own settings stay in memory.
  const ScopedVariable settings("GSETTINGS_BACKEND", "memory");
  EditorProcess editor({}, (root / "output.txt").string());
  ASSERT_GT(editor.Pid(), 0);

  unsigned long frame = 0;
  ASSERT_TRUE(ui_test::WaitFor([&] { return (frame = ui_test::FindTopLevel("Sondrix")) != 0; },
                               ui_test::kProgramStartMs))
      << "the main window did not show";
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == frame; }))
      << "the main window did not get the keyboard";
  // Alt+F4 as a person leaves it: the program ends by itself.
  input.Key("alt+F4");
  input.Flush();
  ASSERT_TRUE(ui_test::WaitFor([&] { return editor.Ended(); }, 20000))
      << "Alt+F4 did not end the program";

  editor.Output().Check();
}

// A Wayland session (GNOME's, KDE's) offers the X server too (XWayland), with both
// WAYLAND_DISPLAY and DISPLAY set for the programs it starts: the editor opens its window on the
// X server, where a window can be placed, and writes no toolkit complaint.
TEST(StartInAWaylandSession, TheWindowOpensOnTheXServerWithoutAToolkitComplaint) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const test_support::TempFolder home("sondrix-wayland-session");
  const fs::path root = home.Path();
  fs::create_directories(root / "runtime");
  fs::permissions(root / "runtime", fs::perms::owner_all);
  ui_test::ChildProgram compositor;
  const std::string wayland =
      ui_test::StartHeadlessWayland(compositor, (root / "runtime").string());
  ASSERT_FALSE(wayland.empty()) << "the Wayland compositor (weston) did not start";
  const ScopedVariable session("WAYLAND_DISPLAY", wayland);
  const ScopedVariable sessionType("XDG_SESSION_TYPE", "wayland");
  const ScopedVariable runtime("XDG_RUNTIME_DIR", (root / "runtime").string());
  const ScopedVariable homeFolder("HOME", root.string());
  const ScopedVariable config("XDG_CONFIG_HOME", (root / ".config").string());
  const ScopedVariable data("XDG_DATA_HOME", (root / ".local/share").string());
  const ScopedVariable settings("GSETTINGS_BACKEND", "memory");
  EditorProcess editor({}, (root / "output.txt").string());
  ASSERT_GT(editor.Pid(), 0);

  unsigned long frame = 0;
  // Half the usual wait for a start: on Wayland the window never comes here, and the test is
  // given two minutes.
  ASSERT_TRUE(ui_test::WaitFor([&] { return (frame = ui_test::FindTopLevel("Sondrix")) != 0; },
                               ui_test::kProgramStartMs / 2))
      << "the main window did not open on the X server:\n"
      << editor.Output().Text();
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == frame; }))
      << "the main window did not get the keyboard";
  input.Key("alt+F4");
  input.Flush();
  ASSERT_TRUE(ui_test::WaitFor([&] { return editor.Ended(); }, 20000))
      << "Alt+F4 did not end the program";
  editor.Output().Check();
}

}  // namespace
}  // namespace sondrix
