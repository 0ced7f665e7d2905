// The built Sondrix started with a file on a machine whose sound device does not open, on a
// desktop of its own with openbox: opening the file tells of the device in a box while the main
// window is still coming onto the screen. The box stands above the main window, painted and with
// the keyboard, and once a person answers it the file is open in the main window. Started alone
// on a fresh home, the program writes no toolkit complaint to its standard error.
#include "editor_process.h"
#include "platform/processes.h"
#include "sondrix/engine/Wave.h"
#include "test_support/scoped_variable.h"
#include "test_support/temp_folder.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sondrix {
namespace {

namespace fs = std::filesystem;

const auto* const kDesktop =
    ::testing::AddGlobalTestEnvironment(new ui_test::DesktopEnvironment(1280, 1024));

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
  const int pid =
      platform::SpawnProcess({(fs::path(TARVIX_BIN_DIR) / "Sondrix").string(), tone.string()});
  ASSERT_GT(pid, 0);
  EditorProcess editor(pid);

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

// Starts the program with its standard error written to `log`.
int SpawnWithStandardError(const std::vector<std::string>& argv, const fs::path& log) {
  const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file < 0) return 0;
  // The child takes this process's standard error as it is at the start.
  const int saved = dup(STDERR_FILENO);
  dup2(file, STDERR_FILENO);
  close(file);
  const int pid = platform::SpawnProcess(argv);
  dup2(saved, STDERR_FILENO);
  close(saved);
  return pid;
}

// The lines of the text in which the toolkit complains: a call it refused, or a warning.
std::string ToolkitComplaints(const std::string& text) {
  std::istringstream lines(text);
  std::string complaints;
  for (std::string line; std::getline(lines, line);)
    if (line.find("-CRITICAL **") != std::string::npos ||
        line.find("Gtk-WARNING **") != std::string::npos)
      complaints += line + "\n";
  return complaints;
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
  const fs::path log = root / "standard-error.txt";
  const int pid = SpawnWithStandardError({(fs::path(TARVIX_BIN_DIR) / "Sondrix").string()}, log);
  ASSERT_GT(pid, 0);
  EditorProcess editor(pid);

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

  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ToolkitComplaints(text), "") << "standard error:\n" << text;
}

}  // namespace
}  // namespace sondrix
