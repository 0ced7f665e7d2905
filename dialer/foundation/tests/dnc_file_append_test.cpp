// Adding a number to the Do-Not-Call file replaces the file whole: a reader that opened it before
// keeps reading the old file to its end, the new line is there for the next reader, and the
// file's permissions and a link to it stay.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/utf16_file.h"
#include "file_test_support.h"

using namespace foundation;

namespace {

using file_test::ReadBytes;
using file_test::ScratchFolder;
using file_test::Utf16Bytes;
using file_test::WriteBytes;

TEST(DncFileAppendTest, AReaderOfTheOldFileIsNotDisturbedAndTheNextOneSeesTheNumber) {
  ScratchFolder folder;
  const std::string path = folder.File("dnc.csv");
  std::string numbers;
  for (int i = 0; i < 20000; ++i) numbers += std::to_string(5550000000LL + i) + "\r\n";
  WriteBytes(path, numbers);
  chmod(path.c_str(), 0640);

  // The list's load thread, half-way through the file.
  CUTF16File reader(path, CUTF16File::modeRead);
  std::string line;
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(reader.ReadString(line));
  AppendNumberToDncFile(path, "2025550111");
  int rest = 0;
  while (reader.ReadString(line)) ++rest;
  EXPECT_EQ(rest, 10000);
  EXPECT_EQ(line, "5550019999");

  EXPECT_EQ(ReadBytes(path), numbers + "2025550111\r\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // Nothing is left beside the file.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Dir())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(DncFileAppendTest, ALinkStaysALinkAndStartingAnewKeepsOnlyTheNewNumber) {
  ScratchFolder folder;
  std::filesystem::create_directories(folder.File("shared"));
  const std::string target = folder.File("shared/dnc.csv");
  const std::string link = folder.File("DoNotCall.csv");
  WriteBytes(target, "\xFF\xFE" + Utf16Bytes("1\r\n", false));
  std::filesystem::create_symlink(target, link);

  AppendNumberToDncFile(link, "2");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), "\xFF\xFE" + Utf16Bytes("1\r\n2\r\n", false));

  AppendNumberToDncFile(link, "3", true);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), "\xFF\xFE" + Utf16Bytes("3\r\n", false));
}

TEST(DncFileAppendTest, AFileThatCannotBeReadIsLeftAsItIs) {
  ScratchFolder folder;
  // A folder where the file should be: reading it fails, and nothing takes its place.
  std::filesystem::create_directories(folder.File("dnc.csv"));
  EXPECT_THROW(AppendNumberToDncFile(folder.File("dnc.csv"), "1"), CFileException);
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("dnc.csv")));
  EXPECT_THROW(AppendNumberToDncFile(folder.File("missing/dnc.csv"), "1"), CFileException);
}

}  // namespace
