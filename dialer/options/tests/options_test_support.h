// Helpers of the options tests: a fresh settings object over a confserver.xml in a temporary
// folder, as the dialer has it after start-up.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"
#include "test_support/temp_folder.h"

namespace options_test {

class SettingsFixtureFile {
 public:
  SettingsFixtureFile() : folder_("tarvix-options") { Reset(); }
  ~SettingsFixtureFile() { Reset(); }
  SettingsFixtureFile(const SettingsFixtureFile&) = delete;
  SettingsFixtureFile& operator=(const SettingsFixtureFile&) = delete;

  std::string Path() const { return folder_.File("confserver.xml"); }
  // Writes the file, then starts the settings over it.
  foundation::DialerSettings& StartWith(const std::string& conf) {
    std::ofstream(Path(), std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\"?>\n<dialer><conf>" << conf << "</conf></dialer>\n";
    return Start();
  }
  foundation::DialerSettings& Start() {
    Reset();
    foundation::DialerSettings* settings = foundation::GetSettings();
    settings->SetFile(Path());
    foundation::LoadSettings();
    return *settings;
  }
  std::string Contents() const { return test_support::ReadFile(Path()); }
  std::filesystem::file_time_type WriteTime() const {
    return std::filesystem::last_write_time(Path());
  }

 private:
  static void Reset() {
    foundation::DestroySettings();
    foundation::DestroyDispositionList();
    foundation::DestroyGreetingFileList();
    foundation::DestroyTransferRuleList();
  }
  test_support::TempFolder folder_;
};

}  // namespace options_test
