// A person at work in another program while a campaign calls real callees on loopback: the
// contact windows the answered calls open leave the keyboard with that program, and nothing
// typed there lands in a contact.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "campaign_calls.h"
#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer_desktop.h"
#include "ui/testing.h"
#include "ui_test/desktop.h"

namespace dialer::desktop_test {
namespace {

using namespace ::foundation;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The person starts dialing, turns to a small window of another program and types steadily, a
// key every 110 ms, while the calls are answered and their windows open and close.
TEST(PersonElsewhere, KeysTypedIntoAnotherProgramStayThereWhileCallsOpenContactWindows) {
  const std::vector<ContactRecord> contacts = {
      Contact("Ada", "Birch", "3001"), Contact("Bo", "Cole", "3002"),
      Contact("Cal", "Dunn", "3003"),  Contact("Dot", "Eve", "3004"),
      Contact("Eli", "Finch", "3005"), Contact("Fay", "Gold", "3006"),
      Contact("Gil", "Hart", "3007"),  Contact("Hob", "Irwin", "3008")};
  Callees callees;
  for (const ContactRecord& c : contacts) callees.Add(c.phone, 4);
  WriteDialerSettings(callees.Proxy(), 3);
  const std::string campaign = WriteCampaign("elsewhere.tvc", contacts);
  const std::string typed =
      "Minutes of the meeting: budget agreed, the new hire starts on Monday at nine.";
  const std::string keysFile = std::string(std::getenv("HOME")) + "/notebook-keys.txt";
  std::string database;

  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());
    ASSERT_TRUE(Registered(dialog)) << "the account did not register at the test proxy";
    database = GetContactStore()->GetDatabasePath();
    CContactPopupManager* popups = GetPopupManager();
    ASSERT_NE(popups, nullptr);

    // The other program: a small window in the bottom right corner, above the others.
    ui_test::ChildProgram notebook;
    ASSERT_TRUE(notebook.Start({TARVIX_KEY_RECORDER, "Notebook", keysFile,
                                std::to_string(ScreenWidth() - 340),
                                std::to_string(ScreenHeight() - 180)}));
    unsigned long notebookWindow = 0;
    ASSERT_TRUE(ui_test::WaitFor(
        [&] {
          notebookWindow = ui_test::FindTopLevel("Notebook");
          return notebookWindow != 0 && !ui_test::ScreenRectOf(notebookWindow).Empty();
        },
        ui_test::kProgramStartMs))
        << "the other program showed no window";

    ClickItem(input, &dialog, IDC_START_DIALING);
    Click(input, ui_test::ScreenRectOf(notebookWindow));
    ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == notebookWindow; }))
        << "the other program's window did not become the active one";

    std::set<CallKey> opened;
    for (size_t at = 0; at < typed.size(); ++at) {
      ASSERT_TRUE(input.Type(typed.substr(at, 1)));
      ui_test::Settle(input);
      ui::testing::Spin(110);
      for (int row = 1; row < dialog.Grid().Model().GetRowCount(); ++row) {
        const CallKey key = dialog.Grid().Model().GetRowKey(row);
        CDlgContactMsg* window = popups->FindWindow(key);
        if (window && window->IsWindowVisible()) opened.insert(key);
      }
      if (at == 30) ui_test::SaveScreenshot(ui_test::WorkArea(), "person_elsewhere_" + ScreenTag());
    }
    EXPECT_GE(opened.size(), 3u) << "too few contact windows opened while the person typed";

    // Every key reached the other program, which still has the keyboard.
    EXPECT_TRUE(ui_test::WaitFor([&] { return ReadFile(keysFile) == typed; }))
        << "the other program received: " << ReadFile(keysFile);
    EXPECT_EQ(ui_test::ActiveWindow(), notebookWindow);

    ASSERT_TRUE(ui_test::WaitFor(
        [&] { return dialog.Dialing()->Controls().startText == "Start Dialing"; }, 60000))
        << "the pass did not end";
  });

  // No contact changed.
  ASSERT_FALSE(database.empty());
  const std::map<std::string, StoredContact> stored = ReadCampaign(database);
  ASSERT_EQ(stored.size(), contacts.size());
  for (const ContactRecord& c : contacts) {
    SCOPED_TRACE(c.phone);
    const StoredContact expected{c.fname, c.lname, ""};
    EXPECT_EQ(stored.at(c.phone), expected)
        << "stored: " << stored.at(c.phone).fname << " / " << stored.at(c.phone).lname << " / "
        << stored.at(c.phone).note;
  }
  DestroySettings();
}

}  // namespace
}  // namespace dialer::desktop_test
