// A person calls a contact that holds a result from the grid's menu ("Call Phone"), and while
// the call is up, writes a note into the contact (in the grid: a double click on the Notes cell,
// the note typed, Return; or in the contact's window, then Save Info), then leaves the dialer
// with File > Exit before the call ends. The note is in the campaign at once and after the end,
// and the contact's result is the one it had or its call's own end: never the state the grid
// showed during the call, which would make the next pass skip the contact as if it had been
// reached. A real callee on loopback (kamailio and baresip), the person's clicks and keys
// through the X server on a desktop with openbox.
#include <gtest/gtest.h>

#include <wx/grid.h>

#include <string>

#include "campaign_calls.h"
#include "dialer/app/ContactPopupManager.h"
#include "dialer/controller/line_table.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer_desktop.h"
#include "ui/testing.h"

namespace dialer::desktop_test {
namespace {

using namespace ::foundation;

struct Stored {
  std::string note, result;
};

Stored ReadContact(const std::string& database, const std::string& phone) {
  CppSQLite3DB db;
  db.open(database);
  CppSQLite3Statement select =
      db.compileStatement("select note, callresult from contacts where phone = ?;");
  select.bind(1, phone);
  CppSQLite3Query row = select.execQuery();
  if (row.eof()) return {};
  return {row.getStringField(0), row.getStringField(1)};
}

// How a person writes a note into a contact while its call is up.
enum class Way { GridCell, ContactWindow };

// The person's note typed into the row's Notes cell: a double click, the note, Return.
void TypeIntoNotesCell(ui_test::RealInput& input, CDialerDlg& dialog, const std::string& note) {
  wxGrid* grid = dialog.Grid().Grid();
  ASSERT_NE(grid, nullptr);
  const ui_test::ScreenRect cell = CellRect(grid, 0, dialog.Grid().Model().NotesColumn() - 1);
  input.DoubleClick(cell.CentreX(), cell.CentreY());
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] { return grid->IsCellEditControlShown(); }))
      << "a double click did not open the cell editor";
  input.Key("ctrl+a");
  ASSERT_TRUE(input.Type(note));
  input.Key("Return");
  ui_test::Settle(input);
}

// The note typed into the contact's window, then Save Info.
void TypeIntoContactWindow(ui_test::RealInput& input, CDialerDlg& dialog, const std::string& note) {
  CContactPopupManager* popups = GetPopupManager();
  ASSERT_NE(popups, nullptr);
  CDlgContactMsg* window = popups->FindWindow(dialog.Grid().Model().GetRowKey(1));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(ui_test::WaitFor([&] { return window->IsWindowVisible(); }));
  ui::testing::Spin(700);  // the person reads the window first
  TypeInto(input, window, CDlgContactMsg::IDC_NOTES, note);
  ClickItem(input, window, CDlgContactMsg::IDC_SAVE_INFO);
}

TEST(EditDuringACall, TheNoteIsStoredAndTheResultIsNeverTheCallsPassingState) {
  const struct {
    Way way;
    const char* what;
    const char* phone;
  } cases[] = {{Way::GridCell, "the grid's Notes cell", "2601"},
               {Way::ContactWindow, "the contact window, Save Info", "2602"}};
  Callees callees;
  for (const auto& c : cases) callees.Add(c.phone, 60);  // each talks longer than its case takes
  const std::string note = "call after 5";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ContactRecord ann = Contact("Ann", "Lee", c.phone);
    ann.callresult = "Call Succeeded";  // reached before
    WriteDialerSettings(callees.Proxy(), 1, c.way == Way::ContactWindow);
    const std::string campaign =
        WriteCampaign(std::string("edit-during-call-") + c.phone + ".tvc", {ann});
    Stored duringCall;

    const std::string database = RunDialingMainWindow(campaign, [&](CDialerDlg& dialog,
                                                                    ui_test::RealInput& input) {
      wxGrid* grid = dialog.Grid().Grid();
      ASSERT_NE(grid, nullptr);
      ContactGridModel& model = dialog.Grid().Model();
      const std::string database = GetContactStore()->GetDatabasePath();

      // Right-click the row, "Call Phone"; the callee answers.
      auto callPhone = ClickMenuItemWhenShown(input, 0);
      Click(input, CellRect(grid, 0, 0), 3);
      ASSERT_TRUE(ui_test::WaitFor([&] { return callPhone->Done(); })) << "no grid menu";
      // Answered: the grid shows the call's state ("In Progress...", "Voice Activity
      // Detecting...", a verdict) in place of the earlier result.
      const CallKey key = model.GetRowKey(1);
      controller::CLineTable* lines = controller::GetLineTable();
      ASSERT_NE(lines, nullptr);
      ASSERT_TRUE(ui_test::WaitFor(
          [&] { return lines->GetStatus(lines->GetCall(key)) == controller::LineConnected; },
          20000))
          << "the call was not answered";
      const std::string shown = model.GetCellText(1, model.DispositionColumn());
      EXPECT_NE(shown, ann.callresult) << "the grid shows no state of the call";
      EXPECT_FALSE(shown.empty()) << "the grid shows no state of the call";

      if (c.way == Way::GridCell)
        TypeIntoNotesCell(input, dialog, note);
      else
        TypeIntoContactWindow(input, dialog, note);
      ASSERT_TRUE(ui_test::WaitFor([&] { return ReadContact(database, ann.phone).note == note; }))
          << "the note was not stored";
      Screenshot(dialog.GetWx(), std::string("edit_during_call_") + c.phone);
      duringCall = ReadContact(database, ann.phone);
      EXPECT_EQ(model.GetCellText(1, model.DispositionColumn()), shown)
          << "the grid no longer shows the call's state";
      ASSERT_EQ(LineCount(), 1) << "the call ended before File > Exit";
      // File > Exit follows at once, with the call still up.
    });

    EXPECT_EQ(duringCall.result, "Call Succeeded") << "stored while the call was up";
    const Stored after = ReadContact(database, ann.phone);
    EXPECT_EQ(after.note, note);
    EXPECT_EQ(after.result.rfind("Call Succeeded", 0), 0u)
        << "the earlier result or the call's own end, stored: \"" << after.result << "\"";
    DestroySettings();
  }
}

}  // namespace
}  // namespace dialer::desktop_test
