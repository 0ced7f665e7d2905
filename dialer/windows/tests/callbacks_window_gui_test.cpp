// The scheduled call-backs window and its dialogs as real windows, with the real reminder
// program: a call-back added through the window colours its row, the refresh thread brings the
// window up, and Norbrel reloads on the posted message and starts (a stand-in of) the dialer.
// What the reminder writes goes to a file, and each complaint of a toolkit in it fails the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "dialer/foundation/callback_store.h"
#include "dialer/foundation/callback_time_range.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DialogCallbackTimeRange.h"
#include "dialer/windows/DlgScheduleCallBack.h"
#include "dialer/windows/DlgScheduledCallBacks.h"
#include "dialer/windows/reminder_link.h"
#include "gui_world.h"
#include "platform/dialogs.h"
#include "test_support/program_output.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"

namespace dialer {

using namespace foundation;
namespace {

namespace fs = std::filesystem;

const DialogTemplate kOwnerTemplate{"Dialer", 120, 40, WS_CAPTION | WS_SYSMENU, 0, {}};

// Stands in for the main window: answers "Call Now" as a dialer that is idle (1) or dialing (0).
class COwner : public CDialog {
 public:
  COwner() : CDialog(&kOwnerTemplate, nullptr) {
    MapMessage(WM_CALL_NOW, &COwner::OnCallNow);
    Create(&kOwnerTemplate);
  }
  LRESULT OnCallNow(WPARAM, LPARAM lParam) {
    calledUid = reinterpret_cast<ContactRecord*>(lParam)->key;
    ++calls;
    return answer;
  }
  LRESULT answer = 1;
  CallKey calledUid = 0;
  int calls = 0;
};

// The modal dialog with this caption, once it is up.
CDialog* ModalDialog(const std::string& caption) {
  CDialog* found = nullptr;
  ui::testing::RunUntil([&] {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(window);
      if (dialog && dialog->IsModal() && dialog->GetTitle().utf8_string() == caption)
        found = dynamic_cast<CDialog*>(CWnd::FromWx(dialog));
    }
    return found != nullptr;
  });
  return found;
}

int DialerStarts() {
  std::ifstream in(GuiWorld::root / "dialer-starts");
  int lines = 0;
  std::string line;
  while (std::getline(in, line)) ++lines;
  return lines;
}

// The process running this executable file, 0 when none does.
int ProcessOf(const fs::path& executable) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code error;
    fs::path exe = fs::read_symlink(entry.path() / "exe", error);
    if (!error && exe == executable) return std::atoi(entry.path().filename().c_str());
  }
  return 0;
}

class CallbacksWindow : public ::testing::Test {
 protected:
  // The window lists today's call-backs, and the tests schedule them an hour or two around now.
  // Local time is pinned near midday so that those times fall on today whenever the suite runs;
  // the reminder started from here inherits the zone.
  static void SetUpTestSuite() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    const int hoursEast = 12 - utc.tm_hour;
    // A POSIX zone names the offset west of Greenwich: "MID-5" is five hours east.
    const std::string zone = "MID" + std::to_string(-hoursEast);
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  // Each test starts the program: its first window, and those that one owns in the moment
  // after, come up at the person's word.
  void SetUp() override {
    ui_test::ActivationCheck::ProgramStarts();
    fs::remove(GuiWorld::Data() / "callbacks.db");
    GetCallbackStore()->Open((GuiWorld::Data() / "callbacks.db").string());
    GetCallbackTimeRange()->SetFile((GuiWorld::Data() / "cbtrange.xml").string());
    GetCallbackTimeRange()->enabled = false;
    fs::remove(GuiWorld::root / "dialer-starts");
    output_.emplace((GuiWorld::root / "norbrel-output.txt").string(), "Norbrel");
  }
  void TearDown() override {
    StopReminder();
    output_.reset();  // fails the test with each toolkit complaint the reminder wrote
    DestroyCallbackStore();
  }
  // The built reminder's copy, in a folder of its own beside a stand-in dialer that notes each
  // start.
  static fs::path Reminder() { return GuiWorld::Bin() / "reminder" / "Norbrel"; }
  // Puts the reminder into the program folder, where the window starts it, as a script that runs
  // the copy with its output in the test's file. The build makes the reminder before this test
  // program (norbrel/CMakeLists.txt).
  void InstallPrograms() {
    const fs::path norbrel = fs::path(TARVIX_BIN_DIR) / "Norbrel";
    ASSERT_TRUE(fs::exists(norbrel)) << norbrel << " is missing: the reminder was not built";
    fs::create_directories(Reminder().parent_path());
    fs::copy_file(norbrel, Reminder(), fs::copy_options::overwrite_existing);
    WriteScript(GuiWorld::Bin() / "Norbrel",
                "exec \"" + Reminder().string() + "\" \"$@\" >> \"" + output_->File() + "\" 2>&1");
    WriteScript(Reminder().parent_path() / "TarvixDialer",
                "echo started >> \"" + (GuiWorld::root / "dialer-starts").string() + "\"");
  }
  static void WriteScript(const fs::path& path, const std::string& line) {
    std::ofstream(path) << "#!/bin/sh\n" << line << "\n";
    chmod(path.c_str(), 0755);
  }
  // Starts the reminder as a test starts a program, its output in the test's file.
  void StartReminder() {
    EXPECT_GT(test_support::StartProgram({Reminder().string()}, *output_), 0);
  }
  static void StopReminder() {
    int pid = ProcessOf(Reminder());
    if (pid == 0) return;
    kill(pid, SIGTERM);
    ui::testing::RunUntil([&] { return ProcessOf(Reminder()) == 0; }, 5000);
  }
  static CallKey Insert(std::time_t due, const std::string& name, const std::string& phone,
                        const std::string& callStart = "") {
    ContactRecord record;
    record.fname = name;
    record.lname = "Tester";
    record.phone = phone;
    record.note = "call back about the " + name + " order";
    int uid = 0;
    EXPECT_TRUE(GetCallbackStore()->Insert(record, due, &uid));
    if (!callStart.empty()) GetCallbackStore()->SetCallStart(uid, callStart);
    return static_cast<CallKey>(uid);
  }
  std::optional<test_support::ProgramOutput> output_;  // where the reminder writes
};

TEST_F(CallbacksWindow, ADueCallbackColoursItsRowAndTheReminderReloads) {
  ASSERT_NO_FATAL_FAILURE(InstallPrograms());
  COwner owner;
  CDlgScheduledCallBacks window(&owner, GuiWorld::Bin().string() + "/");
  ASSERT_TRUE(window.Create());
  EXPECT_FALSE(window.IsWindowVisible()) << "created hidden";
  EXPECT_TRUE(window.RefreshThreadRunning());
  // The window starts the reminder: a reminder another test program (or the person's desktop)
  // runs has another runtime folder, so it does not count.
  ASSERT_TRUE(ui::testing::RunUntil([] { return ReminderLink::ReadPublishedWindow() != 0; }));
  ui::testing::Spin(500);  // its first pass saw an empty day
  ASSERT_EQ(DialerStarts(), 0);

  // Add New, due in two minutes.
  const std::time_t due = std::time(nullptr) + 120;
  ui::testing::RunSoon([&] {
    CDialog* dialog = ModalDialog("Schedule Call Back");
    ASSERT_NE(dialog, nullptr);
    for (int id :
         {CDlgScheduleCallBack::IDC_CALLBACK_DATE, CDlgScheduleCallBack::IDC_CALLBACK_TIME})
      dynamic_cast<CDateTimeCtrl*>(dialog->GetDlgItem(id))->SetTime(due);
    ui::testing::SetText(dialog, CDlgScheduleCallBack::IDC_PHONE, "5550142");
    ui::testing::SetText(dialog, CDlgScheduleCallBack::IDC_FIRST_NAME, "Dana");
    ui::testing::SetText(dialog, CDlgScheduleCallBack::IDC_NOTES, "wants the new price list");
    // The person's OK: the keyboard goes back to the window the dialog came over.
    ui_test::ActivationCheck::PersonActs(dialog->GetWx());
    ui::testing::ClickButton(dialog, IDOK);
  });
  ui_test::ActivationCheck::PersonActs(window.GetWx());  // the person's click on Add New
  ui::testing::ClickButton(&window, CDlgScheduledCallBacks::IDC_ADD_CALLBACK);

  ASSERT_EQ(window.Model().RowCount(), 1);
  EXPECT_EQ(window.Model().RowAt(0).record.phone, "5550142");
  EXPECT_EQ(window.Model().RowAt(0).state, CallbackState::Upcoming);
  EXPECT_EQ(window.Grid().GetFirstCellColour(0), CDlgScheduledCallBacks::kUpcomingColour);
  EXPECT_EQ(window.Grid().GetCellText(0, 3), "Dana");
  // The restarted refresh thread marks it upcoming, which brings the hidden window up.
  EXPECT_TRUE(ui::testing::RunUntil([&] { return window.IsWindowVisible(); }, 5000));

  // Norbrel had read an empty day; only the reload makes it see the call-back and start the
  // dialer (a dialer of another session does not count as running).
  EXPECT_TRUE(ui::testing::RunUntil([] { return DialerStarts() >= 1; }, 10000));
}

// The window alone in its test program, so that the picture shows only it.
TEST_F(CallbacksWindow, ScreenshotWithRowsOfEachState) {
  const std::time_t now = std::time(nullptr);
  Insert(now + 120, "Dana", "5550142");
  Insert(now - 3600, "Missed", "5550100");
  Insert(now - 1800, "Finished", "5550101", FormatLocal(now - 1700, "%Y-%m-%d %H:%M:%S"));
  Insert(now + 7200, "Later", "5550102");
  COwner owner;
  CDlgScheduledCallBacks window(&owner, (GuiWorld::root / "no-programs").string() + "/");
  ASSERT_TRUE(window.Create());
  ASSERT_EQ(window.Model().RowCount(), 4);
  const COLORREF expected[] = {CDlgScheduledCallBacks::kUpcomingColour,
                               CDlgScheduledCallBacks::kMissedColour,
                               CDlgScheduledCallBacks::kFinishedColour};
  for (int row = 0; row < 3; ++row) EXPECT_EQ(window.Grid().GetFirstCellColour(row), expected[row]);
  window.ShowWindow(SW_SHOW);
  ui::testing::Spin(500);
  EXPECT_FALSE(ui::testing::Screenshot(&window, "scheduled_callbacks").empty());
}

TEST_F(CallbacksWindow, TheReminderIsFoundAgainAfterItRestarted) {
  ASSERT_NO_FATAL_FAILURE(InstallPrograms());
  ReminderLink link(GuiWorld::Bin().string() + "/");
  StartReminder();
  ASSERT_TRUE(ui::testing::RunUntil([] { return ReminderLink::ReadPublishedWindow() != 0; }));
  const platform::HWND first = ReminderLink::ReadPublishedWindow();
  ui::testing::Spin(500);  // it takes messages from other processes once it has started
  EXPECT_TRUE(link.NotifyReload());

  StopReminder();
  StartReminder();
  ASSERT_TRUE(ui::testing::RunUntil([&] {
    platform::HWND now = ReminderLink::ReadPublishedWindow();
    return now != 0 && now != first;
  }));
  ui::testing::Spin(500);
  EXPECT_TRUE(link.NotifyReload()) << "the post to the old window fails; the mapping is read again";
}

TEST_F(CallbacksWindow, CallNowEditAndDelete) {
  const std::time_t now = std::time(nullptr);
  const CallKey uid = Insert(now + 7200, "Erin", "5550150");
  COwner owner;
  platform::ScriptedMessageBoxes boxes;
  // A program folder without the reminder: starting it fails, which the window ignores.
  CDlgScheduledCallBacks window(&owner, (GuiWorld::root / "no-programs").string() + "/");
  ASSERT_TRUE(window.Create());
  ASSERT_EQ(window.Model().RowCount(), 1);

  ui::testing::ClickButton(&window, CDlgScheduledCallBacks::IDC_EDIT_CALLBACK);
  ui::testing::ClickButton(&window, CDlgScheduledCallBacks::IDC_CALL_NOW);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].request.text, "Please select the record which you want to edit!");
  EXPECT_EQ(boxes.Boxes()[0].request.caption, "Tarvix Auto Dialer");
  EXPECT_EQ(boxes.Boxes()[1].request.text, "Please select the record which you want to call now!");

  window.PostMessage(foundation::WM_GRID_CLICK, 1, 0);  // the grid's first call-back row
  ASSERT_TRUE(ui::testing::RunUntil([&] { return window.Model().SelectedRow() == 0; }));

  owner.answer = 0;  // a campaign is dialing
  ui::testing::ClickButton(&window, CDlgScheduledCallBacks::IDC_CALL_NOW);
  ASSERT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_EQ(boxes.Boxes()[2].request.text,
            "The call campaign is still inprogress! You need to stop it before you call back this "
            "phone.");
  ContactRecord stored;
  ASSERT_TRUE(GetCallbackStore()->GetByUid(static_cast<int>(uid), stored));
  EXPECT_EQ(stored.callstart, "");

  owner.answer = 1;
  ui::testing::ClickButton(&window, CDlgScheduledCallBacks::IDC_CALL_NOW);
  EXPECT_EQ(owner.calledUid, uid);
  EXPECT_EQ(owner.calls, 2);
  ASSERT_TRUE(GetCallbackStore()->GetByUid(static_cast<int>(uid), stored));
  EXPECT_FALSE(stored.callstart.empty());
  EXPECT_EQ(window.Grid().GetCellText(0, 2), stored.callstart);
  EXPECT_EQ(window.Grid().GetFirstCellColour(0), CDlgScheduledCallBacks::kFinishedColour);

  // Edit starts from the row's time when the pickers are not touched (the pickers hold minutes).
  const std::string dueBefore = stored.cbTime.substr(0, 17) + "00";
  ui::testing::RunSoon([&] {
    CDialog* dialog = ModalDialog("Schedule Call Back");
    ASSERT_NE(dialog, nullptr);
    ui::testing::SetText(dialog, CDlgScheduleCallBack::IDC_PHONE, "5550151");
    ui_test::ActivationCheck::PersonActs(dialog->GetWx());  // the person's OK
    ui::testing::ClickButton(dialog, IDOK);
  });
  ui_test::ActivationCheck::PersonActs(window.GetWx());  // the person's click on Edit
  ui::testing::ClickButton(&window, CDlgScheduledCallBacks::IDC_EDIT_CALLBACK);
  ASSERT_TRUE(GetCallbackStore()->GetByUid(static_cast<int>(uid), stored));
  EXPECT_EQ(stored.phone, "5550151");
  EXPECT_EQ(stored.cbTime, dueBefore);
  EXPECT_EQ(stored.callstart, "") << "an edited call-back is to be called again";
  EXPECT_EQ(window.Grid().GetCellText(0, 5), "5550151");
  EXPECT_NE(window.Grid().GetFirstCellColour(0), CDlgScheduledCallBacks::kFinishedColour);

  boxes.Answer(platform::IDYES);
  ui::testing::ClickButton(&window, CDlgScheduledCallBacks::IDC_DELETE_CALLBACK);
  EXPECT_EQ(boxes.Boxes().back().request.text,
            "Are you sure you want to delete the selected item?");
  EXPECT_EQ(window.Model().RowCount(), 0);
  EXPECT_EQ(window.Grid().GetRowCount(), 0);
  EXPECT_EQ(window.Model().SelectedRow(), -1);
  EXPECT_FALSE(GetCallbackStore()->GetByUid(static_cast<int>(uid), stored));

  // Closing only hides the window.
  window.ShowWindow(SW_SHOW);
  window.SendMessage(WM_CLOSE);
  EXPECT_FALSE(window.IsWindowVisible());
  EXPECT_TRUE(window.IsWindow());
}

TEST_F(CallbacksWindow, TimeRangeDialogSavesTheWeekend) {
  GetCallbackTimeRange()->weekdays = "12345";
  CDialogCallbackTimeRange dialog;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(100);
    EXPECT_FALSE(dialog.GetDlgItem(CDialogCallbackTimeRange::IDC_MONDAY)->IsWindowEnabled())
        << "the days wait for the range to be enabled";
    ui::testing::ClickButton(&dialog, CDialogCallbackTimeRange::IDC_ENABLE_RANGE);
    EXPECT_TRUE(dialog.GetDlgItem(CDialogCallbackTimeRange::IDC_MONDAY)->IsWindowEnabled());
    for (int id = CDialogCallbackTimeRange::IDC_MONDAY; id <= 1347; ++id)
      ui::testing::ClickButton(&dialog, id);  // Monday .. Friday off
    ui::testing::ClickButton(&dialog, 1348);  // Saturday
    ui::testing::ClickButton(&dialog, CDialogCallbackTimeRange::IDC_SUNDAY);
    ui::testing::Spin(100);
    ui::testing::Screenshot(&dialog, "callback_time_range");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(GetCallbackTimeRange()->GetWeekdays(), "06");
  EXPECT_TRUE(GetCallbackTimeRange()->enabled);
  std::ifstream file(GuiWorld::Data() / "cbtrange.xml");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("<cbweeks>06</cbweeks>"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("<cbentrange>true</cbentrange>"), std::string::npos);
}

}  // namespace
}  // namespace dialer
