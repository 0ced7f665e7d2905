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
    std::string written;         // the row as written, before UTF-16 encoding
    std::vector<Row> read = {};  // the rows read back when they are not the row itself
  };
  const std::vector<Case> cases = {
      {"plain", {"x", "y"}, "x,y\r\n"},
      {"comma and quote", {"x", "y,z", "a\"b"}, "x,\"y,z\",\"a\"\"b\"\r\n"},
      {"empty fields inside", {"", "a", "", "b"}, ",a,,b\r\n"},
      {"only quotes", {"\"\""}, "\"\"\"\"\"\"\r\n"},
      // An exported note keeps its carriage returns (its line feeds became spaces).
      {"carriage returns stay in one field",
       {"first\r second", "a\r\rb", "c"},
       "\"first\r second\",\"a\r\rb\",c\r\n"},
      {"a line feed is written as it is and ends the row",
       {"first\nsecond", "c"},
       "first\nsecond,c\r\n",
       {{"first"}, {"second", "c"}}},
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
    std::vector<Row> read = c.read.empty() ? std::vector<Row>{c.row} : c.read;
    read.push_back({"next"});
    EXPECT_EQ(ReadAllRows(path), read);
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
      {"unclosed quote runs to the end of its line", "\"a,b\r\nc", {{"a,b"}, {"c"}}},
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

// A double quote that is never closed, in a file as a spreadsheet, a script or this program
// writes it: its field takes the rest of its line, and the rows after it, quoted fields and all,
// read as they were written.
TEST(CsvFileTest, AQuoteNeverClosedTakesOnlyTheRestOfItsLine) {
  struct Stray {
    const char* name;
    std::string line;
    Row row;
  };
  const std::vector<Stray> strays = {
      {"first field", "\"Ann,Lee,555", {"Ann,Lee,555"}},
      {"middle field", "Ann,\"Lee,555", {"Ann", "Lee,555"}},
      {"last field", "Ann,Lee,\"555", {"Ann", "Lee", "555"}},
      {"after a quoted field", "\"Ann\",\"Lee \"\"J\"\",555", {"Ann", "Lee \"J\",555"}},
  };
  struct Encoding {
    const char* name;
    std::string mark;
    int utf16;  // 0 no, 1 little-endian, 2 big-endian
  };
  const std::vector<Encoding> encodings = {
      {"unmarked", "", 0},
      {"UTF-8 with mark", "\xEF\xBB\xBF", 0},
      {"UTF-16 little-endian", "\xFF\xFE", 1},
      {"UTF-16 big-endian", "\xFE\xFF", 2},
  };
  const std::vector<Row> after = {{"Ben", "Ray", "556"}, {"Cid", "Oak, J", "557"}, {"Dee"}};
  ScratchFolder folder;
  for (const Stray& stray : strays) {
    for (const Encoding& encoding : encodings) {
      for (const char* lineBreak : {"\r\n", "\n"}) {
        SCOPED_TRACE(std::string(stray.name) + ", " + encoding.name +
                     (lineBreak[0] == '\r' ? ", CR LF" : ", LF"));
        const std::string b = lineBreak;
        const std::string text =
            stray.line + b + "Ben,Ray,556" + b + "Cid,\"Oak, J\",557" + b + "Dee" + b;
        const std::string body = encoding.utf16 ? Utf16Bytes(text, encoding.utf16 == 2) : text;
        WriteBytes(folder.File("stray.csv"), encoding.mark + body);
        std::vector<Row> rows = {stray.row};
        rows.insert(rows.end(), after.begin(), after.end());
        EXPECT_EQ(ReadAllRows(folder.File("stray.csv")), rows);
      }
    }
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
