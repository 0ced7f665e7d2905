// A person at work in another program while a campaign calls real callees on loopback: the
// contact windows the answered calls open leave the keyboard with that program, and nothing
// typed there lands in a contact.
#include <gtest/gtest.h>

#include <cstdlib>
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

  const std::string database =
      RunDialingMainWindow(campaign, [&](CDialerDlg& dialog, ui_test::RealInput& input) {
        CContactPopupManager* popups = GetPopupManager();
        ASSERT_NE(popups, nullptr);

        // The other program: a small window in the bottom right corner, above the others.
        ui_test::ChildProgram notebook;
        const unsigned long notebookWindow = StartNotebook(notebook, keysFile);
        ASSERT_NE(notebookWindow, 0u) << "the other program showed no window";

        ClickItem(input, &dialog, IDC_START_DIALING);
        Click(input, ui_test::ScreenRectOf(notebookWindow));
        ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == notebookWindow; }))
            << "the other program's window did not become the active one";

        PersonTyping typing(input, dialog, /*firstRow=*/1);
        typing.ScreenshotAt(30, "person_elsewhere");
        ASSERT_TRUE(typing.Type(typed, /*keysAtOnce=*/1, /*pauseMs=*/110));
        EXPECT_GE(typing.Opened().size(), 3u)
            << "too few contact windows opened while the person typed";

        // Every key reached the other program, which still has the keyboard.
        EXPECT_TRUE(ui_test::WaitFor([&] { return ReadFile(keysFile) == typed; }))
            << "the other program received: " << ReadFile(keysFile);
        EXPECT_EQ(ui_test::ActiveWindow(), notebookWindow);

        ASSERT_TRUE(PassEnded(dialog)) << "the pass did not end";
      });

  // No contact changed.
  ExpectStoredNotes(database, contacts, {});
  DestroySettings();
}

}  // namespace
}  // namespace dialer::desktop_test
