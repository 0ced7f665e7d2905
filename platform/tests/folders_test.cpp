#include "platform/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace {

using platform_test::ScopedEnv;
using platform_test::TempFolder;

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

class DataFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("HOME", home.Path());
    env.Unset("XDG_DATA_HOME");
    env.Unset("XDG_CONFIG_HOME");
    env.Unset("TARVIX_COMMON_DATA");
  }
  TempFolder home;
  TempFolder other;
  ScopedEnv env;
};

TEST_F(DataFolders, DefaultsUnderTheHomeFolder) {
  EXPECT_EQ(platform::GetDocumentsDataFolder(), home.Path() + "Documents/Tarvix/");
  EXPECT_EQ(platform::GetUserDataFolder(), home.Path() + ".local/share/Tarvix/");
}

TEST_F(DataFolders, FollowTheXdgVariables) {
  env.Set("XDG_DATA_HOME", other.Path() + "data");
  env.Set("XDG_CONFIG_HOME", other.Path() + "config");
  std::filesystem::create_directories(other.Path() + "config");
  std::ofstream(other.Path() + "config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\n"
      << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(platform::GetUserDataFolder(), other.Path() + "data/Tarvix/");
  EXPECT_EQ(platform::GetDocumentsDataFolder(), home.Path() + "Dokumente/Tarvix/");

  std::ofstream(other.Path() + "config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
  EXPECT_EQ(platform::GetDocumentsDataFolder(), "/srv/docs/Tarvix/");
}

TEST_F(DataFolders, RelativeXdgValuesAreIgnored) {
  env.Set("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(platform::GetUserDataFolder(), home.Path() + ".local/share/Tarvix/");
}

TEST_F(DataFolders, CommonFolderIsTheSettingOrAPerUserStandIn) {
  env.Set("TARVIX_COMMON_DATA", other.Path() + "common");
  EXPECT_EQ(platform::GetCommonDataFolder(), other.Path() + "common/");

  // A folder that cannot be created (its parent is a file) is not usable.
  std::ofstream(other.Path() + "plainfile") << "x";
  env.Set("TARVIX_COMMON_DATA", other.Path() + "plainfile/common");
  EXPECT_EQ(platform::GetCommonDataFolder(), home.Path() + ".local/share/Tarvix-common/");
}

TEST_F(DataFolders, NoneCreatesItsFolder) {
  env.Set("TARVIX_COMMON_DATA", other.Path() + "common");
  platform::GetDocumentsDataFolder();
  platform::GetUserDataFolder();
  platform::GetCommonDataFolder();
  EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
  EXPECT_TRUE(std::filesystem::is_empty(other.Path()));
}

TEST(CreateFolderTree, CreatesMissingFoldersAndRefusesExistingOnes) {
  TempFolder temp;
  const std::string deep = temp.Path() + "a/b/c/";
  EXPECT_TRUE(platform::CreateFolderTree(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_FALSE(platform::CreateFolderTree(deep));
  EXPECT_FALSE(platform::CreateFolderTree(temp.Path() + "a/b"));
  EXPECT_TRUE(platform::CreateFolderTree(temp.Path() + "a/b/d"));
}

TEST(CreateFolderTree, FailuresAnswerFalse) {
  TempFolder temp;
  std::ofstream(temp.Path() + "file") << "x";
  EXPECT_FALSE(platform::CreateFolderTree(temp.Path() + "file"));
  EXPECT_FALSE(platform::CreateFolderTree(temp.Path() + "file/below"));
  EXPECT_FALSE(platform::CreateFolderTree(""));
  EXPECT_FALSE(platform::CreateFolderTree("relative/folder"));
  EXPECT_FALSE(platform::CreateFolderTree(temp.Path() + std::string(300, 'n')));
  EXPECT_FALSE(platform::CreateFolderTree("/proc/tarvix-cannot-be-here/x"));
}

TEST(FileExists, FindsFilesFoldersAndWildcardMatches) {
  TempFolder temp;
  std::filesystem::create_directories(temp.Path() + "voices");
  std::ofstream(temp.Path() + "voices/holdon.wav") << "x";
  std::ofstream(temp.Path() + "a[1].wav") << "x";
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {temp.Path() + "voices/holdon.wav", true},
      {temp.Path() + "voices", true},
      {temp.Path() + "voices/", true},
      {temp.Path() + "voices/missing.wav", false},
      {temp.Path() + "voices/*.wav", true},
      {temp.Path() + "voices/hold??.wav", true},
      {temp.Path() + "voices/hold?.wav", false},
      {temp.Path() + "voices/*.mp3", false},
      {temp.Path() + "a[1].wav", true},
      {temp.Path() + "missing/*", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FileExists(c.path), c.exists) << c.path;
}

}  // namespace
