// One private world for the windowed tests: their own home, data, configuration and runtime
// folders (the platform fixes its runtime folder at its first use, so they are set before the
// window system starts), then the window system. The tests of the windows that can take the
// keyboard (the contact windows, the call-backs window and the reminder it starts, the import
// dialogs, the agent manager) run on a desktop of their own with openbox (TARVIX_CHECKED_DESKTOP):
// which window is active is the window manager's doing, and a window of theirs that takes the
// keyboard by itself fails the test in which it does.
#include "gui_world.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "test_support/temp_folder.h"
#include "ui/testing.h"
#ifdef TARVIX_CHECKED_DESKTOP
#include "ui_test/desktop.h"
#endif

namespace fs = std::filesystem;

fs::path GuiWorld::root;

namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_.emplace("windows-world");
    GuiWorld::root = folder_->Path();
    for (const char* sub : {"home", "data", "config", "run", "bin", "data/Tarvix"})
      fs::create_directories(GuiWorld::root / sub);
    chmod((GuiWorld::root / "run").c_str(), 0700);
    setenv("HOME", (GuiWorld::root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (GuiWorld::root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (GuiWorld::root / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (GuiWorld::root / "run").c_str(), 1);
#ifdef TARVIX_CHECKED_DESKTOP
    desktop_.SetUp();
#else
    ASSERT_TRUE(ui::testing::StartGui()) << "no display: run the tests under xvfb-run";
#endif
  }
  void TearDown() override {
#ifdef TARVIX_CHECKED_DESKTOP
    desktop_.TearDown();
#else
    ui::testing::StopGui();
#endif
    folder_.reset();
  }

 private:
  std::optional<test_support::TempFolder> folder_;
#ifdef TARVIX_CHECKED_DESKTOP
  ui_test::DesktopEnvironment desktop_{1280, 1024,
                                       ui_test::DesktopEnvironment::Activations::Checked};
#endif
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
