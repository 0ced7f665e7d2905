#include "dialer_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/folders.h"
#include "test_support/temp_folder.h"
#include "ui_test/desktop.h"

namespace program_test {

namespace fs = std::filesystem;

namespace {

// The program tests' desktop of their own (Xvfb and openbox): the program's windows meet a window
// manager, and nothing else shares the screen. A window of the dialer (or of a program it starts
// from its folder) that takes the keyboard by itself fails the test in which it does.
const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(
    new ui_test::DesktopEnvironment(1280, 1024, ui_test::DesktopEnvironment::Activations::Checked));

}  // namespace

DialerHome::DialerHome() {
  std::string pattern = (fs::temp_directory_path() / "tarvix-program-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  root_ = pattern + "/";
  for (const char* name : {"home", "runtime", "common", "program"}) {
    fs::create_directories(root_ + name);
  }
  fs::permissions(root_ + "runtime", fs::perms::owner_all);
  test_support::PlaceProgram(TARVIX_BIN_DIR "/TarvixDialer", Program());
  for (const auto& entry : fs::directory_iterator(TARVIX_BIN_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".so") != std::string::npos || name == "rules.tsv" || name == "voices") {
      fs::create_symlink(entry.path(), root_ + "program/" + name);
    }
  }
  setenv("HOME", (root_ + "home").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root_ + "runtime").c_str(), 1);
  setenv("TARVIX_COMMON_DATA", (root_ + "common/").c_str(), 1);
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) {
    unsetenv(name);
  }
  fs::create_directories(DataFolder());
  fs::create_directories(DocumentsFolder());
  output_.emplace(root_ + "dialer.log", "TarvixDialer (or a program it started)");
  programs_.emplace(root_ + "program/");
}

DialerHome::~DialerHome() {
  programs_.reset();
  output_.reset();  // checked while the file is still there
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string DialerHome::DataFolder() const {
  return platform::GetUserDataFolder();
}

std::string DialerHome::DocumentsFolder() const {
  return platform::GetDocumentsDataFolder();
}

}  // namespace program_test
