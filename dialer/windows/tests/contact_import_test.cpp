// The CSV import's decisions: the header guess, the record of a data row, the duplicate check,
// the preview's rows and columns, and the column chooser's "fields".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "dialer/windows/contact_import.h"
#include "dialer/windows/display_columns.h"
#include "dialer/windows/preview_grid_model.h"
#include "test_support/temp_folder.h"

using namespace foundation;

namespace dialer {
namespace {

using Row = std::vector<std::string>;

// The preview's rows and then the rest of the file, appended as the import appends them; the
// number appended.
int AppendPreviewAndRest(const std::string& path, const CsvPreview& preview,
                         const ImportMapping& mapping, bool skipExisting, ContactList& contacts) {
  // The preview's rows go in first because the second call checks for duplicates against the same
  // list: a number already appended here is found there.
  int appended = AppendImportedRows(preview.rows, mapping, skipExisting, contacts);
  // The size of the preview is passed as the number of data rows to pass over, so reading resumes
  // behind them. With nothing more in the file, the preview was the whole of it.
  if (preview.moreInFile)
    appended += AppendImportedFileRows(path, preview.rows.size(), mapping, skipExisting, contacts);
  return appended;
}

// Each case looks up one role in the mapping guessed from its header; the result is a zero-based
// column, or -1 when no header was taken for that role.
TEST(ImportMappingTest, HeaderGuessFollowsTheKeywordOrder) {
  struct Case {
    const char* name;
    Row header;
    ImportRole role;
    int column;
  };
  // Where two headers fit a role, the later one is kept: "Phone" at 1 and "Mobile phone" at 2 give
  // 2. Two cases share the "E-mail address" header to show that it is taken as the email and
  // leaves the street at -1.
  const std::vector<Case> cases = {
      {"later phone header wins", {"Name", "Phone", "Mobile phone"}, ImportRole::Phone, 2},
      {"e-mail with a hyphen is the email", {"Phone", "E-mail address"}, ImportRole::Email, 1},
      {"e-mail address is not the street", {"Phone", "E-mail address"}, ImportRole::Street, -1},
      {"contact person is the first name", {"Contact Person", "Tel"}, ImportRole::FirstName, 0},
      {"tel is the phone", {"Contact Person", "Tel"}, ImportRole::Phone, 1},
      {"upper case is matched", {"LAST NAME", "ZIP"}, ImportRole::Zip, 1},
      {"call disposition", {"Phone", "Call Disposition"}, ImportRole::CallResult, 1},
      {"call time & date", {"Phone", "Call time & Date"}, ImportRole::CallStart, 1},
      {"audio file", {"Phone", "Audio file"}, ImportRole::RecordingFile, 1},
      {"no phone column", {"First", "Last"}, ImportRole::Phone, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GuessMapping(c.header)[c.role], c.column);
  }
}

TEST(ImportMappingTest, RowFieldsGoToTheirRolesAndTheRestToOthers) {
  ImportMapping mapping;
  mapping[ImportRole::Phone] = 1;
  mapping[ImportRole::FirstName] = 1;  // two roles on one column: the phone comes first
  mapping[ImportRole::LastName] = 0;
  mapping[ImportRole::Note] = 4;
  // Column 1 is claimed twice and goes to the phone, so the first name stays empty. Columns 2, 3
  // and 5 have no role; their values are joined in column order with " ," between them, which
  // gives "x ,y ,z".
  ContactRecord record = RecordFromRow({"Lee", "555", "x", "y", "note", "z"}, mapping);
  EXPECT_EQ(record.phone, "555");
  EXPECT_EQ(record.fname, "");
  EXPECT_EQ(record.lname, "Lee");
  EXPECT_EQ(record.note, "note");
  EXPECT_EQ(record.others, "x ,y ,z");
}

TEST(ImportMappingTest, DuplicatesAreSkippedAgainstEveryNumberAndWithinTheFile) {
  ContactList contacts;
  // One record with a different number in each of its three phone fields, so that rows A, B and C
  // each match through another field.
  ContactRecord old;
  old.phone = "111";
  old.mobilephone = "222";
  old.otherphone = "333";
  contacts.Append(old);
  const std::vector<Row> rows = {
      {"A", "111"}, {"B", "222"}, {"C", "333"}, {"D", "444"}, {"E", "444"}, {"F", ""}, {"G", ""},
  };
  ImportMapping mapping = GuessMapping({"First", "Phone"});

  ContactList skipping;
  skipping.Append(old);
  // A, B and C match the old record and E repeats the 444 that D has just added. F and G have no
  // number, and an empty number is not a duplicate of another empty one, so D, F and G remain: 3.
  EXPECT_EQ(AppendImportedRows(rows, mapping, true, skipping), 3);
  std::vector<std::string> names;
  // Index 0 is the old record, so the imported contacts start at 1.
  for (int i = 1; i < skipping.GetCount(); ++i) {
    ContactRecord r;
    skipping.GetAt(i, r);
    names.push_back(r.fname);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"D", "F", "G"}));

  // With skipping off, the same rows are all appended, repeated numbers included.
  EXPECT_EQ(AppendImportedRows(rows, mapping, false, contacts), 7);
}

TEST(ImportMappingTest, ReadsTheFileWithoutEmptyLines) {
  const test_support::TempFolder folder("contact-import");
  // The second CR LF makes an empty line, which yields no row, and the bare CR after Ann's number
  // ends her row just as CR LF does.
  const std::string path = folder.Write("contacts.csv", "First,Phone\r\n\r\nAnn,555\rBen,556\r\n");
  EXPECT_EQ(ReadCsvRows(path),
            (std::vector<Row>{{"First", "Phone"}, {"Ann", "555"}, {"Ben", "556"}}));
  std::filesystem::remove(path);
  EXPECT_TRUE(ReadCsvRows(path).empty());
}

// A file longer than the preview: the preview's rows and then the rest read from the file give
// the same contacts as the whole file at once, duplicates across the preview's end included.
TEST(ImportMappingTest, RowsPastThePreviewAreReadFromTheFileWithTheSameResult) {
  const test_support::TempFolder folder("contact-import");
  // A header and seven data rows; the empty line after Ben is not counted. With skipping on, Dee
  // repeats Ben, Eve repeats Ann and Gus repeats Fay, so four contacts remain; with it off, all
  // seven do.
  const std::string path =
      folder.Write("contacts.csv",
                   "First,Phone\r\nAnn,555\r\nBen,556\r\n\r\nCid,557\r\nDee,556\r\nEve,555\r\n"
                   "Fay,558\r\nGus,558\r\n");
  const std::vector<Row> all = ReadCsvRows(path);
  ASSERT_EQ(all.size(), 8u);
  const ImportMapping mapping = GuessMapping(all.front());
  for (bool skipExisting : {true, false}) {
    // The sizes put the preview's end at different places: 0 leaves every data row to the file
    // reading, 2 stops right before the empty line, 6 parts Gus from his duplicate Fay, 7 is
    // exactly the file and 50 is more than it holds.
    for (size_t previewRows : {size_t{0}, size_t{2}, size_t{3}, size_t{6}, size_t{7}, size_t{50}}) {
      SCOPED_TRACE(std::to_string(previewRows) + (skipExisting ? " skipping" : ""));
      const CsvPreview preview = ReadCsvPreview(path, previewRows);
      EXPECT_EQ(preview.header, all.front());
      // The slice is capped at the seven data rows, since a preview of 50 would otherwise run past
      // the end of the vector.
      EXPECT_EQ(preview.rows, std::vector<Row>(all.begin() + 1,
                                               all.begin() + 1 + std::min<size_t>(previewRows, 7)));
      // A preview of exactly seven rows must already report that nothing follows.
      EXPECT_EQ(preview.moreInFile, previewRows < 7);

      ContactList whole, streamed;
      const int expected = AppendImportedRows(std::vector<Row>(all.begin() + 1, all.end()), mapping,
                                              skipExisting, whole);
      EXPECT_EQ(AppendPreviewAndRest(path, preview, mapping, skipExisting, streamed), expected);
      // The loop below reads both lists with one index, so a difference in length has to stop the
      // test here.
      ASSERT_EQ(streamed.GetCount(), whole.GetCount());
      for (int i = 0; i < whole.GetCount(); ++i) {
        ContactRecord a, b;
        whole.GetAt(i, a);
        streamed.GetAt(i, b);
        EXPECT_EQ(b.fname, a.fname);
        EXPECT_EQ(b.phone, a.phone);
      }
    }
  }
  // A file gone before the import runs is an error the caller hears of, not an empty file.
  std::filesystem::remove(path);
  const CsvPreview gone = ReadCsvPreview(path);
  EXPECT_TRUE(gone.header.empty());
  EXPECT_NE(gone.readError.find("No such file"), std::string::npos) << gone.readError;
  ContactList none;
  std::string error;
  // The count of 0 alone would look like a file without rows; the error text, which names the
  // path, tells the two apart.
  EXPECT_EQ(AppendImportedFileRows(path, 0, mapping, true, none, &error), 0);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(none.GetCount(), 0);
}

// A spreadsheet's CSV without a byte-order mark (UTF-8) and one of an older program (the ANSI
// code page) give the same contacts.
TEST(ImportMappingTest, AccentsSurviveInUtf8AndInAnsiFiles) {
  const auto folder = std::filesystem::temp_directory_path();
  const std::string utf8 = (folder / "contact-import-utf8.csv").string();
  const std::string ansi = (folder / "contact-import-ansi.csv").string();
  // Binary mode keeps the bytes and the CR LF as written. The literal is split before "berg"
  // because a hex escape takes in every hex digit that follows, and "b" and "e" are such digits.
  std::ofstream(utf8, std::ios::binary)
      << "First,Last,Phone\r\nJos\xC3\xA9,M\xC3\xBCller,555\r\nZo\xC3\xAB,\xC3\x85"
         "berg,556\r\n";
  // The same names with one byte for each accented letter, such as E9 where the UTF-8 file has C3
  // A9.
  std::ofstream(ansi, std::ios::binary)
      << "First,Last,Phone\r\nJos\xE9,M\xFCller,555\r\nZo\xEB,\xC5"
         "berg,556\r\n";
  for (const std::string& path : {utf8, ansi}) {
    SCOPED_TRACE(path);
    // A preview of no rows still gives the header for the mapping, so both contacts come through
    // the reading of the file.
    const CsvPreview preview = ReadCsvPreview(path, 0);
    EXPECT_TRUE(preview.readError.empty());
    ContactList contacts;
    // Filled beforehand so that the check below proves that a successful import clears the text.
    std::string error = "not emptied";
    EXPECT_EQ(
        AppendImportedFileRows(path, 0, GuessMapping(preview.header), false, contacts, &error), 2);
    EXPECT_EQ(error, "");
    ContactRecord first, second;
    contacts.GetAt(0, first);
    contacts.GetAt(1, second);
    // The expected text is UTF-8 for both files: the ANSI bytes have to be converted on the way
    // in.
    EXPECT_EQ(first.fname + " " + first.lname, "Jos\xC3\xA9 M\xC3\xBCller");
    EXPECT_EQ(second.fname + " " + second.lname,
              "Zo\xC3\xAB \xC3\x85"
              "berg");
    std::filesystem::remove(path);
  }
}

// A stray double quote in the second of 500 rows (a last name typed as "Lee) costs that row its
// columns and nothing more: every row is a contact, in the preview and read on from the file.
TEST(ImportMappingTest, AStrayQuoteSpoilsOnlyItsOwnRow) {
  std::string text = "First,Last,Phone,Notes\r\n";
  for (int i = 1; i <= 500; ++i) {
    const std::string n = std::to_string(i);
    // The quote opened in row 2 is never closed, so a reader that kept looking for its end would
    // take the following rows into the same field.
    const std::string last = i == 2 ? "\"Lee" + n : "Lee" + n;
    // The number is padded to four digits, so row 2 gets 555-0002 and row 500 gets 555-0500. All
    // numbers differ, and the duplicate check drops none of them.
    text += "Ann" + n + "," + last + ",555-" + std::string(4 - n.size(), '0') + n + ",note " + n +
            "\r\n";
  }
  std::string utf16 = "\xFF\xFE";
  // A zero byte after each character makes little-endian UTF-16, which holds because the text is
  // plain ASCII.
  for (char c : text) utf16 += {c, '\0'};
  const test_support::TempFolder folder("contact-import");
  for (const auto& [name, bytes] : {std::pair{"unmarked", text}, std::pair{"UTF-16", utf16}}) {
    const std::string path = folder.Write(std::string(name) + ".csv", bytes);
    // With a preview of one row, the damaged second row is the first one read on from the file.
    for (size_t previewRows : {kPreviewDataRows, size_t{1}}) {
      SCOPED_TRACE(std::string(name) + ", preview of " + std::to_string(previewRows));
      const CsvPreview preview = ReadCsvPreview(path, previewRows);
      const ImportMapping mapping = GuessMapping(preview.header);
      ContactList contacts;
      const int appended = AppendPreviewAndRest(path, preview, mapping, true, contacts);
      EXPECT_EQ(appended, 500);
      ASSERT_EQ(contacts.GetCount(), 500);
      ContactRecord second, last;
      contacts.GetAt(1, second);
      contacts.GetAt(499, last);
      // From the stray quote to the end of the line, commas included, everything lands in the last
      // name, which leaves the phone empty.
      EXPECT_EQ(second.lname, "Lee2,555-0002,note 2");
      EXPECT_EQ(second.phone, "");
      EXPECT_EQ(last.fname + " " + last.lname + " " + last.phone + " " + last.note,
                "Ann500 Lee500 555-0500 note 500");
      size_t longest = 0;
      for (int i = 0; i < contacts.GetCount(); ++i) {
        ContactRecord r;
        contacts.GetAt(i, r);
        for (const std::string* field : {&r.fname, &r.lname, &r.phone, &r.note, &r.others})
          longest = std::max(longest, field->size());
      }
      // The damaged last name is the longest field there may be, 20 characters; a field that had
      // run on into a neighbouring row would be longer.
      EXPECT_LE(longest, std::string("Lee2,555-0002,note 2").size());
    }
  }
}

// A spreadsheet writes a cell with line breaks (an address, a note) as a quoted field with the
// breaks inside: each row is one contact with the cell whole, in the preview and read on from the
// file, whatever the rows end with.
TEST(ImportMappingTest, CellsOverSeveralLinesStayInTheirContact) {
  const test_support::TempFolder folder("contact-import");
  for (const auto& [name, rowEnd, mark] :
       {std::tuple<const char*, std::string, std::string>{"CR LF rows, UTF-8 with mark", "\r\n",
                                                          "\xEF\xBB\xBF"},
        {"CR LF rows, unmarked", "\r\n", ""},
        {"LF rows, unmarked", "\n", ""},
        {"bare CR rows, unmarked", "\r", ""}}) {
    std::string text = mark + "First name,Last name,Phone,Street address,Notes" + rowEnd;
    // Every third address has a second line. The break inside a cell is a bare LF whatever the
    // rows end with, so in the file with LF rows the quotes alone tell it from the end of a row.
    auto street = [](int i) { return std::to_string(i) + " Main St" + (i % 3 ? "" : "\nApt 4"); };
    // Every fifth note holds a comma, a line break and double quotes at once; in row 15 the
    // address has its break as well.
    auto note = [](int i) { return i % 5 ? "" : "call after 5,\n\"not\" before"; };
    for (int i = 1; i <= 300; ++i) {
      std::string quotedNote = "\"";
      // A double quote inside a quoted field is written twice, so "not" goes into the file as
      // ""not"". An empty note becomes a pair of quotes with nothing between them.
      for (char c : std::string(note(i)))
        quotedNote += c == '"' ? std::string("\"\"") : std::string(1, c);
      text += "Anna" + std::to_string(i) + ",Berg," + std::to_string(5550000 + i) + ",\"" +
              street(i) + "\"," + quotedNote + "\"" + rowEnd;
    }
    const std::string path = folder.Write("sheet.csv", text);
    // The first address with a break is in row 3, so previews of 1 and 0 rows leave every such
    // cell to the reading from the file.
    for (size_t previewRows : {kPreviewDataRows, size_t{1}, size_t{0}}) {
      SCOPED_TRACE(std::string(name) + ", preview of " + std::to_string(previewRows));
      const CsvPreview preview = ReadCsvPreview(path, previewRows);
      ASSERT_EQ(preview.header.size(), 5u);
      const ImportMapping mapping = GuessMapping(preview.header);
      ContactList contacts;
      const int appended = AppendPreviewAndRest(path, preview, mapping, true, contacts);
      EXPECT_EQ(appended, 300);
      ASSERT_EQ(contacts.GetCount(), 300);
      for (int i = 0; i < contacts.GetCount(); ++i) {
        ContactRecord r;
        contacts.GetAt(i, r);
        // Contacts count from 0 and the written rows from 1: contact 0 must read "Anna1|5550001|1
        // Main St||". The last part stays empty because all five columns have a role.
        ASSERT_EQ(r.fname + "|" + r.phone + "|" + r.street + "|" + r.note + "|" + r.others,
                  "Anna" + std::to_string(i + 1) + "|" + std::to_string(5550001 + i) + "|" +
                      street(i + 1) + "|" + note(i + 1) + "|")
            << "contact " << i + 1;
      }
    }
  }
}

TEST(PreviewGridModelTest, ColumnsRootAndDataRows) {
  PreviewGridModel grid;
  grid.InitializeGrid({"Name", "Phone", "call disposition", "DURATION"});
  ASSERT_EQ(grid.Columns().size(), 4u);
  std::vector<std::string> titles;
  std::vector<int> widths;
  for (const PreviewColumn& c : grid.Columns()) {
    titles.push_back(c.title);
    widths.push_back(c.width);
  }
  // The titles are numbered by position; the header's own texts are the cells of the root row, as
  // "Phone" at row 0 shows further down.
  EXPECT_EQ(titles, (std::vector<std::string>{"Column 0", "Column 1", "Column 2", "Column 3"}));
  // The width follows the header text in any case: "call disposition" gets 200 and "DURATION" 80,
  // while the other two have 120.
  EXPECT_EQ(widths, (std::vector<int>{120, 120, 200, 80}));
  EXPECT_EQ(grid.ShownRowCount(), 1) << "a file with a header line alone shows the root alone";

  grid.AddRow({"Ann", "555"});
  // A row without cells is not kept: after three calls the expanded grid shows the root, Ann and
  // Ben.
  grid.AddRow({});
  grid.AddRow({"Ben", "556", "x", "12 Main St\r\nApt 4\nBack door\rUpstairs"});
  EXPECT_EQ(grid.ShownRowCount(), 1) << "collapsed until expanded";
  grid.ExpandRoot();
  ASSERT_EQ(grid.ShownRowCount(), 3);
  EXPECT_EQ(grid.CellText(0, 1), "Phone");
  // Ann's row has two cells, and a column past its end reads as empty.
  EXPECT_EQ(grid.CellText(1, 3), "");
  EXPECT_EQ(grid.CellText(2, 0), "Ben");
  // A spreadsheet's cell over several lines shows on its one-line row, each break a space; the
  // row keeps the breaks.
  EXPECT_EQ(grid.CellText(2, 3), "12 Main St Apt 4 Back door Upstairs");
  // Data rows are counted without the root, so shown row 2 is data row 1.
  EXPECT_EQ(grid.DataRows()[1][3], "12 Main St\r\nApt 4\nBack door\rUpstairs");
  EXPECT_EQ(grid.RowImage(0), 1);
  EXPECT_EQ(grid.RowImage(2), 2);

  EXPECT_FALSE(grid.DeleteShownRow(0)) << "the root row is never deleted";
  // Shown row 1 is Ann, the first data row; Ben moves up into her place.
  EXPECT_TRUE(grid.DeleteShownRow(1));
  ASSERT_EQ(grid.DataRows().size(), 1u);
  EXPECT_EQ(grid.DataRows()[0][0], "Ben");
  // Only the root and Ben are left, and a row past the end is refused.
  EXPECT_FALSE(grid.DeleteShownRow(5));
}

TEST(DisplayColumnsTest, PhoneIsAlwaysShownAndSavedAsOne) {
  struct Case {
    const char* stored;
    std::string saved;  // after opening and saving unchanged
  };
  // One character per column, with the phone at index 2. A short text is filled up with zeros, so
  // "11011" becomes 14 characters. In "1x91000000000011" the x counts as 0, the 9 stands at the
  // phone's place and is saved as 1, and the two characters past the fourteenth are dropped.
  const std::vector<Case> cases = {
      {"00000000000000", "00100000000000"},
      {"11011", "11111000000000"},
      {"1x91000000000011", "10110000000000"},
      {"", "00100000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    DisplayFlags flags = ParseDisplayFields(c.stored);
    EXPECT_TRUE(flags[kPhoneFlag]);
    EXPECT_EQ(FormatDisplayFields(flags), c.saved);
  }
  // These flags did not come from parsing, so the phone's 1 here is put in by the formatting
  // itself.
  DisplayFlags cleared{};
  EXPECT_EQ(FormatDisplayFields(cleared), "00100000000000");
}

}  // namespace
}  // namespace dialer
