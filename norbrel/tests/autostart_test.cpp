/*
 * Checks the entry's path, quoting, replacement and permissions by writing real files under a
 * temporary XDG_CONFIG_HOME.
 */
#include "autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support/temp_folder.h"

namespace norbrel {
namespace {

TEST(Autostart, EntryQuotesThePathAndIsRewrittenAtEveryStart) {
  const test_support::TempFolder folder("norbrel-autostart");
  const std::filesystem::path root = folder.Path();
  const char* before = std::getenv("XDG_CONFIG_HOME");
  // Copied, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = before ? before : "";
  setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  EXPECT_EQ(AutostartEntryPath(), root.string() + "/autostart/Norbrel.desktop");

  ASSERT_TRUE(RegisterAutoStart("/old place/Norbrel"));
  // Holds a space, which needs only the outer quotes, and quotes and a dollar, which each get two
  // backslashes in the file. The literal expected below doubles every backslash once more for C++.
  ASSERT_TRUE(RegisterAutoStart("/opt/my \"tarvix\"/$x/Norbrel"));
  std::ifstream in(AutostartEntryPath());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Exec=\"/opt/my \\\\\"tarvix\\\\\"/\\\\$x/Norbrel\"\n"),
            std::string::npos)
      << text.str();
  EXPECT_EQ(text.str().find("/old place"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(AutostartEntryPath().c_str(), &st), 0);
  // The mode is that of the temporary file, which rename carries over to the entry.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Later tests of this program start the reminder with the environment as it was.
  if (before)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace norbrel
