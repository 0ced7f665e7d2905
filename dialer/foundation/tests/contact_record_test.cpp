/*
 * Checks the contact record and the map that lists its text members through member pointers. The
 * tests fill and read records by walking ContactTextFields(), so an entry of the map is covered
 * without being named here, while agent, key, unID, cbTime and setTime are set by name because the
 * map does not reach them.
 */
#include "dialer/foundation/contact_record.h"

#include <gtest/gtest.h>

#include <set>

using namespace foundation;

namespace {

TEST(ContactRecordTest, EscapeQuotesDoublesQuotesInTheContactTextsOnly) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"O'Brien", "O''Brien"}, {"''", "''''"}, {"plain", "plain"}, {"", ""}};
  for (const auto& [in, out] : texts) {
    ContactRecord record;
    for (const auto& field : ContactTextFields()) record.*field.member = in;
    // The members outside the map get the same input, so escaping one of them by mistake would
    // turn O'Brien into O''Brien and fail below.
    record.agent = record.unID = record.cbTime = record.setTime = in;
    ContactRecord original = record;
    ContactRecord::EscapeQuotes(record);
    for (const auto& field : ContactTextFields())
      EXPECT_EQ(record.*field.member, out) << field.name;
    EXPECT_EQ(record.agent, in);
    EXPECT_EQ(record.unID, in);
    EXPECT_EQ(record.cbTime, in);
    EXPECT_EQ(record.setTime, in);
    EXPECT_EQ(original.fname, in);  // the copy it was made from is untouched
  }
}

TEST(ContactRecordTest, ClearEmptiesAllMembersAndCopiesCarryAll) {
  ContactRecord record;
  for (const auto& field : ContactTextFields()) record.*field.member = field.name;
  record.agent = "agent";
  record.key = 0x2a;
  record.unID = "c2a";
  record.cbTime = "2026-03-05 14:07:09";
  record.setTime = "2026-03-01 09:00:00";
  ContactRecord copy(record);
  EXPECT_EQ(copy, record);
  ContactRecord assigned;
  assigned = record;
  EXPECT_EQ(assigned, record);
  record.Clear();
  EXPECT_EQ(record, ContactRecord{});
  EXPECT_EQ(copy.setTime, "2026-03-01 09:00:00");
}

TEST(ContactRecordTest, FieldMapCoversEveryTextOnce) {
  auto fields = ContactTextFields();
  ASSERT_EQ(fields.size(), 21u);
  // Each entry names a member of its own: write a distinct value through each, read all back.
  ContactRecord record;
  // If two entries shared a member, the later number would win: with entries 3 and 7 on one
  // member, entry 3 would read back as "7".
  for (size_t i = 0; i < fields.size(); ++i) record.*fields[i].member = std::to_string(i);
  std::set<int> tags;
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(record.*fields[i].member, std::to_string(i)) << fields[i].name;
    // A negative tag stands for no tag, so it stays out of the set, which must come to exactly 1
    // to 19.
    if (fields[i].agentTag >= 0) tags.insert(fields[i].agentTag);
  }
  EXPECT_EQ(record.others, "20");
  EXPECT_EQ(tags,
            (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_STREQ(fields[9].oldLayoutElement, "job");
  EXPECT_STREQ(fields[15].oldLayoutElement, "notes");
  EXPECT_STREQ(fields[19].name, "recfilepath");
  EXPECT_STREQ(fields[20].name, "others");
}

}  // namespace
