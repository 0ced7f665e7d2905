#include "dialer/foundation/utf16_file.h"

#include <gtest/gtest.h>

#include "file_test_support.h"
#include "platform/text.h"

using namespace foundation;

namespace file_test {
std::string Utf16Bytes(const std::string& utf8, bool bigEndian) {
  std::string bytes = platform::Utf8ToUtf16LeBytes(utf8);
  if (bigEndian)
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}
}  // namespace file_test

namespace {

using file_test::ReadBytes;
using file_test::ScratchFolder;
using file_test::Utf16Bytes;
using file_test::WriteBytes;

std::vector<std::string> ReadAllLines(const std::string& path) {
  CUTF16File file(path, CUTF16File::modeRead | CUTF16File::typeText);
  std::vector<std::string> lines;
  std::string line;
  while (file.ReadString(line)) lines.push_back(line);
  return lines;
}

struct MarkCase {
  const char* name;
  std::string bytes;
  CUTF16File::Encoding encoding;
  std::vector<std::string> lines;
};

TEST(Utf16FileTest, ByteOrderMarkDecidesHowLinesAreRead) {
  const std::string text = "a,b\r\nc \xC3\xA9\xE4\xB8\x9A";  // "c é业"
  const std::vector<MarkCase> cases = {
      {"utf16le",
       "\xFF\xFE" + Utf16Bytes(text, false),
       CUTF16File::Encoding::Utf16Le,
       {"a,b", "c \xC3\xA9\xE4\xB8\x9A"}},
      {"utf16be",
       "\xFE\xFF" + Utf16Bytes(text, true),
       CUTF16File::Encoding::Utf16Be,
       {"a,b", "c \xC3\xA9\xE4\xB8\x9A"}},
      {"utf8",
       "\xEF\xBB\xBF" + text,
       CUTF16File::Encoding::Utf8,
       {"a,b", "c \xC3\xA9\xE4\xB8\x9A"}},
      // No mark and well-formed UTF-8: UTF-8, as spreadsheets and scripts write it here.
      {"utf8 without mark",
       text,
       CUTF16File::Encoding::Utf8Unmarked,
       {"a,b", "c \xC3\xA9\xE4\xB8\x9A"}},
      {"ascii", "a,b\r\nc", CUTF16File::Encoding::Utf8Unmarked, {"a,b", "c"}},
      // No mark and not UTF-8: the ANSI code page (Windows-1252), so E9 is é.
      {"ansi", "a,b\r\nc \xE9", CUTF16File::Encoding::Ansi, {"a,b", "c \xC3\xA9"}},
      // One byte that is not UTF-8 makes the whole file ANSI, its UTF-8-looking lines too.
      {"ansi after utf8-looking bytes",
       "M\xC3\xBCller\r\nZo\xEB",
       CUTF16File::Encoding::Ansi,
       {"M\xC3\x83\xC2\xBCller", "Zo\xC3\xAB"}},
      {"ansi with a cut utf8 character at the end",
       "a\r\n\xE2\x82",
       CUTF16File::Encoding::Ansi,
       {"a", "\xC3\xA2\xE2\x80\x9A"}},
      {"empty", "", CUTF16File::Encoding::Ansi, {}},
      {"one byte", "x", CUTF16File::Encoding::Ansi, {"x"}},
      {"mark only", "\xFF\xFE", CUTF16File::Encoding::Utf16Le, {}},
      // A surrogate pair (U+1F600) survives decoding.
      {"surrogate pair",
       "\xFF\xFE" + Utf16Bytes("x\xF0\x9F\x98\x80y", false),
       CUTF16File::Encoding::Utf16Le,
       {"x\xF0\x9F\x98\x80y"}},
      // Units whose bytes are 0A, 0D or 1A are characters, not line ends (U+0A0D, U+041A, U+4E1A).
      {"break bytes inside units",
       "\xFF\xFE" + Utf16Bytes("\xE0\xA8\x8D\xD0\x9A\xE4\xB8\x9A", false),
       CUTF16File::Encoding::Utf16Le,
       {"\xE0\xA8\x8D\xD0\x9A\xE4\xB8\x9A"}},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder.File("mark.txt");
    WriteBytes(path, c.bytes);
    CUTF16File file(path, CUTF16File::modeRead);
    EXPECT_EQ(file.GetEncoding(), c.encoding);
    EXPECT_EQ(ReadAllLines(path), c.lines);
  }
}

TEST(Utf16FileTest, LineBreakRules) {
  // Unicode files: a break of CR or LF takes one more CR or LF with it.
  // ANSI files: lines end at LF, a CR right before it is dropped.
  struct Case {
    std::string text;
    std::vector<std::string> unicodeLines;
    std::vector<std::string> ansiLines;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
      {"a\n\nb", {"a", "b"}, {"a", "", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}, {"a", "", "b"}},
      {"a\rb", {"a", "b"}, {"a\rb"}},
      {"last line without break", {"last line without break"}, {"last line without break"}},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteBytes(folder.File("u.txt"), "\xFF\xFE" + Utf16Bytes(c.text, false));
    WriteBytes(folder.File("a.txt"), c.text);
    EXPECT_EQ(ReadAllLines(folder.File("u.txt")), c.unicodeLines);
    EXPECT_EQ(ReadAllLines(folder.File("a.txt")), c.ansiLines);
  }
}

TEST(Utf16FileTest, CharactersStraddlingBlockBoundariesDecodeWhole) {
  // The file is read in blocks of 4096 bytes: put a 3-byte UTF-8 character, a UTF-16 surrogate
  // pair and a UTF-16 unit at every offset around the boundary.
  ScratchFolder folder;
  const std::string euro = "\xE2\x82\xAC";      // U+20AC, 3 bytes in UTF-8
  const std::string grin = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16
  for (int shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE(shift);
    std::string pad(4096 - 3 - 2 + shift, 'x');  // after the 3-byte mark
    WriteBytes(folder.File("u8.txt"), "\xEF\xBB\xBF" + pad + euro + "\r\nz");
    EXPECT_EQ(ReadAllLines(folder.File("u8.txt")), (std::vector<std::string>{pad + euro, "z"}));

    std::string pad16(2046 - 2 + shift, 'y');  // units after the 2-byte mark
    std::string text = pad16 + grin + euro + "\nz";
    for (bool big : {false, true}) {
      WriteBytes(folder.File("u16.txt"), (big ? "\xFE\xFF" : "\xFF\xFE") + Utf16Bytes(text, big));
      EXPECT_EQ(ReadAllLines(folder.File("u16.txt")),
                (std::vector<std::string>{pad16 + grin + euro, "z"}));
    }
  }
}

// A file without a mark is checked whole before its first line is read: a character cut by the
// end of a block of the check is still UTF-8, and a byte that is not UTF-8 far into the file
// makes its first lines ANSI too.
TEST(Utf16FileTest, AFileWithoutAMarkIsUtf8OnlyWhenAllOfItIs) {
  ScratchFolder folder;
  const std::string euro = "\xE2\x82\xAC";
  const size_t block = 64 * 1024;
  for (size_t shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE(shift);
    const std::string pad(block - 2 + shift, 'x');
    WriteBytes(folder.File("long.csv"), "M\xC3\xBCller\n" + pad + euro + "\n");
    EXPECT_EQ(CUTF16File(folder.File("long.csv"), CUTF16File::modeRead).GetEncoding(),
              CUTF16File::Encoding::Utf8Unmarked);
    EXPECT_EQ(ReadAllLines(folder.File("long.csv")),
              (std::vector<std::string>{"M\xC3\xBCller", pad + euro}));
  }
  WriteBytes(folder.File("late.csv"), "M\xC3\xBCller\n" + std::string(3 * block, 'x') + "\xFC\n");
  const std::vector<std::string> lines = ReadAllLines(folder.File("late.csv"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "M\xC3\x83\xC2\xBCller");
  EXPECT_EQ(lines[1].substr(3 * block), "\xC3\xBC");
}

TEST(Utf16FileTest, WritesUtf16LittleEndianWithMarkOnce) {
  ScratchFolder folder;
  std::string path = folder.File("out.txt");
  {
    CUTF16File file(path, CUTF16File::modeCreate | CUTF16File::modeWrite);
    file.WriteUnicodeText("A\xC3\xA9");
    file.WriteText("\r\n", true);
  }
  EXPECT_EQ(ReadBytes(path), std::string("\xFF\xFE"
                                         "A\0\xE9\0\r\0\n\0",
                                         10));
  EXPECT_EQ(ReadAllLines(path), std::vector<std::string>{"A\xC3\xA9"});
}

TEST(Utf16FileTest, AppendLineKeepsTheFilesOwnEncoding) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"new file", "", "\xFF\xFE" + Utf16Bytes("555\r\n", false)},
      {"utf16le", "\xFF\xFE" + Utf16Bytes("1\r\n", false),
       "\xFF\xFE" + Utf16Bytes("1\r\n555\r\n", false)},
      {"utf16be", "\xFE\xFF" + Utf16Bytes("1\r\n", true),
       "\xFE\xFF" + Utf16Bytes("1\r\n555\r\n", true)},
      {"utf8",
       "\xEF\xBB\xBF"
       "1\r\n",
       "\xEF\xBB\xBF"
       "1\r\n555\r\n"},
      {"ansi", "1\r\n2\r\n", "1\r\n2\r\n555\r\n"},
      // Without a break at the end the new number would join the last one.
      {"ansi without final break", "1\r\n2", "1\r\n2\r\n555\r\n"},
      {"utf16le without final break", "\xFF\xFE" + Utf16Bytes("1", false),
       "\xFF\xFE" + Utf16Bytes("1\r\n555\r\n", false)},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder.File(std::string(c.name) + ".csv");
    if (!c.before.empty()) WriteBytes(path, c.before);
    {
      CUTF16File file(
          path, CUTF16File::modeReadWrite | CUTF16File::modeCreate | CUTF16File::modeNoTruncate);
      file.AppendLine("555");
    }
    EXPECT_EQ(ReadBytes(path), c.after);
  }
}

TEST(Utf16FileTest, AFileThatCannotBeOpenedOrReadThrows) {
  ScratchFolder folder;
  EXPECT_THROW(CUTF16File(folder.File("missing.txt"), CUTF16File::modeRead), CFileException);
  // A folder opens, but reading it fails: that is an error, not an empty file.
  EXPECT_THROW(ReadAllLines(folder.File("")), CFileException);
}

}  // namespace
