#include "dialer_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/folders.h"
#include "test_support/temp_folder.h"

namespace program_test {

namespace fs = std::filesystem;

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
}

DialerHome::~DialerHome() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string DialerHome::DataFolder() const {
  return platform::GetUserDataFolder();
}

std::string DialerHome::DocumentsFolder() const {
  return platform::GetDocumentsDataFolder();
}

double ProcessorSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // After the name: state (3), ..., utime (14), stime (15).
  long long utime = 0, stime = 0;
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) utime = std::stoll(field);
    if (index == 15) stime = std::stoll(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace program_test
