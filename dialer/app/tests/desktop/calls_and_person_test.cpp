// A campaign dialled over SIP to real callees on loopback (kamailio, a baresip per number that
// answers and plays a tone for as long as the number is meant to talk, then hangs up), while a
// person works the dialer's windows with the mouse and the keyboard on a desktop with openbox:
// writing notes in one contact window while the other calls are answered and their windows open,
// close and move; pausing and resuming from the dialing-control bar; and the pass that waits for
// its last, long call, with the main window still painting and Stop still working.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <wx/toplevel.h>

#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer/windows/popup_tile_layout.h"
#include "campaign_calls.h"
#include "dialer_desktop.h"
#include "ui/testing.h"

namespace dialer::desktop_test {
namespace {

using namespace ::foundation;

TEST(PersonAndCalls, NotesTypedInOneContactWindowWhileOthersOpenStayThere) {
  const std::vector<ContactRecord> contacts = {
      Contact("Ann", "Lee", "2001"),  Contact("Ben", "Ray", "2002"), Contact("Cy", "Orr", "2003"),
      Contact("Di", "Poe", "2004"),   Contact("Ed", "Fox", "2005"),  Contact("Flo", "Hale", "2006"),
      Contact("Gus", "Ives", "2007"), Contact("Hal", "Jory", "2008")};
  Callees callees;
  callees.Add("2001", 60);  // Ann talks while the person writes
  for (const ContactRecord& c : contacts) {
    if (c.phone != "2001") callees.Add(c.phone, 3);
  }
  WriteDialerSettings(callees.Proxy(), 3);
  const std::string campaign = WriteCampaign("typing.tvc", contacts);
  const std::string sentence = "Spoke with Rene, call again Tuesday after lunch.";

  const std::string database = RunDialingMainWindow(campaign, [&](CDialerDlg& dialog,
                                                                  ui_test::RealInput& input) {
    ClickItem(input, &dialog, IDC_START_DIALING);

    const CallKey ann = dialog.Grid().Model().GetRowKey(1);
    CContactPopupManager* popups = GetPopupManager();
    ASSERT_NE(popups, nullptr);
    CDlgContactMsg* window = nullptr;
    ASSERT_TRUE(ui_test::WaitFor(
        [&] {
          window = popups->FindWindow(ann);
          return window && window->IsWindowVisible() &&
                 window->GetDlgItemText(CDlgContactMsg::IDC_STATUS).rfind("Call Connected", 0) == 0;
        },
        20000))
        << "Ann's call was not answered";

    // The person reads the window, clicks into Ann's notes and writes, a few keys at a time,
    // while the other numbers are dialled and answered: their windows open, close three seconds
    // after their calls, and the rest are laid out again. (A window that has just opened takes no
    // click: the person's reading time is longer than that moment.)
    ui::testing::Spin(700);
    ClickItem(input, window, CDlgContactMsg::IDC_NOTES);
    PersonTyping typing(input, dialog, /*firstRow=*/2);  // Ann's own window left out
    typing.ScreenshotAt(20, "person_typing");
    ASSERT_TRUE(typing.Type(sentence, /*keysAtOnce=*/2, /*pauseMs=*/350));
    EXPECT_GE(typing.Opened().size(), 3u) << "too few windows opened while the person typed";
    EXPECT_EQ(window->GetDlgItemText(CDlgContactMsg::IDC_NOTES), sentence);

    // Saved, and Ann's call ended by the person: the pass ends once the others have.
    ClickItem(input, window, CDlgContactMsg::IDC_SAVE_INFO);
    ClickItem(input, window, CDlgContactMsg::IDC_END_CALL);
    ASSERT_TRUE(PassEnded(dialog)) << "the pass did not end";
  });

  // Every character went into Ann's notes; no other contact changed.
  ExpectStoredNotes(database, contacts, {{"2001", sentence}});
  DestroySettings();
}

// A person opens a contact from the grid and drags its window aside, to where the next contact
// window would go; starts dialing and, a moment later, clicks into the window's notes and writes
// while the calls open their windows. The window stays where the person put it, the others are
// laid out around it, and every key lands in its notes.
TEST(PersonAndCalls, AContactWindowThePersonMovedKeepsItsPlaceAndTheTyping) {
  ContactRecord kit = Contact("Kit", "Vale", "2201");
  kit.callresult = "Sale";  // already called: the pass leaves it out
  std::vector<ContactRecord> contacts = {kit};
  for (const char* phone : {"2202", "2203", "2204", "2205", "2206", "2207"}) {
    contacts.push_back(Contact("Caller", phone, phone));
  }
  Callees callees;
  for (size_t i = 1; i < contacts.size(); ++i) callees.Add(contacts[i].phone, 4);
  WriteDialerSettings(callees.Proxy(), 3);
  const std::string campaign = WriteCampaign("moved.tvc", contacts);
  const std::string sentence = "Wants the blue model, delivery next week.";

  const std::string database =
      RunDialingMainWindow(campaign, [&](CDialerDlg& dialog, ui_test::RealInput& input) {
        CContactPopupManager* popups = GetPopupManager();
        ASSERT_NE(popups, nullptr);
        ContactGridModel& grid = dialog.Grid().Model();

        auto viewEdit = ClickMenuItemWhenShown(input, 1);
        dialog.SendMessage(WM_GRID_RCLICK, 1, 1);
        ASSERT_TRUE(viewEdit->Done());
        CDlgContactMsg* window = popups->FindWindow(grid.GetRowKey(1));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitActive(window));

        // Dragged by its title bar to the place the second of two windows takes.
        const std::optional<TileRect> aside = DragToSecondTile(input, window);
        ASSERT_TRUE(aside);
        ASSERT_TRUE(ui_test::WaitFor([&] {
          const wxPoint at = window->GetWx()->GetPosition();
          return std::abs(at.x - aside->left) < 40 && std::abs(at.y - aside->top) < 40;
        })) << "the window was not dragged aside";
        ui::testing::Spin(300);
        const ui_test::ScreenRect placed = ui_test::FrameRectOf(window->GetWx());
        const ui_test::ScreenRect notes =
            ui_test::ScreenRectOfItem(window, CDlgContactMsg::IDC_NOTES);

        // Start Dialing; a moment later the person clicks into the notes, where the window was put,
        // and writes, a few keys at a time, while the calls open their windows.
        ClickItem(input, &dialog, IDC_START_DIALING);
        ui::testing::Spin(1000);
        Click(input, notes);
        PersonTyping typing(input, dialog, /*firstRow=*/2);  // Kit's own window left out
        typing.ScreenshotAt(10, "person_moved_window");
        ASSERT_TRUE(typing.Type(sentence, /*keysAtOnce=*/2, /*pauseMs=*/300));
        EXPECT_GE(typing.Opened().size(), 2u) << "too few windows opened while the person typed";
        EXPECT_EQ(window->GetDlgItemText(CDlgContactMsg::IDC_NOTES), sentence);
        const ui_test::ScreenRect now = ui_test::FrameRectOf(window->GetWx());
        EXPECT_TRUE(now.x == placed.x && now.y == placed.y)
            << "the window moved from " << ui_test::ToString(placed) << " to "
            << ui_test::ToString(now);

        ClickItem(input, window, CDlgContactMsg::IDC_SAVE_INFO);
        ASSERT_TRUE(PassEnded(dialog)) << "the pass did not end";
      });

  // The notes went into Kit's contact only.
  ExpectStoredNotes(database, contacts, {{"2201", sentence}});
  DestroySettings();
}

TEST(PersonAndCalls, BarPauseResumesAndStopEndsTheLongLastCall) {
  Callees callees;
  callees.Add("2101", 4);
  callees.Add("2102", 120);  // the long last call
  WriteDialerSettings(callees.Proxy(), 2);
  const std::string campaign = WriteCampaign(
      "last-call.tvc", {Contact("Ivy", "Kent", "2101"), Contact("Jo", "Lund", "2102")});

  RunDialingMainWindow(campaign, [&](CDialerDlg& dialog, ui_test::RealInput& input) {
    DialingModel& dialing = *dialog.Dialing();
    CDlgDialingControl& bar = dialog.Bar();
    ClickItem(input, &dialog, IDC_START_DIALING);
    ASSERT_TRUE(ui_test::WaitFor([&] { return bar.IsWindowVisible() && LineCount() == 2; }, 20000))
        << "both numbers were not dialled";

    // The bar's Pause: both buttons read "Resume Dialing", and the bar's next press resumes.
    ASSERT_TRUE(ui_test::WaitFor([&] { return !ui_test::ScreenRectOf(&bar).Empty(); }));
    ClickItem(input, &bar, IDC_BAR_PAUSE);
    ui::testing::Spin(300);
    EXPECT_EQ(dialing.GetState(), DialingPaused);
    EXPECT_EQ(bar.GetDlgItemText(IDC_BAR_PAUSE), "Resume Dialing");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_PAUSE_DIALING), "Resume Dialing");
    Screenshot(bar.GetWx(), "bar_paused");
    ClickItem(input, &bar, IDC_BAR_PAUSE);
    ui::testing::Spin(300);
    EXPECT_EQ(dialing.GetState(), DialingAutoRunning);
    EXPECT_EQ(bar.GetDlgItemText(IDC_BAR_PAUSE), "Pause Dialing");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_PAUSE_DIALING), "Pause Dialing");

    // The short call ends and no number is left: the pass waits for the long call, with the
    // button still reading "Stop Dialing".
    const bool waiting = ui_test::WaitFor(
        [&] {
          return dialing.GetState() == DialingStopped &&
                 dialing.Controls().startText == "Stop Dialing" && LineCount() == 1;
        },
        30000);
    if (!waiting) ui_test::SaveScreenshot(ui_test::WorkArea(), "last_call_not_waiting");
    ASSERT_TRUE(waiting) << "the window did not come back while the last call went on: state "
                         << dialing.GetState() << ", start button " << dialing.Controls().startText
                         << ", lines " << LineCount();

    // Meanwhile the main window is painted (its Start button shows more than one colour) and
    // takes the person's click, on the button's left end, which the remaining contact window
    // leaves free once the short call's window has closed.
    const CallKey shortCall = dialog.Grid().Model().GetRowKey(1);
    ASSERT_TRUE(ui_test::WaitFor([&] { return !GetPopupManager()->HasPopup(shortCall); }));
    const ui_test::ScreenRect button = ui_test::ScreenRectOfItem(&dialog, IDC_START_DIALING);
    const ui_test::ScreenRect start{button.x, button.y, button.width / 4, button.height};
    ASSERT_FALSE(start.Empty());
    ui::testing::Spin(300);
    const ui_test::ScreenPixels stopCaption = ui_test::ReadScreen(start);
    EXPECT_GT(stopCaption.CountColours(), 2u) << "the main window is not painted";
    Screenshot(dialog.GetWx(), "main_window_waiting_for_last_call");
    EXPECT_EQ(LineCount(), 1) << "the long call ended before the person could press Stop";

    // Stop, pressed by the person, hangs the long call up and ends the pass.
    Click(input, start);
    EXPECT_TRUE(ui_test::WaitFor(
        [&] {
          return LineCount() == 0 && dialing.Controls().startText == "Start Dialing" &&
                 !bar.IsWindowVisible();
        },
        20000))
        << "Stop did not end the last call: lines " << LineCount() << ", start button "
        << dialing.Controls().startText << ", bar shown " << bar.IsWindowVisible();
    EXPECT_TRUE(ui_test::WaitFor([&] { return ui_test::ReadScreen(start).rgb != stopCaption.rgb; }))
        << "the button did not show its new caption";
  });
  DestroySettings();
}

// Three contact windows a person opened from the grid; the person's pointer heads for the middle
// one's first name while the last one's call is over and it goes. The windows on the screen keep
// their places while the pointer moves, so the click lands in the field it was aimed at, not in
// the neighbour that the middle window would have uncovered, and the typing goes there; once the
// hands have rested, the window the person works in stays and the other is laid out beside it.
TEST(PersonAndCalls, ContactWindowsKeepTheirPlacesWhileThePointerHeadsForOne) {
  const std::string campaign = WriteCampaign(
      "layout.tvc", {Contact("Kim", "Moss", "5550200"), Contact("Lou", "Nash", "5550201"),
                     Contact("Max", "Odom", "5550202")});
  RunMainWindow(campaign, [](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());
    CContactPopupManager* popups = GetPopupManager();
    ASSERT_NE(popups, nullptr);
    ContactGridModel& grid = dialog.Grid().Model();
    std::vector<CDlgContactMsg*> opened;
    for (int row = 1; row <= 3; ++row) {
      auto viewEdit = ClickMenuItemWhenShown(input, 1);
      dialog.SendMessage(WM_GRID_RCLICK, static_cast<WPARAM>(row), 1);
      ASSERT_TRUE(viewEdit->Done());
      opened.push_back(popups->FindWindow(grid.GetRowKey(row)));
      ASSERT_NE(opened.back(), nullptr);
    }
    // Laid out from left to right once the person's hands rest.
    ui_test::ScreenRect left, middle, right;
    ASSERT_TRUE(ui_test::WaitFor(
        [&] {
          left = ui_test::FrameRectOf(opened[0]->GetWx());
          middle = ui_test::FrameRectOf(opened[1]->GetWx());
          right = ui_test::FrameRectOf(opened[2]->GetWx());
          return !left.Empty() && left.x < middle.x && middle.x < right.x;
        },
        15000))
        << "the three windows were not laid out";
    ui::testing::Spin(500);
    middle = ui_test::FrameRectOf(opened[1]->GetWx());
    const ui_test::ScreenRect name =
        ui_test::ScreenRectOfItem(opened[1], CDlgContactMsg::IDC_FIRST_NAME);
    ASSERT_FALSE(name.Empty());
    ui_test::SaveScreenshot(ui_test::WorkArea(), "contact_windows_three_" + ScreenTag());

    // The pointer sets off from the right window towards the middle one's first name; the right
    // window's call ends on the way and its window goes.
    const int fromX = right.Right() - 40, toX = name.CentreX(), y = name.CentreY();
    constexpr int kSteps = 12;
    for (int step = 0; step <= kSteps; ++step) {
      input.MoveTo(fromX + (toX - fromX) * step / kSteps, y);
      ui_test::Settle(input);
      if (step == kSteps / 3) static_cast<ContactWindows*>(popups)->Remove(grid.GetRowKey(3));
      ui::testing::Spin(80);
      EXPECT_EQ(ui_test::FrameRectOf(opened[1]->GetWx()).x, middle.x)
          << "the window moved under the pointer at step " << step;
    }
    ui_test::SaveScreenshot(ui_test::WorkArea(), "contact_windows_pointer_at_work_" + ScreenTag());
    input.Click(toX, y);
    input.Key("End");
    input.Type("ok");
    ui_test::Settle(input);
    EXPECT_EQ(opened[1]->GetDlgItemText(CDlgContactMsg::IDC_FIRST_NAME), "Louok");
    EXPECT_EQ(opened[0]->GetDlgItemText(CDlgContactMsg::IDC_FIRST_NAME), "Kim");
    EXPECT_EQ(opened[0]->GetDlgItemText(CDlgContactMsg::IDC_LAST_NAME), "Moss");

    // At rest, the window the person typed into keeps its place, and the other is laid out
    // beside it.
    EXPECT_TRUE(ui_test::WaitFor([&] { return !popups->IsTilePending(); }, 15000))
        << "the windows were not laid out again once the hands rested";
    ui::testing::Spin(300);
    EXPECT_EQ(ui_test::FrameRectOf(opened[1]->GetWx()).x, middle.x);
    EXPECT_LT(ui_test::FrameRectOf(opened[0]->GetWx()).x, middle.x);
    ui_test::SaveScreenshot(ui_test::WorkArea(), "contact_windows_laid_out_again_" + ScreenTag());
    // Closed by the test, as by the person's close boxes.
    for (int i = 0; i < 2; ++i) {
      ui_test::ActivationCheck::PersonActs(opened[i]->GetWx());
      opened[i]->SendMessage(WM_CLOSE);
    }
  });
}

}  // namespace
}  // namespace dialer::desktop_test
