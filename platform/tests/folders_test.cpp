/*
 * Tests how the platform layer finds the program's folder and the data folders, creates folder
 * trees and answers whether a path exists. The data folder tests share a fixture that points HOME
 * at a temporary folder and clears the variables that would override the defaults, so results
 * don't depend on who runs them. Expected paths are built by plain concatenation, which relies on
 * TempFolder::Dir() ending in a slash.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace {

using platform_test::ScopedEnv;
using platform_test::TempFolder;

// canonical() resolves symbolic links and throws when the folder is missing; the slash is added
// because the functions under test return folders with one.
std::string BinFolder() {
  return std::filesystem::canonical(TARVIX_BIN_DIR).string() + "/";
}

TEST(ExeFolder, IsTheFolderOfTheRunningProgram) {
  std::string folder = "unchanged";
  ASSERT_TRUE(platform::GetExeFolder(folder));
  EXPECT_EQ(folder, BinFolder());
  EXPECT_EQ(platform::GetExeFolder(), BinFolder());
}

TEST(ExeFolder, ResolveExePathPrefixesEverythingButAbsolutePaths) {
  // The prefix is simply put in front: "./rules.tsv" keeps its "./" and an empty path gives the
  // folder itself. Two leading slashes count as absolute.
  const std::string bin = BinFolder();
  struct Case {
    std::string in, out;
  } cases[] = {
      {"models/whisper", bin + "models/whisper"}, {"", bin},
      {"./rules.tsv", bin + "./rules.tsv"},       {"/opt/models/a.bin", "/opt/models/a.bin"},
      {"//server/share", "//server/share"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ResolveExePath(c.in), c.out) << c.in;
}

// `env` is declared last and so destroyed first, before the temporary folders its variables name.
class DataFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("HOME", home.Dir());
    env.Unset("XDG_DATA_HOME");
    env.Unset("XDG_CONFIG_HOME");
    env.Unset("TARVIX_COMMON_DATA");
  }
  TempFolder home;
  TempFolder other;
  ScopedEnv env;
};

TEST_F(DataFolders, DefaultsUnderTheHomeFolder) {
  EXPECT_EQ(platform::GetDocumentsDataFolder(), home.Dir() + "Documents/Tarvix/");
  EXPECT_EQ(platform::GetUserDataFolder(), home.Dir() + ".local/share/Tarvix/");
}

TEST_F(DataFolders, FollowTheXdgVariables) {
  env.Set("XDG_DATA_HOME", other.Dir() + "data");
  env.Set("XDG_CONFIG_HOME", other.Dir() + "config");
  // An ofstream creates a file but not its folder, so the folder has to exist first.
  std::filesystem::create_directories(other.Dir() + "config");
  std::ofstream(other.Dir() + "config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                       << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(platform::GetUserDataFolder(), other.Dir() + "data/Tarvix/");
  EXPECT_EQ(platform::GetDocumentsDataFolder(), home.Dir() + "Dokumente/Tarvix/");

  // Opening the file again truncates it, leaving only the absolute path. The new answer also shows
  // that the file is read on each call, not remembered.
  std::ofstream(other.Dir() + "config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
  EXPECT_EQ(platform::GetDocumentsDataFolder(), "/srv/docs/Tarvix/");
}

TEST_F(DataFolders, RelativeXdgValuesAreIgnored) {
  env.Set("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(platform::GetUserDataFolder(), home.Dir() + ".local/share/Tarvix/");
}

TEST_F(DataFolders, CommonFolderIsTheSettingOrAPerUserStandIn) {
  env.Set("TARVIX_COMMON_DATA", other.Dir() + "common");
  EXPECT_EQ(platform::GetCommonDataFolder(), other.Dir() + "common/");

  // A folder that cannot be created (its parent is a file) is not usable.
  std::ofstream(other.Dir() + "plainfile") << "x";
  env.Set("TARVIX_COMMON_DATA", other.Dir() + "plainfile/common");
  EXPECT_EQ(platform::GetCommonDataFolder(), home.Dir() + ".local/share/Tarvix-common/");
}

TEST_F(DataFolders, NoneCreatesItsFolder) {
  env.Set("TARVIX_COMMON_DATA", other.Dir() + "common");
  platform::GetDocumentsDataFolder();
  platform::GetUserDataFolder();
  platform::GetCommonDataFolder();
  // Even an intermediate folder such as .local would make this fail.
  EXPECT_TRUE(std::filesystem::is_empty(home.Dir()));
  EXPECT_TRUE(std::filesystem::is_empty(other.Dir()));
}

TEST(CreateFolderTree, CreatesMissingFoldersAndRefusesExistingOnes) {
  TempFolder temp;
  const std::string deep = temp.Dir() + "a/b/c/";
  EXPECT_TRUE(platform::CreateFolderTree(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  // True means a folder was made, so an existing one answers false, with or without its final
  // slash. In the last case only "d" is missing.
  EXPECT_FALSE(platform::CreateFolderTree(deep));
  EXPECT_FALSE(platform::CreateFolderTree(temp.Dir() + "a/b"));
  EXPECT_TRUE(platform::CreateFolderTree(temp.Dir() + "a/b/d"));
}

TEST(CreateFolderTree, FailuresAnswerFalse) {
  TempFolder temp;
  std::ofstream(temp.Dir() + "file") << "x";
  EXPECT_FALSE(platform::CreateFolderTree(temp.Dir() + "file"));
  EXPECT_FALSE(platform::CreateFolderTree(temp.Dir() + "file/below"));
  EXPECT_FALSE(platform::CreateFolderTree(""));
  EXPECT_FALSE(platform::CreateFolderTree("relative/folder"));
  // 300 characters exceed the 255-byte limit on a file name on common Linux file systems, and
  // /proc takes no new folders.
  EXPECT_FALSE(platform::CreateFolderTree(temp.Dir() + std::string(300, 'n')));
  EXPECT_FALSE(platform::CreateFolderTree("/proc/tarvix-cannot-be-here/x"));
}

TEST(FileExists, FindsFilesFoldersAndWildcardMatches) {
  TempFolder temp;
  std::filesystem::create_directories(temp.Dir() + "voices");
  std::ofstream(temp.Dir() + "voices/holdon.wav") << "x";
  std::ofstream(temp.Dir() + "a[1].wav") << "x";
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {temp.Dir() + "voices/holdon.wav", true},
      {temp.Dir() + "voices", true},
      {temp.Dir() + "voices/", true},
      {temp.Dir() + "voices/missing.wav", false},
      {temp.Dir() + "voices/*.wav", true},
      {temp.Dir() + "voices/hold??.wav", true},
      {temp.Dir() + "voices/hold?.wav", false},
      {temp.Dir() + "voices/*.mp3", false},
      {temp.Dir() + "a[1].wav", true},
      {temp.Dir() + "missing/*", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FileExists(c.path), c.exists) << c.path;
}

}  // namespace
