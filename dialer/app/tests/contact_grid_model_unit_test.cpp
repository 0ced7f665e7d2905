// The contact grid's columns follow "customize"/"fields"; its key look-ups stay right while rows
// come and go; keys are never handed out twice.
#include <gtest/gtest.h>

#include <set>

#include "dialer/app/call_key_allocator.h"
#include "dialer/app/contact_grid_model.h"

namespace dialer {

using namespace ::foundation;
namespace {

std::vector<std::string> Titles(const ContactGridModel& grid) {
  std::vector<std::string> titles;
  for (int c = 0; c < grid.GetColumnCount(); ++c) titles.push_back(grid.GetCellText(0, c));
  return titles;
}

ContactRecord Contact(const std::string& fname, const std::string& phone) {
  ContactRecord record;
  record.fname = fname;
  record.lname = fname + "son";
  record.phone = phone;
  record.email = fname + "@example.org";
  record.note = "note " + fname;
  record.callresult = "";
  record.callduration = "00:00:05";
  return record;
}

TEST(ContactGridModelTest, ColumnsFollowCustomizeAndFields) {
  struct Case {
    bool customize;
    std::string fields;
    std::vector<std::string> titles;
    int phoneColumn;
  };
  const std::vector<Case> cases = {
      {false,
       "00000000000001",
       {"", "First Name", "Last Name", "Phone Number", "Notes", "Call Disposition", "Duration"},
       3},
      {true,
       "11100000000000",
       {"", "First Name", "Last Name", "Phone Number", "Notes", "Call Disposition", "Duration"},
       3},
      {true, "00000000000000", {"", "Notes", "Call Disposition", "Duration"}, -1},
      {true,
       "01110000000001",
       {"", "Last Name", "Phone Number", "Email", "Other", "Notes", "Call Disposition", "Duration"},
       2},
      {true,
       "11111111111111",
       {"", "First Name", "Last Name", "Phone Number", "Email", "Company", "Job Title",
        "Street Address", "City", "State/Province", "Country/Region", "ZIP/Postal Code", "Website",
        "Fax", "Other", "Notes", "Call Disposition", "Duration"},
       3},
      {true,
       "1x1a0000000000",
       {"", "First Name", "Phone Number", "Notes", "Call Disposition", "Duration"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    ContactGridModel grid;
    grid.SetupColumns(c.customize, c.fields);
    EXPECT_EQ(Titles(grid), c.titles);
    EXPECT_EQ(grid.PhoneColumn(), c.phoneColumn);
    EXPECT_EQ(grid.GetRowCount(), 1);
    const auto& columns = grid.Columns();
    EXPECT_EQ(columns[0].width, 40);
    EXPECT_EQ(columns[grid.NotesColumn()].width, 220);
    EXPECT_EQ(columns[grid.DispositionColumn()].width, 160);
    EXPECT_EQ(columns[grid.DurationColumn()].width, 70);
  }
}

TEST(ContactGridModelTest, RowsShowTheRecordInColumnOrder) {
  ContactGridModel grid;
  grid.SetupColumns(true, "10110000000000");
  ContactRecord record = Contact("Ann", "5550101");
  record.callresult = "Busy";
  grid.SetRowCount(3);
  CallKey key = grid.SetContactRow(record, 1);
  ASSERT_NE(key, 0u);
  EXPECT_EQ(grid.GetRowKey(2), key);
  std::vector<std::string> row;
  for (int c = 0; c < grid.GetColumnCount(); ++c) row.push_back(grid.GetCellText(2, c));
  EXPECT_EQ(row, (std::vector<std::string>{"2", "Ann", "5550101", "Ann@example.org", "note Ann",
                                           "Busy", "00:00:05"}));
  // A row that does not exist yet is not written.
  EXPECT_EQ(grid.SetContactRow(record, 2), 0u);
  // The number column and the header are not editable cells.
  EXPECT_FALSE(grid.SetCellText(2, 0, "x"));
  EXPECT_FALSE(grid.SetCellText(0, 1, "x"));
}

TEST(ContactGridModelTest, KeyLookUpsStayRightAfterDeletes) {
  ContactGridModel grid;
  grid.SetupColumns(false, "");
  std::vector<CallKey> keys;
  for (int i = 0; i < 6; ++i)
    keys.push_back(
        grid.AddContactRow(Contact("n" + std::to_string(i), "55501" + std::to_string(i))));
  ASSERT_EQ(grid.GetRowCount(), 7);

  ASSERT_TRUE(grid.DeleteRow(2));  // n1
  ASSERT_TRUE(grid.DeleteRow(4));  // n4 (now at row 4 after the first delete)
  int row = 0;
  EXPECT_FALSE(grid.FindRowByKey(keys[1], row));
  EXPECT_FALSE(grid.FindRowByKey(keys[4], row));
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {2, 2}, {3, 3}, {5, 4}};
  for (auto [index, expectedRow] : expected) {
    ASSERT_TRUE(grid.FindRowByKey(keys[index], row)) << index;
    EXPECT_EQ(row, expectedRow);
    std::string text;
    ASSERT_TRUE(grid.GetTextByKey(keys[index], 1, text));
    EXPECT_EQ(text, "n" + std::to_string(index));
    EXPECT_EQ(grid.GetCellText(row, 0), std::to_string(row));  // numbers follow the rows
  }
  EXPECT_TRUE(grid.SetTextByKey(keys[5], grid.DispositionColumn(), "DNC Number"));
  EXPECT_EQ(grid.GetCellText(4, grid.DispositionColumn()), "DNC Number");
  EXPECT_FALSE(grid.SetTextByKey(keys[1], 1, "gone"));

  // Walking: the header leads to row 1; the last row answers false and itself.
  EXPECT_TRUE(grid.GetNextRowByKey(grid.GetRowKey(0), row));
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(grid.GetNextRowByKey(keys[5], row));
  EXPECT_EQ(row, 4);
  EXPECT_FALSE(grid.GetNextRowByKey(keys[4], row));
  EXPECT_FALSE(grid.DeleteRow(0));  // the header stays
}

// Loaded rows keep their texts side by side in large pieces of memory: enough rows to fill
// several pieces, a text larger than any piece, texts with a zero byte and empty texts; editing
// one cell of a loaded row (or of an empty row) changes that cell alone, and a reset row shows
// nothing of the old ones.
TEST(ContactGridModelTest, LoadedRowsKeepEveryTextThroughEditsAndLargeCampaigns) {
  ContactGridModel grid;
  grid.SetupColumns(false, "");  // first name, last name, phone, notes, disposition, duration
  const CallKey firstKey = GetCallKeyAllocator().StartAbove(0) + 1;
  GetCallKeyAllocator().StartAbove(firstKey + 20000);
  const std::string huge(5 << 20, 'h');
  auto recordOf = [&](int i) {
    ContactRecord record = Contact("first name number " + std::to_string(i), std::to_string(i));
    record.key = firstKey + static_cast<CallKey>(i);
    record.callresult = i % 4 == 0 ? "" : std::string("Busy\0line", 9);
    if (i == 7000) record.note = huge;
    return record;
  };
  const int rows = 20000;
  for (int i = 0; i < rows; ++i) grid.AppendLoadedRow(recordOf(i));
  ASSERT_EQ(grid.GetRowCount(), rows + 1);
  ASSERT_TRUE(grid.SetCellText(7001, grid.DispositionColumn(), "Answered by a person"));
  ASSERT_TRUE(grid.SetTextByKey(firstKey + 3, 1, ""));
  for (int i = 0; i < rows; ++i) {
    const ContactRecord record = recordOf(i);
    int row = 0;
    ASSERT_TRUE(grid.FindRowByKey(record.key, row));
    ASSERT_EQ(row, i + 1);
    const std::vector<std::string> expected = {
        std::to_string(i + 1), i == 3 ? "" : record.fname,
        record.lname,          record.phone,
        record.note,           i == 7000 ? "Answered by a person" : record.callresult,
        record.callduration};
    for (int c = 0; c < grid.GetColumnCount(); ++c)
      ASSERT_EQ(grid.GetCellText(row, c), expected[c]) << "row " << row << ", column " << c;
  }
  grid.SetRowCount(rows + 3);
  EXPECT_EQ(grid.GetCellText(rows + 2, 1), "");
  ASSERT_TRUE(grid.SetCellText(rows + 2, 2, "only this"));
  EXPECT_EQ(grid.GetCellText(rows + 2, 1), "");
  EXPECT_EQ(grid.GetCellText(rows + 2, 2), "only this");
  EXPECT_EQ(grid.GetCellText(rows + 2, grid.DurationColumn()), "");

  grid.ResetColumns(false, "");
  grid.AppendLoadedRow(recordOf(1));
  EXPECT_EQ(grid.GetCellText(1, 1), recordOf(1).fname);
  int row = 0;
  EXPECT_FALSE(grid.FindRowByKey(firstKey + 2, row));
}

TEST(ContactGridModelTest, KeysAreNeverHandedOutTwice) {
  ContactGridModel grid;
  grid.SetupColumns(false, "");
  std::set<CallKey> seen = {grid.GetRowKey(0)};
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) {
      CallKey key = grid.AddContactRow(Contact("a", "1"));
      EXPECT_NE(key, 0u);
      EXPECT_TRUE(seen.insert(key).second);
    }
    while (grid.GetRowCount() > 1) grid.DeleteRow(1);
    grid.ResetColumns(true, "11100000000000");
    EXPECT_TRUE(seen.insert(grid.GetRowKey(0)).second);
  }
  // Rewriting a row gives it a new key; the old key no longer finds it.
  CallKey first = grid.AddContactRow(Contact("b", "2"));
  CallKey second = grid.SetContactRow(Contact("c", "3"), 0);
  EXPECT_NE(first, second);
  int row = 0;
  EXPECT_FALSE(grid.FindRowByKey(first, row));
  EXPECT_TRUE(grid.FindRowByKey(second, row));
}

TEST(CallKeyAllocatorTest, ParsesStoredKeysAndStartsAboveThem) {
  const std::vector<std::pair<std::string, CallKey>> cases = {
      {"c1f", 0x1f}, {"cffffffff", 0xffffffffu}, {"c0", 0}, {"1f", 0}, {"c", 0},
      {"cxyz", 0},   {"c1ffffffff", 0},          {"", 0}};
  for (const auto& [text, key] : cases) EXPECT_EQ(ParseRowKey(text), key) << text;

  CallKeyAllocator allocator;
  allocator.StartAbove(0x500);
  EXPECT_EQ(allocator.Next(), 0x501u);
  allocator.StartAbove(0x10);  // never goes back
  EXPECT_EQ(allocator.Next(), 0x502u);
}

}  // namespace
}  // namespace dialer
