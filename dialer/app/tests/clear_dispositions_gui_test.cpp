// Tools > Clear Calls' Disposition under Xvfb: after the user agrees, the grid's disposition
// column and the contact list forget the results, while the campaign's database keeps them, so
// reopening the campaign shows them again. No leaves everything as it was.
#include <gtest/gtest.h>

#include <wx/grid.h>

#include "app/DialerDlg.h"
#include "app/main_window_resources.h"
#include "foundation/contact_list.h"
#include "foundation/cppsqlite3.h"
#include "main_window_fixture.h"
#include "platform/dialogs.h"

namespace dialer {

using namespace ::foundation;
namespace {

std::vector<std::string> StoredResults(const std::string& database) {
  CppSQLite3DB db;
  db.open(database);
  CppSQLite3Query query = db.execQuery("select callresult from contacts order by rowid;");
  std::vector<std::string> results;
  for (; !query.eof(); query.nextRow()) results.push_back(query.getStringField(0));
  return results;
}

std::vector<std::string> ShownResults(CDialerDlg& dialog) {
  wxGrid* grid = dialog.Grid().Grid();
  const int column = dialog.Grid().Model().DispositionColumn() - 1;
  std::vector<std::string> shown;
  for (int row = 0; row < grid->GetNumberRows(); ++row) {
    shown.push_back(grid->GetCellValue(row, column).utf8_string());
  }
  return shown;
}

std::vector<std::string> ListedResults() {
  std::vector<std::string> listed;
  ContactRecord record;
  for (int i = 0; GetContactList()->GetAt(i, record); ++i) listed.push_back(record.callresult);
  return listed;
}

TEST(DialerClearDispositionsTest, ClearsTheGridAndListButKeepsTheCampaignDatabase) {
  const std::vector<std::string> stored = {"Call Succeeded", "Line is Busy (Busy Here)", ""};
  std::string database;
  const std::string campaign =
      testing::WriteCampaign("dispositions.xml",
                             {testing::Contact("Ann", "Lee", "2025550101", stored[0]),
                              testing::Contact("Ben", "Ray", "2025550102", stored[1]),
                              testing::Contact("Cid", "Oak", "2025550103", stored[2])},
                             &database);

  EXPECT_TRUE(testing::RunMainWindowWith(campaign, [&](CDialerDlg& dialog) {
    ASSERT_EQ(ShownResults(dialog), stored);
    {
      platform::ScriptedMessageBoxes boxes;
      boxes.Answer(platform::IDNO);
      dialog.SendMessage(WM_COMMAND, ID_TOOLS_CLEAR_DISPOSITIONS, 0);
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(ShownResults(dialog), stored);
      EXPECT_EQ(ListedResults(), stored);
    }
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(platform::IDYES);
    dialog.SendMessage(WM_COMMAND, ID_TOOLS_CLEAR_DISPOSITIONS, 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::vector<std::string> cleared(3, "");
    EXPECT_EQ(ShownResults(dialog), cleared);
    EXPECT_EQ(ListedResults(), cleared);
    EXPECT_EQ(StoredResults(database), stored) << "the database keeps the stored results";
    ui::testing::Spin(300);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "dialer_dispositions_cleared").empty());
  }));

  // Reopened, the campaign shows what its database kept.
  EXPECT_TRUE(testing::RunMainWindowWith(
      campaign, [&](CDialerDlg& dialog) { EXPECT_EQ(ShownResults(dialog), stored); }));
}

}  // namespace
}  // namespace dialer
