// Windows that show by themselves (a call's contact window, the call-backs window at its refresh)
// while a person works: the keys go where the person put them, never into a window the person did
// not click, and a box the person is answering stays above the window and takes its keys.
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "campaign_calls.h"
#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/foundation/callback_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer/windows/DlgScheduledCallBacks.h"
#include "dialer/windows/contact_window_model.h"
#include "dialer_desktop.h"
#include "ui/testing.h"
#include "ui_test/desktop.h"

namespace dialer::desktop_test {
namespace {

using namespace ::foundation;

// The call-backs window lists the day's call-backs: local time is pinned near midday, so that a
// call-back due in two minutes falls on today whenever the test runs.
void PinLocalTimeNearMidday() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // A POSIX zone names the offset west of Greenwich: "MID-5" is five hours east.
  setenv("TZ", ("MID" + std::to_string(utc.tm_hour - 12)).c_str(), 1);
  tzset();
}

// A call-back due in two minutes is scheduled, as a contact window does it (the store, then the
// main window told), and the call-backs window's refresh marks it upcoming: the first refresh
// lists the new row, the next one finds it due and shows the window.
void ScheduleDueCallBack(CDialerDlg& dialog) {
  ContactRecord record = Contact("Uma", "Soon", "5550177");
  int uid = 0;
  ASSERT_TRUE(GetCallbackStore()->Insert(record, std::time(nullptr) + 120, &uid));
  CDlgScheduledCallBacks* callBacks = dialog.CallBacksWindow();
  ASSERT_NE(callBacks, nullptr);
  dialog.PostMessage(WM_CALLBACKS_CHANGED, 0, 0);
  ASSERT_TRUE(ui_test::WaitFor([&] { return callBacks->Model().RowCount() == 1; }))
      << "the refresh did not list the call-back";
  ASSERT_FALSE(callBacks->IsWindowVisible());
  dialog.PostMessage(WM_CALLBACKS_CHANGED, 0, 0);
}

// A person drags a contact window aside, writes in its notes and pauses while its call ends and
// its contact is saved; then writes on while the other calls open windows, saves and clicks into
// the main window. The window the person writes in stays past its close timer while it holds the
// keyboard, so the keys after the pause land in that same contact and in no other: no window the
// person never clicked gets the keyboard. It closes by its timer once the person has left it.
TEST(WindowsByThemselves, KeysAfterAUsedContactWindowClosesLandInNoOtherContact) {
  std::vector<ContactRecord> contacts = {Contact("Ann", "Lee", "2301")};
  for (int i = 2; i <= 13; ++i) {
    const std::string phone = std::to_string(2300 + i);
    contacts.push_back(Contact("Caller", phone, phone));
  }
  Callees callees;
  callees.Add("2301", 10);  // Ann talks while the person writes
  for (size_t i = 1; i < contacts.size(); ++i) callees.Add(contacts[i].phone, 4);
  WriteDialerSettings(callees.Proxy(), 3);
  const std::string campaign = WriteCampaign("closing.tvc", contacts);
  const std::string before = "Db6-MORE1";
  const std::string after = "abcdefghijklmnop-SECONDPART-xyz";

  const std::string database = RunDialingMainWindow(campaign, [&](CDialerDlg& dialog,
                                                                  ui_test::RealInput& input) {
    CContactPopupManager* popups = GetPopupManager();
    ASSERT_NE(popups, nullptr);
    ClickItem(input, &dialog, IDC_START_DIALING);
    const CallKey ann = dialog.Grid().Model().GetRowKey(1);
    CDlgContactMsg* window = nullptr;
    ASSERT_TRUE(ui_test::WaitFor(
        [&] {
          window = popups->FindWindow(ann);
          return window && window->IsWindowVisible() &&
                 window->GetDlgItemText(CDlgContactMsg::IDC_STATUS).rfind("Call Connected", 0) == 0;
        },
        20000))
        << "Ann's call was not answered";
    ui::testing::Spin(700);

    // Dragged by its title bar to the place the second of two windows takes.
    ASSERT_TRUE(DragToSecondTile(input, window));
    ui::testing::Spin(300);

    // Writes, then pauses: Ann hangs up and her contact is saved; her window outlasts its close
    // timer, since the person's keyboard is still in it.
    ClickItem(input, window, CDlgContactMsg::IDC_NOTES);
    PersonTyping typing(input, dialog, /*firstRow=*/2);  // Ann's own window left out
    ASSERT_TRUE(typing.Type(before, /*keysAtOnce=*/2, /*pauseMs=*/250));
    ASSERT_TRUE(ui_test::WaitFor(
        [&] {
          return window->GetDlgItemText(CDlgContactMsg::IDC_STATUS).rfind("Call Finished", 0) == 0;
        },
        30000))
        << "Ann's call did not end";
    ui::testing::Spin(ContactWindowModel::kCloseDelayMs + 1500);
    ASSERT_TRUE(popups->HasPopup(ann))
        << "Ann's window closed while the person's keyboard was in it";

    // Writes on while the other calls open and close their windows, and saves.
    typing.ScreenshotAt(6, "keys_after_a_pause_in_a_used_window");
    ASSERT_TRUE(typing.Type(after, /*keysAtOnce=*/2, /*pauseMs=*/300));
    EXPECT_GE(typing.Opened().size(), 3u) << "too few windows opened while the person typed";
    ClickItem(input, window, CDlgContactMsg::IDC_SAVE_INFO);
    ASSERT_TRUE(PassEnded(dialog)) << "the pass did not end";

    // Leaves Ann's window once the other windows have gone: it closes by its timer.
    EXPECT_TRUE(ui_test::WaitFor(
        [&] {
          for (int row = 2; row <= static_cast<int>(contacts.size()); ++row)
            if (popups->HasPopup(dialog.Grid().Model().GetRowKey(row))) return false;
          return true;
        },
        20000))
        << "the other calls' windows did not close";
    ClickIntoMainWindow(input, dialog);
    EXPECT_TRUE(ui_test::WaitFor([&] { return !popups->HasPopup(ann); }))
        << "Ann's window did not close once the person left it";
  });

  // Ann's notes hold all that was typed into them; no other contact changed.
  ExpectStoredNotes(database, contacts, {{"2301", before + after}});
  DestroySettings();
}

// A person types into another program's window while a call-back falls due and the call-backs
// window's refresh shows it: every key arrives in the other program, which keeps the keyboard.
TEST(WindowsByThemselves, KeysTypedIntoAnotherProgramStayThereWhileTheCallBacksWindowShows) {
  PinLocalTimeNearMidday();
  const std::string campaign = WriteCampaign("refresh.tvc", {Contact("Ann", "Lee", "5550100")});
  const std::string keysFile = std::string(std::getenv("HOME")) + "/notebook-keys.txt";
  const std::string first = "Minutes-of-the-meeting:budget-agreed,";
  const std::string second = "the-new-hire-starts-on-Monday-at-nine.";

  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());
    ui_test::ChildProgram notebook;
    const unsigned long notebookWindow = StartNotebook(notebook, keysFile);
    ASSERT_NE(notebookWindow, 0u) << "the other program showed no window";
    Click(input, ui_test::ScreenRectOf(notebookWindow));
    ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == notebookWindow; }))
        << "the other program's window did not become the active one";

    PersonTyping typing(input, dialog, /*firstRow=*/1);
    ASSERT_TRUE(typing.Type(first, /*keysAtOnce=*/1, /*pauseMs=*/60));
    ScheduleDueCallBack(dialog);
    ASSERT_TRUE(typing.Type(second, /*keysAtOnce=*/1, /*pauseMs=*/60));

    CDlgScheduledCallBacks* callBacks = dialog.CallBacksWindow();
    EXPECT_TRUE(ui_test::WaitFor([&] { return callBacks->IsWindowVisible(); }))
        << "the refresh did not show the call-backs window";
    EXPECT_TRUE(ui_test::WaitFor([&] { return ReadFile(keysFile) == first + second; }))
        << "the other program received: " << ReadFile(keysFile);
    EXPECT_EQ(ui_test::ActiveWindow(), notebookWindow);
  });
}

// A message box is open (Start Dialing before the dialer has reached its SIP server) when the
// call-backs window's refresh would show the window: the box stays above it, and Enter answers
// the box. The window shows once the box is answered.
TEST(WindowsByThemselves, AnOpenMessageBoxStaysAboveTheCallBacksWindowAndTakesItsKeys) {
  PinLocalTimeNearMidday();
  const std::string campaign = WriteCampaign("boxed.tvc", {Contact("Ann", "Lee", "5550100")});
  RunMainWindow(campaign, [](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());
    ASSERT_FALSE(dialog.Dialing()->IsEngineReady());
    CDlgScheduledCallBacks* callBacks = dialog.CallBacksWindow();
    ASSERT_NE(callBacks, nullptr);
    bool boxWasActive = false, boxWasAbove = false;
    auto box = WhenShown("Tarvix Auto Dialer", [&](wxTopLevelWindow* window) {
      ScheduleDueCallBack(dialog);
      // The refresh has had its time: the call-back is marked upcoming.
      ui_test::WaitFor([&] {
        return callBacks->Model().RowCount() == 1 &&
               callBacks->Model().RowAt(0).state == CallbackState::Upcoming;
      });
      ui::testing::Spin(1500);
      ui_test::SaveScreenshot(ui_test::WorkArea(), "box_and_call_backs_refresh_" + ScreenTag());
      const unsigned long boxWindow = ui_test::XWindowOf(window);
      boxWasActive = ui_test::ActiveWindow() == boxWindow;
      boxWasAbove = !callBacks->GetWx()->IsShownOnScreen() ||
                    ui_test::StackedAbove(boxWindow, ui_test::XWindowOf(callBacks->GetWx()));
      input.Key("Return");
    });
    ClickItem(input, &dialog, IDC_START_DIALING);
    ASSERT_TRUE(ui_test::WaitFor([&] { return box->Done(); }, 20000)) << "no box came up";
    EXPECT_TRUE(boxWasActive) << "the box lost the keyboard";
    EXPECT_TRUE(boxWasAbove) << "the call-backs window came up over the box";
    EXPECT_TRUE(ui_test::WaitFor([] { return FindShownWindow("Tarvix Auto Dialer") == nullptr; }))
        << "Enter did not answer the box";
    EXPECT_TRUE(ui_test::WaitFor([&] { return callBacks->IsWindowVisible(); }))
        << "the call-backs window did not show once the box was answered";
  });
}

}  // namespace
}  // namespace dialer::desktop_test
