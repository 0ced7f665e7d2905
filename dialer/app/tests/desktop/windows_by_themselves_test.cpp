// Windows that show by themselves (a call's contact window, the call-backs window at its refresh)
// while a person works: the keys go where the person put them, never into a window the person did
// not bring forward; a window the person brings forward, by any of the desktop's ways, takes them
// at once; and a box the person is answering stays above the window and takes its keys.
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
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
#include "platform/folders.h"
#include "ui/testing.h"
#include "ui_test/desktop.h"
#include "ui_test/window_handling.h"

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

// The call-backs a test schedules stay in the store of the run's home, and a later test's main
// window would show them at its start; the pinned local time would stay for the tests after it.
// Both end with the test.
class WindowsByThemselves : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    if (zone) zone_ = zone;
  }
  void TearDown() override {
    std::filesystem::remove(platform::GetUserDataFolder() + "callbacks.db");
    if (zone_)
      setenv("TZ", zone_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> zone_;
};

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
TEST_F(WindowsByThemselves, KeysAfterAUsedContactWindowClosesLandInNoOtherContact) {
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
    // The person sees her window placed and painted, drags it by its title bar to the place the
    // second of two windows takes, and writes once it shows painted there.
    const unsigned long annWindow = ui_test::XWindowOf(window->GetWx());
    ASSERT_TRUE(ui_test::WaitFor([&] {
      return !popups->IsTilePending() && ui_test::ShowsPainted(annWindow);
    })) << "Ann's window was not laid out and painted";
    ASSERT_TRUE(DragToSecondTile(input, window));
    ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ShowsPainted(annWindow); }))
        << "Ann's window is not painted where it was dragged";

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

// The ways a person brings a window forward: the window manager's Alt+Tab, a task list or pager,
// a click on the title bar, and a click inside.
enum class WayIn { AltTab, TaskList, TitleBar, ClickInside };

// For the screenshots' names and the failures' traces.
std::string NameOf(WayIn way) {
  switch (way) {
    case WayIn::AltTab: return "alt_tab";
    case WayIn::TaskList: return "task_list";
    case WayIn::TitleBar: return "title_bar";
    case WayIn::ClickInside: return "click_inside";
  }
  return {};
}

// A point of the window's title bar that no other window of the program covers.
bool VisibleTitleBarPoint(CWnd* window, int& x, int& y) {
  const unsigned long own = ui_test::XWindowOf(window->GetWx());
  const ui_test::ScreenRect frame = ui_test::FrameRectOf(own);
  if (!ui_test::TitleBarPoint(own, x, y)) return false;
  // Along the bar's left half: openbox keeps the window's buttons on the right.
  return ui_test::UncoveredPointIn(own, {frame.x + 40, y, frame.CentreX() - frame.x - 40, 1}, 20, x,
                                   y);
}

// What the contact window's fields hold, one after another.
std::string FieldsOf(CDlgContactMsg& window) {
  std::string all;
  for (int id :
       {CDlgContactMsg::IDC_FIRST_NAME, CDlgContactMsg::IDC_LAST_NAME, CDlgContactMsg::IDC_NOTES})
    all += window.GetDlgItemText(id) + "|";
  return all;
}

// The contact windows of four answered calls show by themselves while the person works in the
// main window. The person brings one after another forward, each by another of the desktop's
// ways, and types a word at once: each word lands in the contact whose window the person brought
// forward, and in no other. A window shown by itself takes no keyboard until then (another
// test), but once the person has brought it forward it takes every key.
TEST_F(WindowsByThemselves, AContactWindowThePersonBringsForwardTakesTheirKeysAtOnce) {
  std::vector<ContactRecord> contacts;
  Callees callees;
  for (int i = 1; i <= 4; ++i) {
    const std::string phone = std::to_string(2400 + i);
    contacts.push_back(Contact("Caller", phone, phone));
    callees.Add(phone, 40);
  }
  WriteDialerSettings(callees.Proxy(), 4);
  const std::string campaign = WriteCampaign("ways-in.tvc", contacts);
  const std::vector<std::pair<WayIn, std::string>> ways = {{WayIn::AltTab, "Alpha"},
                                                           {WayIn::TaskList, "Bravo"},
                                                           {WayIn::TitleBar, "Charlie"},
                                                           {WayIn::ClickInside, "Delta"}};
  std::map<std::string, std::string> wordByPhone;

  const std::string database = RunDialingMainWindow(campaign, [&](CDialerDlg& dialog,
                                                                  ui_test::RealInput& input) {
    CContactPopupManager* popups = GetPopupManager();
    ASSERT_NE(popups, nullptr);
    ClickItem(input, &dialog, IDC_START_DIALING);
    std::map<CDlgContactMsg*, std::string> phoneOf;
    ASSERT_TRUE(ui_test::WaitFor(
        [&] {
          phoneOf.clear();
          for (int row = 1; row <= 4; ++row) {
            CDlgContactMsg* window = popups->FindWindow(dialog.Grid().Model().GetRowKey(row));
            if (!window || !window->IsWindowVisible() ||
                window->GetDlgItemText(CDlgContactMsg::IDC_STATUS).rfind("Call Connected", 0) != 0)
              return false;
            phoneOf[window] = contacts[row - 1].phone;
          }
          return true;
        },
        30000))
        << "the four calls were not answered";
    ASSERT_TRUE(ui_test::WaitFor([&] {
      if (popups->IsTilePending()) return false;
      for (const auto& [window, phone] : phoneOf)
        if (!ui_test::ShowsPainted(ui_test::XWindowOf(window->GetWx()))) return false;
      return true;
    })) << "the windows were not tiled and painted";
    ASSERT_TRUE(WaitActive(&dialog)) << "a contact window took the keyboard by itself";
    auto unused = [&]() -> CDlgContactMsg* {
      for (auto& [window, phone] : phoneOf)
        if (!wordByPhone.count(phone)) return window;
      return nullptr;
    };

    for (const auto& [way, word] : ways) {
      SCOPED_TRACE(NameOf(way));
      CDlgContactMsg* target = nullptr;
      switch (way) {
        case WayIn::AltTab: {
          input.Key("alt+Tab");
          ui_test::Settle(input);
          ASSERT_TRUE(ui_test::WaitFor([&] {
            for (auto& [window, phone] : phoneOf)
              if (ui_test::ActiveWindow() == ui_test::XWindowOf(window->GetWx())) target = window;
            return target != nullptr;
          })) << "Alt+Tab did not bring a contact window forward";
          break;
        }
        case WayIn::TaskList:
          target = unused();
          // The person's pick in the task list, which the check cannot see.
          ui_test::ActivationCheck::PersonActs(target->GetWx());
          ASSERT_TRUE(ui_test::AskToActivate(ui_test::XWindowOf(target->GetWx())));
          break;
        case WayIn::TitleBar: {
          // One whose title bar shows: the windows of the top row, raised by the ways before,
          // may cover those of the row below.
          int x = 0, y = 0;
          for (auto& [window, phone] : phoneOf)
            if (!target && !wordByPhone.count(phone) && VisibleTitleBarPoint(window, x, y))
              target = window;
          ASSERT_NE(target, nullptr) << "no part of an unused window's title bar shows";
          input.Click(x, y);
          ui_test::Settle(input);
          break;
        }
        case WayIn::ClickInside:
          target = unused();
          ClickItem(input, target, CDlgContactMsg::IDC_FIRST_NAME);
          break;
      }
      ASSERT_NE(target, nullptr);
      ASSERT_EQ(wordByPhone.count(phoneOf[target]), 0u) << "the window had been used already";
      ASSERT_TRUE(ui_test::WaitFor([&] {
        return ui_test::ActiveWindow() == ui_test::XWindowOf(target->GetWx());
      })) << "the window did not become the active one";
      wordByPhone[phoneOf[target]] = word;
      const std::string before = FieldsOf(*target);
      ASSERT_TRUE(input.Type(word));
      ui_test::Settle(input);
      EXPECT_TRUE(ui_test::WaitFor([&] { return FieldsOf(*target) != before; }, 3000))
          << "the window took none of the keys: " << FieldsOf(*target);
      EXPECT_NE(FieldsOf(*target).find(word), std::string::npos) << FieldsOf(*target);
      Screenshot(target->GetWx(), "brought_forward_by_" + NameOf(way));
    }

    // The person goes back to the main window (the contact windows may cover it all: picked in
    // the task list); the windows close as their calls end.
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    ASSERT_TRUE(ui_test::AskToActivate(ui_test::XWindowOf(dialog.GetWx())));
    ASSERT_TRUE(WaitActive(&dialog)) << "the main window did not become the active one";
    ASSERT_TRUE(PassEnded(dialog)) << "the pass did not end";
    EXPECT_TRUE(ui_test::WaitFor([&] { return popups->GetCount() == 0; }, 20000))
        << "the contact windows did not close";
  });

  // Each word is in the contact whose window the person brought forward, and in no other.
  const std::map<std::string, StoredContact> stored = ReadCampaign(database);
  ASSERT_EQ(stored.size(), contacts.size());
  for (const ContactRecord& c : contacts) {
    SCOPED_TRACE(c.phone);
    const StoredContact& s = stored.at(c.phone);
    const std::string all = s.fname + "|" + s.lname + "|" + s.note;
    for (const auto& [phone, word] : wordByPhone) {
      EXPECT_EQ(all.find(word) != std::string::npos, phone == c.phone) << word << " in " << all;
    }
    if (!wordByPhone.count(c.phone)) {
      EXPECT_EQ(all, c.fname + "|" + c.lname + "|");
    }
  }
  DestroySettings();
}

// A person types into another program's window while a call-back falls due and the call-backs
// window's refresh shows it: every key arrives in the other program, which keeps the keyboard.
TEST_F(WindowsByThemselves, KeysTypedIntoAnotherProgramStayThereWhileTheCallBacksWindowShows) {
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
TEST_F(WindowsByThemselves, AnOpenMessageBoxStaysAboveTheCallBacksWindowAndTakesItsKeys) {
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

// A person starts the program as a call-back falls due: the call-backs window comes up in front
// with the keyboard, above the main window (DialerProgramWindows shows it for the built program).
// So it does for a main window made after another in the same process: the first one's clicks
// and the program's turn away from it are no part of the second one's start.
TEST_F(WindowsByThemselves, ACallBackDueAtTheStartOfALaterMainWindowComesUpInFront) {
  PinLocalTimeNearMidday();
  const std::string campaign = WriteCampaign("again.tvc", {Contact("Ann", "Lee", "5550100")});
  RunMainWindow(campaign, [](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());
    ClickIntoMainWindow(input, dialog);
  });
  {
    CallbackStore store;
    store.Open(platform::GetUserDataFolder() + "callbacks.db");
    ASSERT_TRUE(store.Insert(Contact("Uma", "Soon", "5550177"), std::time(nullptr) + 120));
  }

  StartMainWindow([](CDialerDlg& dialog) {
    CDlgScheduledCallBacks* callBacks = dialog.CallBacksWindow();
    ASSERT_NE(callBacks, nullptr);
    EXPECT_TRUE(ui_test::WaitFor([&] {
      return callBacks->IsWindowVisible() &&
             ui_test::ActiveWindow() == ui_test::XWindowOf(callBacks->GetWx());
    })) << "the call-backs window is not the active one";
    EXPECT_TRUE(ui_test::StackedAbove(ui_test::XWindowOf(callBacks->GetWx()),
                                      ui_test::XWindowOf(dialog.GetWx())))
        << "the call-backs window opened behind the main window";
    ui_test::SaveScreenshot(ui_test::WorkArea(), "call_back_due_at_a_later_start_" + ScreenTag());
  });
}

}  // namespace
}  // namespace dialer::desktop_test
