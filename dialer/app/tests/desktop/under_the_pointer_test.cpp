// Contact windows that come up and are laid out again by themselves while a person works with the
// pointer, during a pass dialled on three lines to real callees on loopback (kamailio, a baresip
// per number), with the person's pointer and keys sent through the X server on a desktop with
// openbox. A person aims at what is on the screen: a window that comes up or moves to under a
// pointer in use would take the click and the word that follows, and the word would be stored in
// that window's contact. And a drag or a button held over a contact window ends where the person
// meant it to: the windows are laid out again only once it is released.
#include <gtest/gtest.h>

#include <wx/grid.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "campaign_calls.h"
#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer_desktop.h"
#include "moving_hand.h"
#include "ui/testing.h"

namespace dialer::desktop_test {
namespace {

using namespace ::foundation;
using Clock = std::chrono::steady_clock;

// The contact windows of the campaign's rows on the screen, by row, with their frames.
std::map<int, ui_test::ScreenRect> WindowsOnScreen(CDialerDlg& dialog, int rows) {
  std::map<int, ui_test::ScreenRect> shown;
  for (int row = 1; row <= rows; ++row) {
    CDlgContactMsg* window = GetPopupManager()->FindWindow(dialog.Grid().Model().GetRowKey(row));
    if (!window || !window->IsWindowVisible()) continue;
    const ui_test::ScreenRect frame = ui_test::FrameRectOf(window->GetWx());
    if (!frame.Empty()) shown[row] = frame;
  }
  return shown;
}

bool SameRect(const ui_test::ScreenRect& a, const ui_test::ScreenRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Every text the campaign's database holds for each contact, by phone.
std::map<std::string, std::string> StoredTexts(const std::string& database) {
  std::map<std::string, std::string> texts;
  CppSQLite3DB db;
  db.open(database);
  CppSQLite3Query query = db.execQuery("select * from contacts;");
  int phone = -1;
  for (int i = 0; i < query.numFields(); ++i) {
    if (query.fieldName(i) == "phone") phone = i;
  }
  for (; phone >= 0 && !query.eof(); query.nextRow()) {
    std::string all;
    for (int i = 0; i < query.numFields(); ++i) all += query.getStringField(i) + " | ";
    texts[query.getStringField(phone)] = all;
  }
  return texts;
}

// The controls of a contact window whose click opens a box or a menu with a loop of its own,
// which a test's click would leave open.
bool OnControlWithALoop(CDlgContactMsg* window, int x, int y) {
  for (const int id : {CDlgContactMsg::IDC_CALL_BACK, CDlgContactMsg::IDC_PRESET_NOTES,
                       CDlgContactMsg::IDC_DISPOSITION, CDlgContactMsg::IDC_GREETING}) {
    if (ui_test::ScreenRectOfItem(window, id).Contains(x, y)) return true;
  }
  return false;
}

int MsSince(Clock::time_point at) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - at).count());
}

// The person's pointer keeps moving over the grid, where the contact windows come up, while the
// calls of a three-line pass open, close and lay out their windows. Each time a window comes up
// or moves to under the moving pointer, the person, who aimed at the grid, clicks there at once
// and types a word. No window does; none of the words is stored in a contact whose window came
// there; and the windows still come up as their calls are placed.
TEST(UnderThePointer, NoContactWindowComesUpOrMovesUnderAPointerInUse) {
  std::vector<ContactRecord> contacts;
  Callees callees;
  for (int i = 0; i < 12; ++i) {
    const std::string phone = std::to_string(2601 + i);
    contacts.push_back(Contact("Caller", phone, phone));
    callees.Add(phone, 3);
  }
  WriteDialerSettings(callees.Proxy(), 3);
  const std::string campaign = WriteCampaign("under-the-pointer.tvc", contacts);
  const int rows = static_cast<int>(contacts.size());
  // The words typed, by the phone of the contact whose window came under the pointer.
  std::map<std::string, std::string> typedInto;
  std::vector<std::string> cameUnder;
  std::set<int> cameUp;

  const std::string database = RunDialingMainWindow(campaign, [&](CDialerDlg& dialog,
                                                                  ui_test::RealInput& input) {
    const ui_test::ScreenRect grid = ui_test::ScreenRectOf(dialog.Grid().Grid()->GetGridWindow());
    ASSERT_FALSE(grid.Empty());
    const std::map<int, ui_test::ScreenRect> atStart = WindowsOnScreen(dialog, rows);
    ClickItem(input, &dialog, IDC_START_DIALING);
    MovingHand hand(grid);
    ASSERT_TRUE(ui_test::WaitFor([&] { return hand.Moving(); })) << "the hand did not move";
    const Clock::time_point start = Clock::now();
    while (dialog.Dialing()->Controls().startText != "Start Dialing" && MsSince(start) < 120000) {
      ui::testing::Spin(10);
      for (const auto& [row, frame] : WindowsOnScreen(dialog, rows)) cameUp.insert(row);
      const std::optional<MovingHand::Came> came = hand.TakeCame();
      if (!came) continue;
      // Which contact's window came there, if it is one.
      int row = 0;
      CDlgContactMsg* window = nullptr;
      for (int r = 1; r <= rows && !window; ++r) {
        CDlgContactMsg* w = GetPopupManager()->FindWindow(dialog.Grid().Model().GetRowKey(r));
        const unsigned long client = w ? ui_test::XWindowOf(w->GetWx()) : 0;
        if (client && FrameOf(client) == came->frame) {
          row = r;
          window = w;
        }
      }
      if (window) {
        const std::string& phone = contacts[static_cast<size_t>(row - 1)].phone;
        std::ostringstream what;
        what << "contact " << phone << "'s window came to "
             << ui_test::ToString(ui_test::FrameRectOf(window->GetWx())) << " under the pointer at "
             << came->x << "," << came->y;
        cameUnder.push_back(what.str());
        if (cameUnder.size() == 1)
          ui_test::SaveScreenshot(ui_test::WorkArea(), "came_under_the_pointer_" + ScreenTag());
        // A click there at once and a word, unless the click would open a box or a menu.
        if (!OnControlWithALoop(window, came->x, came->y)) {
          const std::string word = "Qx" + std::to_string(typedInto.size() + 1);
          input.Click(came->x, came->y);
          ASSERT_TRUE(input.Type(word));
          ui_test::Settle(input);
          typedInto[phone] += word;
        }
      }
      hand.GoOn();
    }
    EXPECT_TRUE(PassEnded(dialog)) << "the pass did not end";
    for (const auto& [row, frame] : atStart) cameUp.erase(row);
  });

  std::ostringstream list;
  for (const std::string& what : cameUnder) list << "\n  " << what;
  EXPECT_TRUE(cameUnder.empty()) << cameUnder.size()
                                 << " times a window came under the pointer in use:" << list.str();
  EXPECT_GE(cameUp.size(), contacts.size() / 2)
      << "too few contact windows came up while the pointer moved";
  const std::map<std::string, std::string> stored = StoredTexts(database);
  EXPECT_EQ(stored.size(), contacts.size());
  for (const auto& [phone, word] : typedInto) {
    SCOPED_TRACE(phone);
    const auto texts = stored.find(phone);
    ASSERT_NE(texts, stored.end());
    EXPECT_EQ(texts->second.find("Qx"), std::string::npos)
        << "the word aimed at the grid is stored in contact " << phone << ": " << texts->second;
  }
  DestroySettings();
}

// Three calls on three lines, their windows laid out. The person presses the button in the first
// contact's notes and holds it while the short calls end, their windows go and the next numbers'
// windows ask to come up: no window comes up or moves while the button is held. Released, the
// windows are laid out again.
TEST(UnderThePointer, AButtonHeldOverAContactWindowDelaysTheLayoutUntilItsRelease) {
  std::vector<ContactRecord> contacts = {Contact("Ada", "Long", "2701")};
  Callees callees;
  callees.Add("2701", 30);  // Ada talks while the person holds the button in her window
  for (int i = 0; i < 6; ++i) {
    const std::string phone = std::to_string(2702 + i);
    contacts.push_back(Contact("Caller", phone, phone));
    callees.Add(phone, 2);
  }
  WriteDialerSettings(callees.Proxy(), 3);
  const std::string campaign = WriteCampaign("held-button.tvc", contacts);
  const int rows = static_cast<int>(contacts.size());

  RunDialingMainWindow(campaign, [&](CDialerDlg& dialog, ui_test::RealInput& input) {
    CContactPopupManager* popups = GetPopupManager();
    ASSERT_NE(popups, nullptr);
    ClickItem(input, &dialog, IDC_START_DIALING);
    CDlgContactMsg* ada = nullptr;
    ASSERT_TRUE(ui_test::WaitFor(
        [&] {
          ada = popups->FindWindow(dialog.Grid().Model().GetRowKey(1));
          return ada && ada->IsWindowVisible() && WindowsOnScreen(dialog, rows).size() == 3 &&
                 !popups->IsTilePending();
        },
        30000))
        << "the three calls' windows were not laid out";

    // The button pressed in Ada's notes and held there.
    const ui_test::ScreenRect notes = ui_test::ScreenRectOfItem(ada, CDlgContactMsg::IDC_NOTES);
    ASSERT_FALSE(notes.Empty());
    ASSERT_TRUE(input.MoveTo(notes.CentreX(), notes.CentreY()));
    ASSERT_TRUE(input.Button(1, true));
    struct ReleaseAtEnd {
      ui_test::RealInput& input;
      bool held = true;
      ~ReleaseAtEnd() {
        if (held) input.Button(1, false);
      }
    } release{input};
    ui_test::Settle(input);
    const std::map<int, ui_test::ScreenRect> pressed = WindowsOnScreen(dialog, rows);
    const int windowsAtPress = popups->GetCount();

    // Held until the windows have changed (one gone or one more asking to come up) and a while
    // after: longer than the hands take to count as resting.
    std::map<int, std::string> moved;  // by row, the first change seen
    std::optional<Clock::time_point> changed;
    const Clock::time_point press = Clock::now();
    std::map<int, ui_test::ScreenRect> now = pressed;
    while (MsSince(press) < 30000) {
      ui::testing::Spin(100);
      now = WindowsOnScreen(dialog, rows);
      for (const auto& [row, frame] : now) {
        const auto was = pressed.find(row);
        std::string what;
        if (was == pressed.end())
          what = "row " + std::to_string(row) + "'s window came up at " + ui_test::ToString(frame);
        else if (!SameRect(was->second, frame))
          what = "row " + std::to_string(row) + "'s window moved from " +
                 ui_test::ToString(was->second) + " to " + ui_test::ToString(frame);
        if (!what.empty()) moved.emplace(row, what + " while the button was held");
      }
      if (!changed && (popups->GetCount() != windowsAtPress || now.size() != pressed.size()))
        changed = Clock::now();
      if (changed && MsSince(*changed) > 2500 && MsSince(press) > 3000) break;
    }
    ASSERT_TRUE(changed) << "no window went or came while the button was held";
    ui_test::SaveScreenshot(ui_test::WorkArea(), "button_held_" + ScreenTag());
    std::ostringstream list;
    for (const auto& [row, what] : moved) list << "\n  " << what;
    EXPECT_TRUE(moved.empty()) << "the windows were laid out under the held button:" << list.str();

    // Released: the windows that waited are laid out.
    ASSERT_TRUE(input.Button(1, false));
    release.held = false;
    ui_test::Settle(input);
    const std::map<int, ui_test::ScreenRect> held = now;
    EXPECT_TRUE(ui_test::WaitFor(
        [&] {
          const std::map<int, ui_test::ScreenRect> after = WindowsOnScreen(dialog, rows);
          for (const auto& [row, frame] : after) {
            const auto was = held.find(row);
            if (was == held.end() || !SameRect(was->second, frame)) return true;
          }
          return false;
        },
        10000))
        << "the windows were not laid out again once the button was released";
    ui_test::SaveScreenshot(ui_test::WorkArea(), "button_released_" + ScreenTag());

    ClickItem(input, ada, CDlgContactMsg::IDC_END_CALL);
    EXPECT_TRUE(PassEnded(dialog)) << "the pass did not end";
  });
  DestroySettings();
}

}  // namespace
}  // namespace dialer::desktop_test
