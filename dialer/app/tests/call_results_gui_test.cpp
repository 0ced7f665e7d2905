// The main window under Xvfb showing what calls ended with: the controller's call messages reach
// the window and their results appear in the grid's "Call Disposition" and "Duration" columns
// (screenshot kept).
#include <gtest/gtest.h>

#include <wx/grid.h>

#include "dialer/app/DialerDlg.h"
#include "dialer/controller/call_messages.h"
#include "dialer/controller/line_table.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"
#include "main_window_fixture.h"
#include "ui/testing.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
namespace {

TEST(DialerMainWindowCallsTest, EndedCallsShowTheirResultsInTheGrid) {
  std::vector<ContactRecord> contacts;
  for (const char* name : {"Ann", "Ben", "Cid", "Dee"}) {
    contacts.push_back(testing::Contact(name, std::string(name) + "son",
                                        "20255501" + std::to_string(static_cast<int>(name[0]))));
  }
  const std::string campaign = testing::WriteCampaign("calls.xml", contacts);

  GetSettings()->vad = false;
  GetSettings()->autorec = false;
  GetSettings()->msgimm = false;
  std::string shownDuration;
  EXPECT_TRUE(testing::RunMainWindowWith(campaign, [&](CDialerDlg& dialog) {
    ContactGridModel& model = dialog.Grid().Model();
    ASSERT_EQ(model.GetRowCount(), 5);
    // Four calls as the controller reports them: answered and finished, busy, failed, ringing.
    const CallKey finished = model.GetRowKey(1), busy = model.GetRowKey(2),
                  failed = model.GetRowKey(3), ringing = model.GetRowKey(4);
    CallId call = 9001;
    const char* reasons[] = {"OK", "Busy Here", "Not Found", ""};
    for (CallKey key : {finished, busy, failed, ringing}) {
      GetCallReasonTexts()->Set(sip::CallToken(call), reasons[call - 9001]);
      GetLineTable()->AddLine(key, call++);
      dialog.PostMessage(WM_CALL_PROGRESS, 0, key);
    }
    dialog.PostMessage(WM_CALL_CONNECTED, 0, finished);
    ui::testing::Spin(1100);  // a second of talk
    dialog.PostMessage(WM_CALL_ENDED, kCallResultFinished, finished);
    dialog.PostMessage(WM_CALL_ENDED, kCallResultBusy, busy);
    dialog.PostMessage(WM_CALL_ENDED, kCallResultFailed, failed);
    ASSERT_TRUE(ui::testing::RunUntil([&] { return GetLineTable()->GetCount() == 1; }, 5000));

    wxGrid* grid = dialog.Grid().Grid();
    auto cell = [&](int row, int column) { return grid->GetCellValue(row, column).utf8_string(); };
    const int result = model.DispositionColumn() - 1, duration = model.DurationColumn() - 1;
    EXPECT_EQ(cell(0, result), "Call Succeeded");
    shownDuration = cell(0, duration);
    EXPECT_EQ(shownDuration.size(), 8u) << shownDuration;
    EXPECT_EQ(cell(1, result), "Line is Busy (Busy Here)");
    EXPECT_EQ(cell(2, result), "Call Failed (Not Found)");
    EXPECT_EQ(cell(3, result), "Connecting...");
    ContactRecord record;
    ASSERT_TRUE(GetContactList()->FindByKey(busy, record));
    EXPECT_EQ(record.callresult, cell(1, result));
    ui::testing::Spin(300);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "dialer_call_results").empty());
    GetLineTable()->RemoveLine(ringing);
  }));

  // The answered call's contact window saved its contact when the call ended; the campaign keeps
  // the call's duration after Exit all the same, so a report or an export after a restart has it.
  CppSQLite3DB db;
  db.open(ContactStore::DatabasePathFor(campaign));
  CppSQLite3Query row =
      db.execQuery("select callresult, callduration from contacts where fname = 'Ann';");
  ASSERT_FALSE(row.eof());
  EXPECT_EQ(std::string(row.getStringField(0)), "Call Succeeded");
  EXPECT_EQ(std::string(row.getStringField(1)), shownDuration);
}

}  // namespace
}  // namespace dialer
