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

TEST(DncFileAppendTest, ANumberAddedToAUtf16FileWithAStrayLastByteReadsBack) {
  // A UTF-16 file cut after an odd number of bytes: the reader leaves the last byte out, so the
  // new number has to start on the boundary of the last whole unit to be read back.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> before;
  };
  // The bytes are written with their length: most of them hold a zero byte.
  const std::string le = "\xFF\xFE", be = "\xFE\xFF";
  const std::vector<Case> cases = {
      {"little-endian, mark and one byte", le + '1', {}},
      {"big-endian, a number cut in its last unit", be + Utf16Bytes("1", true) + '\0', {"1"}},
      {"little-endian, after a final break", le + Utf16Bytes("1\r\n", false) + '2', {"1"}},
      {"big-endian, after a final break", be + Utf16Bytes("1\r\n", true) + '\0', {"1"}},
      // The stray byte is half a line break: no break to the reader either.
      {"little-endian, half a break", le + Utf16Bytes("1", false) + '\r', {"1"}},
      {"big-endian, a longer file",
       be + Utf16Bytes("5551234567\r\n5559876543", true) + '\0',
       {"5551234567", "5559876543"}},
  };

  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("dnc.csv");
    WriteBytes(path, c.bytes);
    AppendNumberToDncFile(path, "2025550111");

    DncNumberList list;
    ASSERT_TRUE(list.LoadFile(path));
    std::vector<std::string> entries(static_cast<size_t>(list.GetCount()));
    for (size_t i = 0; i < entries.size(); ++i) list.GetAt(static_cast<int>(i), entries[i]);
    std::vector<std::string> expected = c.before;
    expected.push_back("2025550111");
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(list.Matches("(202) 555-0111"));
  }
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
