// "cbtrange.xml" as the dialer writes it and the callback reminder reads it.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "dialer/foundation/callback_time_range.h"
#include "settings_test_support.h"

using namespace foundation;

namespace {

using settings_test::ReadFile;
using settings_test::TempFolder;
using settings_test::WriteFile;

// GetCallbackTimeRange hands out one shared object, so it is destroyed before and after each test;
// otherwise the values and the loaded document of one test would show up in the next.
class CallbackRangeTest : public ::testing::Test {
 protected:
  void SetUp() override { DestroyCallbackTimeRange(); }
  void TearDown() override { DestroyCallbackTimeRange(); }
  std::string Path() const { return folder_.File("cbtrange.xml"); }
  // The order matters: SetFile reads the file into a document and Load takes the values from that
  // document. Each call destroys the previous object, so a reference from an earlier Start must
  // not be used afterwards.
  CallbackTimeRange& Start() {
    DestroyCallbackTimeRange();
    CallbackTimeRange* range = GetCallbackTimeRange();
    range->SetFile(Path());
    range->Load();
    return *range;
  }
  // Parses the file with pugixml directly, so what Save wrote is checked without relying on Load.
  // A missing file, a missing element and an empty text all give an empty string.
  std::string Saved(const char* key) const {
    pugi::xml_document document;
    document.load_file(Path().c_str());
    return document.child("dialer").child("conf").child_value(key);
  }
  TempFolder folder_;
};

TEST_F(CallbackRangeTest, NoFileGivesTheConstructionValuesAndWritesNothing) {
  CallbackTimeRange& range = Start();
  EXPECT_FALSE(range.enabled.load());
  EXPECT_EQ(range.GetWeekdays(), "");
  EXPECT_EQ(range.GetStartTime(), "9:00:00");
  EXPECT_EQ(range.GetEndTime(), "18:00:00");
  EXPECT_TRUE(folder_.Entries().empty());
}

// Each bad value falls back alone: "yes" is not a flag, so enabled is false, and the empty
// cbtstart becomes 9:00:00, while the usable cbweeks and cbtend are kept.
TEST_F(CallbackRangeTest, UnreadableFlagAndEmptyStartFallBack) {
  const std::string original =
      "<dialer><conf><cbentrange>yes</cbentrange><cbweeks>135</cbweeks><cbtstart></cbtstart>"
      "<cbtend>17:30:00</cbtend></conf></dialer>";
  WriteFile(Path(), original);
  CallbackTimeRange& range = Start();
  EXPECT_FALSE(range.enabled.load());
  EXPECT_EQ(range.GetWeekdays(), "135");
  EXPECT_EQ(range.GetStartTime(), "9:00:00");
  EXPECT_EQ(range.GetEndTime(), "17:30:00");
  EXPECT_EQ(ReadFile(Path()), original);  // the corrections reach the file at the next save

  range.Save();
  EXPECT_EQ(Saved("cbentrange"), "false");
  EXPECT_EQ(Saved("cbtstart"), "9:00:00");
  EXPECT_EQ(Saved("cbweeks"), "135");
}

TEST_F(CallbackRangeTest, WindowValuesReachTheReminder) {
  CallbackTimeRange& range = Start();
  range.enabled = true;
  range.weekdays = "013";  // Sunday, Monday, Wednesday
  range.start = "09:00:00";
  range.end = "18:00:00";
  range.Save();
  EXPECT_EQ(settings_test::PermissionBits(Path()), 0600u);

  // The reminder: its own object on the same file.
  CallbackTimeRange reader;
  reader.SetFile(Path());
  reader.Load();
  EXPECT_TRUE(reader.enabled.load());
  EXPECT_EQ(reader.GetWeekdays(), "013");
  EXPECT_EQ(reader.GetStartTime(), "09:00:00");
  EXPECT_EQ(reader.GetEndTime(), "18:00:00");
}

TEST_F(CallbackRangeTest, LoadReadsTheDocumentLoadedWithTheFile) {
  WriteFile(Path(),
            "<dialer><conf><cbentrange>TRUE</cbentrange><cbweeks>12345</cbweeks></conf></dialer>");
  CallbackTimeRange& range = Start();
  // The new content says false and has no cbweeks, so a second read of the file would change both
  // values checked below. The first content also shows that TRUE in capitals counts as true.
  WriteFile(Path(), "<dialer><conf><cbentrange>false</cbentrange></conf></dialer>");
  range.Load();  // the file is not read again
  EXPECT_TRUE(range.enabled.load());
  EXPECT_EQ(range.GetWeekdays(), "12345");
}

}  // namespace
