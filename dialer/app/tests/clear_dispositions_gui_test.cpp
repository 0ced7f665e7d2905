// Tools > Clear Calls' Disposition under Xvfb: after the user agrees, the grid's disposition
// column and the contact list forget the results, while the campaign's database keeps them, so
// reopening the campaign shows them again. No leaves everything as it was. Start Dialing offers
// the same clearing when every contact has a result.
#include <gtest/gtest.h>

#include <wx/grid.h>

#include "dialer/app/DialerDlg.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/app/main_window_resources.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/dialer_settings.h"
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
      testing::ChooseCommand(dialog, ID_TOOLS_CLEAR_DISPOSITIONS);
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(ShownResults(dialog), stored);
      EXPECT_EQ(ListedResults(), stored);
      EXPECT_FALSE(dialog.Dialing()->DispositionsCleared());
    }
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(platform::IDYES);
    testing::ChooseCommand(dialog, ID_TOOLS_CLEAR_DISPOSITIONS);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::vector<std::string> cleared(3, "");
    EXPECT_EQ(ShownResults(dialog), cleared);
    EXPECT_EQ(ListedResults(), cleared);
    EXPECT_EQ(StoredResults(database), stored) << "the database keeps the stored results";
    EXPECT_TRUE(dialog.Dialing()->DispositionsCleared());
    ui::testing::Spin(300);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "dialer_dispositions_cleared").empty());
  }));

  // Reopened, the campaign shows what its database kept.
  EXPECT_TRUE(testing::RunMainWindowWith(
      campaign, [&](CDialerDlg& dialog) { EXPECT_EQ(ShownResults(dialog), stored); }));
}

// Start Dialing on a campaign whose contacts all have a result offers to clear them; Yes runs the
// same clearing command, which asks its own question before anything is cleared. Only a Yes to
// both clears the results and dials the first contact.
TEST(DialerClearDispositionsTest, StartAsksBothQuestionsBeforeClearing) {
  const std::vector<std::string> stored = {"Call Succeeded", "Line is Busy (Busy Here)"};
  const std::string campaign = testing::WriteCampaign(
      "dialled.xml", {testing::Contact("Ann", "Lee", "2025550101", stored[0]),
                      testing::Contact("Ben", "Ray", "2025550102", stored[1])});
  struct Case {
    const char* name;
    int confirm;  // the answer to the clearing command's own question
  };
  for (const Case& c :
       {Case{"no to the clearing", platform::IDNO}, Case{"yes to the clearing", platform::IDYES}}) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(testing::RunMainWindowWith(campaign, [&](CDialerDlg& dialog) {
      // The desktop softphone's channel: the start does not ask for a sound card, and no
      // softphone runs, so the call placed goes nowhere.
      GetSettings()->conntype = 1;
      dialog.Dialing()->SetEngineReady(true);
      platform::ScriptedMessageBoxes boxes;
      boxes.Answer(platform::IDYES);
      boxes.Answer(c.confirm);
      testing::ChooseCommand(dialog, IDC_START_DIALING);
      ASSERT_EQ(boxes.Boxes().size(), 2u);
      EXPECT_NE(boxes.Boxes()[0].request.text.find("All contacts have been dialed!"),
                std::string::npos);
      EXPECT_NE(boxes.Boxes()[1].request.text.find("Are you sure your want to clear"),
                std::string::npos);
      DialingModel& dialing = *dialog.Dialing();
      if (c.confirm == platform::IDNO) {
        EXPECT_EQ(ShownResults(dialog), stored);
        EXPECT_EQ(ListedResults(), stored);
        EXPECT_FALSE(dialing.DispositionsCleared());
        EXPECT_EQ(dialing.GetState(), DialingStopped);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_START_DIALING), "Start Dialing");
      } else {
        const std::vector<std::string> cleared(2, "");
        EXPECT_EQ(ShownResults(dialog), cleared);
        EXPECT_EQ(ListedResults(), cleared);
        EXPECT_TRUE(dialing.DispositionsCleared());
        EXPECT_EQ(dialing.GetState(), DialingAutoRunning);
        EXPECT_EQ(dialing.CurrentRowKey(), dialog.Grid().Model().GetRowKey(1));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_START_DIALING), "Stop Dialing");
        testing::ChooseCommand(dialog, IDC_START_DIALING);
        EXPECT_EQ(dialing.GetState(), DialingStopped);
      }
    }));
  }
}

}  // namespace
}  // namespace dialer
