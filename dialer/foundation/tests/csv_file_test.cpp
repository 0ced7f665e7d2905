#include "dialer/foundation/csv_file.h"

#include <gtest/gtest.h>

#include "file_test_support.h"

using namespace foundation;

namespace {

using file_test::ReadBytes;
using file_test::ScratchFolder;
using file_test::Utf16Bytes;
using file_test::WriteBytes;

using Row = std::vector<std::string>;

std::vector<Row> ReadAllRows(const std::string& path) {
  CCSVFile file(path, false);
  std::vector<Row> rows;
  Row row = {"left over"};
  while (file.ReadRow(row)) rows.push_back(row);
  return rows;
}

TEST(CsvFileTest, RowsRoundTripThroughWriteAndRead) {
  struct Case {
    const char* name;
    Row row;
    std::string written;  // the row as written, before UTF-16 encoding
  };
  const std::vector<Case> cases = {
      {"plain", {"x", "y"}, "x,y\r\n"},
      {"comma and quote", {"x", "y,z", "a\"b"}, "x,\"y,z\",\"a\"\"b\"\r\n"},
      {"empty fields inside", {"", "a", "", "b"}, ",a,,b\r\n"},
      {"only quotes", {"\"\""}, "\"\"\"\"\"\"\r\n"},
      {"line breaks stay in one field",
       {"first\r\nsecond", "a\n\nb", "c"},
       "\"first\r\nsecond\",\"a\n\nb\",c\r\n"},
      {"non-ASCII", {"J\xC3\xBCrgen", "\xE4\xB8\x9A"}, "J\xC3\xBCrgen,\xE4\xB8\x9A\r\n"},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder.File("rows.csv");
    {
      CCSVFile out(path, true);
      out.WriteRow(c.row);
      out.WriteRow({"next"});
    }
    EXPECT_EQ(ReadBytes(path), "\xFF\xFE" + Utf16Bytes(c.written + "next\r\n", false));
    EXPECT_EQ(ReadAllRows(path), (std::vector<Row>{c.row, {"next"}}));
  }
}

TEST(CsvFileTest, ReadsLinesAsWrittenByOtherPrograms) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Row> rows;
  };
  const std::vector<Case> cases = {
      {"quoted empty field", "\"\",x\r\n", {{"", "x"}}},
      {"trailing comma adds no field", "a,b,\r\n", {{"a", "b"}}},
      {"quoted field ends the row", "a,\"b\"\r\nc\r\n", {{"a", "b"}, {"c"}}},
      {"character after closing quote is skipped", "\"a\"xb,c\r\n", {{"a", "b", "c"}}},
      {"empty line gives no fields", "a\r\n\r\nb\r\n", {{"a"}, {}, {"b"}}},
      {"unclosed quote runs to the end", "\"a,b\r\nc", {{"a,b\r\nc"}}},
      {"bare carriage return ends the row", "a,b\rc,d\r\ne\r\n", {{"a", "b"}, {"c", "d"}, {"e"}}},
      {"carriage return after a closing quote", "\"a\"\rb\r\n", {{"a"}, {"b"}}},
      {"carriage return after a comma", "a,\rb\r\n", {{"a"}, {"b"}}},
      {"carriage return inside quotes stays", "\"a\rb\",c\r\n", {{"a\rb", "c"}}},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(folder.File("in.csv"), c.text);
    EXPECT_EQ(ReadAllRows(folder.File("in.csv")), c.rows);
  }
}

// Without a mark: the same row as a spreadsheet writes it here (UTF-8) and as older programs
// wrote it (the ANSI code page) reads the same.
TEST(CsvFileTest, UnmarkedFilesAreReadAsUtf8OrElseWithTheAnsiCodePage) {
  ScratchFolder folder;
  WriteBytes(folder.File("utf8.csv"), "Andr\xC3\xA9,M\xC3\xBCller\r\n");
  WriteBytes(folder.File("ansi.csv"), "Andr\xE9,M\xFCller\r\n");
  for (const char* name : {"utf8.csv", "ansi.csv"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadAllRows(folder.File(name)),
              (std::vector<Row>{{"Andr\xC3\xA9", "M\xC3\xBCller"}}));
  }
}

}  // namespace
