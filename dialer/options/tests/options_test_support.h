// Helpers of the options tests: a fresh settings object over a confserver.xml in a temporary
// folder, as the dialer has it after start-up.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/dialer_settings.h"
#include "foundation/shared_lists.h"

namespace options_test {

using namespace foundation;

class SettingsFixtureFile {
 public:
  SettingsFixtureFile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarvix-options-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) folder_ = std::string(buffer.data()) + "/";
    Reset();
  }
  ~SettingsFixtureFile() {
    Reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  SettingsFixtureFile(const SettingsFixtureFile&) = delete;
  SettingsFixtureFile& operator=(const SettingsFixtureFile&) = delete;

  std::string Path() const { return folder_ + "confserver.xml"; }
  // Writes the file, then starts the settings over it.
  DialerSettings& StartWith(const std::string& conf) {
    std::ofstream(Path(), std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\"?>\n<dialer><conf>" << conf << "</conf></dialer>\n";
    return Start();
  }
  DialerSettings& Start() {
    Reset();
    DialerSettings* settings = GetSettings();
    settings->SetFile(Path());
    LoadSettings();
    return *settings;
  }
  std::string Contents() const {
    std::ifstream in(Path(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  std::filesystem::file_time_type WriteTime() const {
    return std::filesystem::last_write_time(Path());
  }

 private:
  static void Reset() {
    DestroySettings();
    DestroyDispositionList();
    DestroyGreetingFileList();
    DestroyTransferRuleList();
  }
  std::string folder_;
};

}  // namespace options_test
