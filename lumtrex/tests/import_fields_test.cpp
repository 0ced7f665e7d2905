// The text work of an import: identifiers, the query, the campaign's name, the error line, and
// the column dialog's lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "lumtrex/column_mapping.h"
#include "lumtrex/import_fields.h"

using namespace foundation;

namespace {

using namespace lumtrex;

// The last case is the densest: two backticks double to four, and the surrounding pair makes six.
TEST(ImportFields, IdentifiersAreQuotedWithInnerBackticksDoubled) {
  struct Case {
    const char* name;
    const char* quoted;
  };
  for (const Case& c :
       {Case{"contacts", "`contacts`"}, Case{"first name", "`first name`"}, Case{"a`b", "`a``b`"},
        Case{"x`; DROP TABLE y; --", "`x``; DROP TABLE y; --`"}, Case{"``", "``````"}}) {
    EXPECT_EQ(QuoteIdentifier(c.name), c.quoted) << c.name;
  }
}

TEST(ImportFields, QueryJoinsMappedColumnsInMapOrderAndAppendsTheExtraText) {
  // Written out of order on purpose: the map sorts by column name, so the query lists a`b, first
  // name, phone.
  const ColumnMap columns = {
      {"phone", "Phone Number"}, {"first name", "First Name"}, {"a`b", "Other"}};
  struct Case {
    const char* extra;
    const char* query;
  };
  // The three cases are the three endings: no extra text gets a bare semicolon, text that has one
  // is left alone, and text without one gets " ;" added.
  for (const Case& c : {
           Case{"", "SELECT `a``b`,`first name`,`phone` FROM `t x`;"},
           Case{"LIMIT 500;", "SELECT `a``b`,`first name`,`phone` FROM `t x` LIMIT 500;"},
           Case{"WHERE id > 3", "SELECT `a``b`,`first name`,`phone` FROM `t x` WHERE id > 3 ;"},
       }) {
    EXPECT_EQ(BuildSelectQuery(columns, "t x", c.extra), c.query) << c.extra;
  }
}

TEST(ImportFields, CampaignNameCarriesTableAndLocalTime) {
  // The name uses local time, so the zone is fixed to make the expected text the same on every
  // machine. tzset is called because localtime_r need not read TZ itself.
  setenv("TZ", "UTC", 1);
  tzset();
  const std::time_t when = 1700000000;  // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(CampaignFileName("leads", when), "Campaign-leads-2023-11-14_22-13-20.xml");
  EXPECT_EQ(CampaignFileName("odd `name` t", when),
            "Campaign-odd `name` t-2023-11-14_22-13-20.xml");
  // A table name cannot lead the file out of the campaign folder.
  EXPECT_EQ(CampaignFileName("../../etc/x", when), "Campaign-.._.._etc_x-2023-11-14_22-13-20.xml");
}

// The code and the SQL state are joined without a space, so 1049 and "42000" read as 104942000.
// The other two cases stand on either side of the limit: 259 characters are kept, 260 drop the
// message but not the code.
TEST(ImportFields, ErrorLineLeavesOutOverlongMessages) {
  EXPECT_EQ(FormatMySqlError("Unknown database 'x'", 1049, "42000"),
            "# ERR:Unknown database 'x' MySQL error code:104942000");
  EXPECT_EQ(FormatMySqlError(std::string(259, 'm'), 1, "HY000"),
            "# ERR:" + std::string(259, 'm') + " MySQL error code:1HY000");
  EXPECT_EQ(FormatMySqlError(std::string(260, 'm'), 1064, "42000"),
            "# ERR: MySQL error code:106442000");
}

TEST(ImportFields, ProgressTellsTheTotalWhenItIsKnown) {
  EXPECT_EQ(ImportProgressText(5000, 100000), "Importing... 5000 of 100000 rows");
  // A negative total means it is not known; 0 is a real total, as the next case shows.
  EXPECT_EQ(ImportProgressText(5000, -1), "Importing... 5000 rows");
  EXPECT_EQ(ImportProgressText(0, 0), "Importing... 0 of 0 rows");
}

TEST(ImportFields, PredefinedNamesFillTheirRecordTexts) {
  ContactRecord record;
  int index = 0;
  for (const PredefinedField& field : PredefinedFields()) {
    // Each field gets its own position as its value, so a table entry pointing at the wrong member
    // shows up below as a wrong number.
    EXPECT_TRUE(SetPredefinedField(record, field.name, "v" + std::to_string(index++)));
  }
  // "Mobile" is not a predefined name, so the call is refused and, as checked below, mobilephone
  // stays empty.
  EXPECT_FALSE(SetPredefinedField(record, "Mobile", "x"));
  EXPECT_EQ(index, 16);
  EXPECT_EQ(record.fname, "v0");
  EXPECT_EQ(record.phone, "v2");
  EXPECT_EQ(record.street, "v8");
  EXPECT_EQ(record.zip, "v12");
  EXPECT_EQ(record.callresult, "v14");
  EXPECT_EQ(record.others, "v15");
  // These members have no predefined name, so filling all sixteen fields must not touch them.
  EXPECT_TRUE(record.mobilephone.empty() && record.otherphone.empty() && record.callstart.empty() &&
              record.callduration.empty() && record.recfilepath.empty() && record.agent.empty());
  EXPECT_EQ(record.key, 0u);
}

TEST(ColumnMapping, EachFieldIsMappedOnceAndComesBackAtTheEndOfItsList) {
  ColumnMapping mapping({"fn", "ln", "tel"});
  ASSERT_EQ(mapping.Predefined().size(), 16u);
  EXPECT_EQ(mapping.Predefined().front(), "First Name");
  EXPECT_EQ(mapping.Predefined().back(), "Other");

  EXPECT_TRUE(mapping.Map(0, 0));  // fn = First Name
  // With "fn" gone, "tel" has moved from 2 to 1, and so has "Phone Number" in the other list.
  EXPECT_TRUE(mapping.Map(1, 1));  // tel = Phone Number (lists closed up after the first pair)
  EXPECT_EQ(mapping.TableFields(), (std::vector<std::string>{"ln"}));
  EXPECT_EQ(mapping.Predefined().size(), 14u);
  EXPECT_EQ(mapping.Predefined()[0], "Last Name");
  EXPECT_EQ(mapping.Columns(), (ColumnMap{{"fn", "First Name"}, {"tel", "Phone Number"}}));

  EXPECT_FALSE(mapping.Map(1, 0));   // no second table field left at 1
  // Two of the sixteen names are used, so 0 to 13 are the valid indexes and 14 is the first one
  // past the end.
  EXPECT_FALSE(mapping.Map(0, 14));  // past the predefined list
  // There are two pairs, at 0 and 1.
  EXPECT_FALSE(mapping.Unmap(2));

  // Undoes the "fn" pair. Both names go to the ends of their lists, not to their old places, so
  // "fn" now follows "ln".
  EXPECT_TRUE(mapping.Unmap(0));
  EXPECT_EQ(mapping.TableFields(), (std::vector<std::string>{"ln", "fn"}));
  EXPECT_EQ(mapping.Predefined().back(), "First Name");
  EXPECT_EQ(mapping.Columns(), (ColumnMap{{"tel", "Phone Number"}}));
}

}  // namespace
