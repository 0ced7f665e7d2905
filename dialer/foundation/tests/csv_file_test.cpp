#include "dialer/foundation/csv_file.h"

#include <gtest/gtest.h>

#include <algorithm>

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
      {"line feeds stay in one field",
       {"first\nsecond", "a\r\n\r\nb", "\n", "c"},
       "\"first\nsecond\",\"a\r\n\r\nb\",\"\n\",c\r\n"},
      {"quotes beside line breaks",
       {"\"Hi\"\r\n\"there\"", "\r\"", "d"},
       "\"\"\"Hi\"\"\r\n\"\"there\"\"\",\"\r\"\"\",d\r\n"},
      // A comma at the end of a line adds no field: a row's empty last field is not read back
      // (the import takes a missing column for an empty one).
      {"empty last field", {"a", ""}, "a,\r\n", {{"a"}}},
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

// A file's text as it is (no mark) and with each byte-order mark.
struct Encoding {
  const char* name;
  std::string mark;
  int utf16;  // 0 no, 1 little-endian, 2 big-endian

  std::string Bytes(const std::string& text) const {
    return mark + (utf16 ? Utf16Bytes(text, utf16 == 2) : text);
  }
};
const Encoding kEncodings[] = {
    {"unmarked", "", 0},
    {"UTF-8 with mark", "\xEF\xBB\xBF", 0},
    {"UTF-16 little-endian", "\xFF\xFE", 1},
    {"UTF-16 big-endian", "\xFE\xFF", 2},
};

struct CsvText {
  std::string name;
  std::string text;
  std::vector<Row> rows;
};

// 500 contacts ended by `lineBreak`: row 2 opens a quote it never closes, row 50 holds a properly
// quoted "Smith, J" and row 100 a cell over two lines.
CsvText StrayQuoteIn500Rows(const std::string& name, const std::string& lineBreak) {
  CsvText file{name, "", {}};
  for (int i = 1; i <= 500; ++i) {
    const std::string n = std::to_string(i);
    std::string last = "Lee" + n, written = last;
    if (i == 2) written = "\"" + last;
    if (i == 50) last = written = "Smith, J";
    if (i == 100) last = "1 Elm" + lineBreak + "Apt 2";
    if (i == 50 || i == 100) written = "\"" + last + "\"";
    file.text += "Ann" + n + "," + written + ",555-" + n + lineBreak;
    file.rows.push_back({"Ann" + n, i == 2 ? last + ",555-" + n : last});
    if (i != 2) file.rows.back().push_back("555-" + n);
  }
  return file;
}

// Files as spreadsheets write them: a cell that holds line breaks or double quotes is quoted, its
// quotes doubled. Each file is read as it is and again with each byte-order mark.
TEST(CsvFileTest, ReadsFilesAsSpreadsheetsWriteThem) {
  const std::vector<CsvText> files = {
      {"CR LF rows, a line feed in a cell",
       "First,Last,Zip,Street\r\nAnna,Berg,2001,\"12 Main St\nApt 4\"\r\nBen,Ray,2002,\"1 Oak "
       "Rd\"\r\n",
       {{"First", "Last", "Zip", "Street"},
        {"Anna", "Berg", "2001", "12 Main St\nApt 4"},
        {"Ben", "Ray", "2002", "1 Oak Rd"}}},
      {"LF rows, line feeds and an empty line in a cell",
       "Anna,\"12 Main St\n\nApt 4\",x\nBen,\"\n\"\n",
       {{"Anna", "12 Main St\n\nApt 4", "x"}, {"Ben", "\n"}}},
      {"CR LF rows, a CR LF in a cell",
       "\"Line 1\r\nLine 2\",b\r\nc\r\n",
       {{"Line 1\r\nLine 2", "b"}, {"c"}}},
      {"bare CR rows, a CR in a cell",
       "First,Note\rAnn,\"call\rlater\"\rBen,x\r",
       {{"First", "Note"}, {"Ann", "call\rlater"}, {"Ben", "x"}}},
      {"doubled quotes on both sides of a line break",
       "a,\"\"\"Hi\"\"\n\"\"there\"\"\"\nb\n",
       {{"a", "\"Hi\"\n\"there\""}, {"b"}}},
      {"a cell over lines at the end of the file", "a,\"x\ny\"", {{"a", "x\ny"}}},
      {"a quote in the middle of a field is a character",
       "Ann,O\"Neil,5'11\"\r\nBen,ab\"c,d\"\r\n",
       {{"Ann", "O\"Neil", "5'11\""}, {"Ben", "ab\"c", "d\""}}},
      // Not closed properly: the first lone quote after the line break is followed by more text.
      {"a quote closed by a quote with text after it",
       "a,\"x\ny\"z,w\r\nb\r\n",
       {{"a", "x"}, {"y\"z", "w"}, {"b"}}},
      {"a quote never closed before the end of the file", "a,\"x\ny", {{"a", "x"}, {"y"}}},
      StrayQuoteIn500Rows("500 rows, a stray quote in row 2, CR LF", "\r\n"),
      StrayQuoteIn500Rows("500 rows, a stray quote in row 2, LF", "\n"),
      StrayQuoteIn500Rows("500 rows, a stray quote in row 2, bare CR", "\r"),
  };
  ScratchFolder folder;
  for (const CsvText& file : files) {
    for (const Encoding& encoding : kEncodings) {
      SCOPED_TRACE(file.name + ", " + encoding.name);
      WriteBytes(folder.File("sheet.csv"), encoding.Bytes(file.text));
      const std::vector<Row> rows = ReadAllRows(folder.File("sheet.csv"));
      EXPECT_EQ(rows.size(), file.rows.size());
      const auto differ =
          std::mismatch(rows.begin(), rows.end(), file.rows.begin(), file.rows.end());
      if (differ.first != rows.end() && differ.second != file.rows.end()) {
        EXPECT_EQ(*differ.first, *differ.second) << "row " << differ.first - rows.begin() + 1;
      }
    }
  }
}

// A double quote that is never closed, in a file as a spreadsheet, a script or this program
// writes it, with each line end: its field takes the rest of its line, and the rows after it,
// quoted fields and all (one over two lines too), read as they were written.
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
  ScratchFolder folder;
  for (const Stray& stray : strays) {
    for (const Encoding& encoding : kEncodings) {
      for (const auto& [breakName, b] : {std::pair<const char*, std::string>{"CR LF", "\r\n"},
                                         {"LF", "\n"},
                                         {"bare CR", "\r"}}) {
        SCOPED_TRACE(std::string(stray.name) + ", " + encoding.name + ", " + breakName);
        const std::string text = stray.line + b + "Ben,Ray,556" + b + "Cid,\"Oak, J\",557" + b +
                                 "Dee,\"1 Elm" + b + "Apt 2\"" + b + "Eve" + b;
        WriteBytes(folder.File("stray.csv"), encoding.Bytes(text));
        const std::vector<Row> rows = {stray.row,
                                       {"Ben", "Ray", "556"},
                                       {"Cid", "Oak, J", "557"},
                                       {"Dee", "1 Elm" + b + "Apt 2"},
                                       {"Eve"}};
        EXPECT_EQ(ReadAllRows(folder.File("stray.csv")), rows);
      }
    }
  }
}

// Without a mark: the same rows as a spreadsheet writes them here (UTF-8) and as older programs
// wrote them (the ANSI code page) read the same, a cell over two lines too.
TEST(CsvFileTest, UnmarkedFilesAreReadAsUtf8OrElseWithTheAnsiCodePage) {
  ScratchFolder folder;
  WriteBytes(folder.File("utf8.csv"),
             "Andr\xC3\xA9,M\xC3\xBCller\r\nZo\xC3\xAB,\"K\xC3\xB6ln\nM\xC3\xBCnster\"\r\n");
  WriteBytes(folder.File("ansi.csv"), "Andr\xE9,M\xFCller\r\nZo\xEB,\"K\xF6ln\nM\xFCnster\"\r\n");
  for (const char* name : {"utf8.csv", "ansi.csv"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadAllRows(folder.File(name)),
              (std::vector<Row>{{"Andr\xC3\xA9", "M\xC3\xBCller"},
                                {"Zo\xC3\xAB", "K\xC3\xB6ln\nM\xC3\xBCnster"}}));
  }
}

}  // namespace
