// A tour of the dialer as a person makes it, with the mouse and the keyboard only, on a desktop
// with openbox: the call-backs window (a call-back added and deleted again), a contact window
// (typed into and saved), the dial pad (keys pressed, the display read back), each closed by its
// close box. Screenshots at each step. The same tour again beside a dialer of another desktop
// session of the same user.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/toplevel.h>

#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/main_window_resources.h"
#include "dialer/windows/CallbackGrid.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer/windows/DlgDialPad.h"
#include "dialer/windows/DlgScheduleCallBack.h"
#include "dialer/windows/DlgScheduledCallBacks.h"
#include "dialer/windows/contact_window_model.h"
#include "dialer_desktop.h"
#include "platform/processes.h"
#include "test_support/program_output.h"
#include "ui/testing.h"
#include "ui_test/desktop.h"

extern char** environ;

namespace dialer::desktop_test {
namespace {

void Tour(CDialerDlg& dialog) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  Screenshot(dialog.GetWx(), "tour_main_window");

  // --- The call-backs window: opened by its button, a call-back added and deleted.
  CDlgScheduledCallBacks* callBacks = dialog.CallBacksWindow();
  ASSERT_NE(callBacks, nullptr);
  ClickItem(input, &dialog, IDC_CALLBACKS_BUTTON);
  ASSERT_TRUE(WaitActive(callBacks)) << "the call-backs window did not open";
  Screenshot(callBacks->GetWx(), "tour_callbacks");

  auto schedule = WhenShown("Schedule Call Back", [&](wxTopLevelWindow* window) {
    CWnd* dialog = CWnd::FromWx(window);
    ASSERT_NE(dialog, nullptr);
    TypeInto(input, dialog, CDlgScheduleCallBack::IDC_PHONE, "5550142");
    TypeInto(input, dialog, CDlgScheduleCallBack::IDC_FIRST_NAME, "Dana");
    TypeInto(input, dialog, CDlgScheduleCallBack::IDC_LAST_NAME, "Fox");
    Screenshot(window, "tour_schedule_call_back");
    ClickItem(input, dialog, IDOK);
  });
  ClickItem(input, callBacks, CDlgScheduledCallBacks::IDC_ADD_CALLBACK);
  ASSERT_TRUE(ui_test::WaitFor([&] { return callBacks->Model().RowCount() == 1; }))
      << "the new call-back is not listed";
  EXPECT_TRUE(schedule->Done());
  EXPECT_EQ(callBacks->Model().RowAt(0).record.phone, "5550142");
  Screenshot(callBacks->GetWx(), "tour_callbacks_added");

  auto* grid = dynamic_cast<wxGrid*>(
      callBacks->GetDlgItem(CDlgScheduledCallBacks::IDC_CALLBACK_GRID)->GetWx());
  ASSERT_NE(grid, nullptr);
  Click(input, CellRect(grid, 0, 1));
  auto confirm = WhenShown("Tarvix Auto Dialer", [&](wxTopLevelWindow* box) {
    Screenshot(box, "tour_callbacks_confirm_delete");
    Click(input, ui_test::ScreenRectOf(box->FindWindow(wxID_YES)));
  });
  ClickItem(input, callBacks, CDlgScheduledCallBacks::IDC_DELETE_CALLBACK);
  EXPECT_TRUE(ui_test::WaitFor([&] { return callBacks->Model().RowCount() == 0; }))
      << "the call-back was not deleted";
  EXPECT_TRUE(confirm->Done());
  ClickCloseBox(input, callBacks->GetWx());
  EXPECT_TRUE(ui_test::WaitFor([&] { return !callBacks->IsWindowVisible(); }))
      << "the close box did not close the call-backs window";

  // --- A contact window from the grid's right-click menu, typed into and saved.
  wxGrid* contacts = dialog.Grid().Grid();
  ASSERT_NE(contacts, nullptr);
  ASSERT_TRUE(WaitActive(&dialog));
  {
    auto viewEdit = ClickMenuItemWhenShown(input, 1, "tour_grid_menu");
    Click(input, CellRect(contacts, 1, 0), 3);
    ASSERT_TRUE(ui_test::WaitFor([&] { return viewEdit->Done(); }));
  }
  const CallKey ben = dialog.Grid().Model().GetRowKey(2);
  CDlgContactMsg* contact = nullptr;
  ASSERT_TRUE(ui_test::WaitFor([&] {
    contact = GetPopupManager() ? GetPopupManager()->FindWindow(ben) : nullptr;
    return contact && contact->IsWindowVisible();
  })) << "the contact window did not open";
  ASSERT_TRUE(WaitActive(contact));
  TypeInto(input, contact, CDlgContactMsg::IDC_FIRST_NAME, "Benjamin");
  TypeInto(input, contact, CDlgContactMsg::IDC_NOTES, "Call after 5 pm");
  EXPECT_EQ(contact->GetDlgItemText(CDlgContactMsg::IDC_FIRST_NAME), "Benjamin");
  Screenshot(contact->GetWx(), "tour_contact_window");
  ClickItem(input, contact, CDlgContactMsg::IDC_SAVE_INFO);
  EXPECT_TRUE(ui_test::WaitFor([&] {
    return dialog.Grid().Model().GetCellText(2, 1) == "Benjamin";
  })) << "Save Info did not save the contact";
  // The window still holds the person's keyboard: it stays past its close timer, and goes by it
  // once the person has clicked into the main window.
  ui::testing::Spin(ContactWindowModel::kCloseDelayMs + 1000);
  EXPECT_TRUE(GetPopupManager()->HasPopup(ben))
      << "the contact window closed while the person's keyboard was in it";
  ClickIntoMainWindow(input, dialog);
  EXPECT_TRUE(ui_test::WaitFor([&] { return !GetPopupManager()->HasPopup(ben); }))
      << "Save Info did not close the contact window once the person left it";

  // A second one is closed by its close box instead.
  {
    auto viewEdit = ClickMenuItemWhenShown(input, 1);
    Click(input, CellRect(contacts, 2, 0), 3);
    ASSERT_TRUE(ui_test::WaitFor([&] { return viewEdit->Done(); }));
  }
  const CallKey cy = dialog.Grid().Model().GetRowKey(3);
  ASSERT_TRUE(ui_test::WaitFor([&] {
    contact = GetPopupManager()->FindWindow(cy);
    return contact && contact->IsWindowVisible();
  }));
  ASSERT_TRUE(WaitActive(contact));
  ClickCloseBox(input, contact->GetWx());
  EXPECT_TRUE(ui_test::WaitFor([&] { return !GetPopupManager()->HasPopup(cy); }))
      << "the close box did not close the contact window";

  // --- The dial pad: its keys write the display; its close box closes it.
  CDlgDialPad* pad = dialog.DialPad();
  ASSERT_NE(pad, nullptr);
  ASSERT_TRUE(WaitActive(&dialog));
  ClickItem(input, &dialog, IDC_DIAL_PAD_BUTTON);
  ASSERT_TRUE(ui_test::WaitFor([&] { return pad->IsWindowVisible() != FALSE; }));
  ui_test::WaitFor([&] { return !ui_test::ScreenRectOf(pad).Empty(); });
  for (int key : {1136, 1137, 1144, 1147, 1146}) ClickItem(input, pad, key);  // 1 2 9 # 0
  EXPECT_EQ(pad->DisplayText(), "129#0");
  EXPECT_EQ(pad->GetDlgItemText(IDC_DIAL_PAD_DISPLAY), "129#0");
  Screenshot(pad->GetWx(), "tour_dial_pad");
  ClickCloseBox(input, pad->GetWx());
  EXPECT_TRUE(ui_test::WaitFor([&] { return !pad->IsWindowVisible(); }))
      << "the close box did not close the dial pad";
}

std::string WriteTourCampaign() {
  return WriteCampaign("tour.tvc",
                       {Contact("Ann", "Lee", "5550100"), Contact("Ben", "Ray", "5550101"),
                        Contact("Cy", "Orr", "5550102")});
}

TEST(DialerTour, CallBacksContactWindowAndDialPadByMouseAndKeyboard) {
  RunMainWindow(WriteTourCampaign(), [](CDialerDlg& dialog) { Tour(dialog); });
}

// The person's own dialer on another desktop of the same user: its own home, runtime folder and X
// display, started from the build's program folder so that it starts its reminder too. It holds
// the SIP port a dialer takes by default. Stopped, reminder and all, when the object goes.
class DialerOfAnotherSession {
 public:
  DialerOfAnotherSession() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tarvix-other-session-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern + "/";
    for (const char* name : {"home", "runtime", "common"}) fs::create_directories(root_ + name);
    fs::permissions(root_ + "runtime", fs::perms::owner_all);
    display_ = ui_test::StartXvfb(server_, 1024, 768, 96);
    if (display_.empty()) return;
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      if (name == "HOME" || name == "XDG_RUNTIME_DIR" || name == "TARVIX_COMMON_DATA" ||
          name == "DISPLAY" || name.rfind("XDG_", 0) == 0)
        continue;
      env.push_back(text);
    }
    env.push_back("HOME=" + root_ + "home");
    env.push_back("XDG_RUNTIME_DIR=" + root_ + "runtime");
    env.push_back("TARVIX_COMMON_DATA=" + root_ + "common/");
    env.push_back("DISPLAY=" + display_);
    output_.emplace(root_ + "output.txt", "The other session's TarvixDialer or Norbrel");
    dialer_ =
        test_support::StartProgram({std::string(TARVIX_BIN_DIR) + "/TarvixDialer"}, *output_, env);
  }
  ~DialerOfAnotherSession() {
    const int reminder = Find("Norbrel");
    if (dialer_ > 0) {
      kill(dialer_, SIGKILL);
      waitpid(dialer_, nullptr, 0);
    }
    if (reminder > 0) kill(reminder, SIGKILL);
    output_.reset();  // checked while the file is still there
    server_.Stop();
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  // Running, with its reminder started.
  bool WaitUntilRunning() {
    return dialer_ > 0 && ui_test::WaitFor([&] { return Find("Norbrel") != 0; }, 30000) &&
           Find("TarvixDialer") == dialer_;
  }
  // A program of that session, looked up as a program of that session looks it up.
  int Find(const std::string& program) const {
    if (root_.empty()) return 0;
    const char* ours = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = ours ? ours : "";
    setenv("XDG_RUNTIME_DIR", (root_ + "runtime").c_str(), 1);
    const int pid = platform::FindProcessId(program);
    if (ours) {
      setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    return pid;
  }

 private:
  std::string root_;
  std::string display_;
  ui_test::ChildProgram server_;
  std::optional<test_support::ProgramOutput> output_;
  pid_t dialer_ = 0;
};

// The tour's dialer neither takes the other session's reminder for its own nor stops at the SIP
// port the other dialer holds: the tour goes as it goes alone.
TEST(DialerTour, TheSameTourBesideADialerOfAnotherSession) {
  DialerOfAnotherSession other;
  ASSERT_TRUE(other.WaitUntilRunning()) << "the other session's dialer did not start";
  EXPECT_EQ(platform::FindProcessId("Norbrel"), 0)
      << "the other session's reminder counts as this session's";
  RunMainWindow(WriteTourCampaign(), [](CDialerDlg& dialog) { Tour(dialog); });
}

}  // namespace
}  // namespace dialer::desktop_test
