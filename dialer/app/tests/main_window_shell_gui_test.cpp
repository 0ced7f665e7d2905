// The main window's shell under Xvfb: the menu bar (trimmed of the engine restart) runs its
// commands, the companion programs and the help page start by argument vector (stand-ins in a
// temporary program folder record what they got), the dial pad docks to the right side and
// toggles, the call-backs window shows, and the waiting box stays up while any long operation
// runs. Screenshots of the window with its menu bar and pictures, the docked pad and the box.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <wx/gdicmn.h>

#include "dialer/app/DialerDlg.h"
#include "main_window_fixture.h"
#include "dialer/app/main_window_resources.h"
#include "dialer/controls/mag_dock.h"
#include "dialer/foundation/import_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DlgAgentManager.h"
#include "dialer/windows/DlgDialPad.h"
#include "dialer/windows/DlgScheduledCallBacks.h"
#include "dialer/windows/DlgWaitingMsg.h"
#include "platform/folders.h"
#include "test_support/temp_folder.h"
#include "ui/menu.h"
#include "ui/screenshot.h"
#include "ui/shell.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "free_sip_port.h"

namespace dialer {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of stand-in programs: each writes its argument vector, one per line, to
// "<name>.args" beside itself (through a rename, so a test never reads half a file).
class StandInPrograms {
 public:
  StandInPrograms() {
    folder_ = scratch_.Dir();
    for (const char* name : {"Sondrix", "Lumtrex", "xdg-open"}) {
      const std::string path = folder_ + name;
      std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"" << path
                          << ".tmp\"\nmv \"" << path << ".tmp\" \"" << path << ".args\"\n";
      ::chmod(path.c_str(), 0755);
    }
  }
  const std::string& Folder() const { return folder_; }
  // The recorded argument vector of the program, waited for.
  std::string ArgsOf(const std::string& name) const {
    const std::string path = folder_ + name + ".args";
    ui::testing::RunUntil([&] { return fs::exists(path); }, 10000);
    return ReadAll(path);
  }

 private:
  test_support::TempFolder scratch_{"tarvix-programs"};
  std::string folder_;
};

// Chooses the item at `position` of the menu bar's popup at `title`.
void ChooseFromMenuBar(CDialerDlg& dialog, int title, int position) {
  ui::testing::RunSoon([position] {
    ASSERT_NE(ui::ActivePopupMenu(), nullptr);
    ui::ActivePopupMenu()->ClickItem(position);
  });
  ASSERT_TRUE(dialog.OpenMenuBarPopup(title));
}

TEST(DialerMainWindowShell, MenusCompanionProgramsDialPadCallBacksAndTheWaitingBox) {
  StandInPrograms programs;
  ASSERT_FALSE(programs.Folder().empty());
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  std::string folderOnPath = programs.Folder();
  folderOnPath.pop_back();  // without the final '/'
  setenv("PATH", (folderOnPath + ":" + path).c_str(), 1);
  CDialerDlg::SetProgramFolder(programs.Folder());

  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  bool ran = false;
  testing::RunMainWindow(dialog, [&] {
    ran = true;
    // The menu bar: six menus, Tools without "Restart Telephony Engine" and its separator, and
    // "Agents..." last.
    CMenu* menu = dialog.GetMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> titles;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
      titles.push_back(menu->GetMenuString(i, MF_BYPOSITION));
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"File", "Import", "Export", "Tools", "Report", "Help"}));
    CMenu* tools = menu->GetSubMenu(3);
    ASSERT_EQ(tools->GetMenuItemCount(), 9);
    EXPECT_EQ(tools->GetMenuString(6, MF_BYPOSITION), "Record Voice Greeting File");
    EXPECT_EQ(tools->GetMenuString(8, MF_BYPOSITION), "Agents...");
    ui::testing::Spin(300);
    const std::string mainShot = ui::testing::Screenshot(&dialog, "dialer_main_window_menu_bar");
    EXPECT_FALSE(mainShot.empty());
    // Windows shown after the main window are grabbed with the whole screen: without a window
    // manager their reported place and the drawn one can differ, and a grab of the reported
    // rectangle shows what lies under it.
    auto screenShot = [&](const std::string& name) {
      const wxSize screen = wxGetDisplaySize();
      const std::string path = (fs::path(mainShot).parent_path() / (name + ".png")).string();
      EXPECT_TRUE(ui::SaveScreenAreaPng(0, 0, screen.x, screen.y, path)) << path;
    };

    // Tools > Record Voice Greeting File starts the wave editor with no arguments.
    ChooseFromMenuBar(dialog, 3, 6);
    EXPECT_EQ(programs.ArgsOf("Sondrix"), programs.Folder() + "Sondrix\n");
    // Import > Import from MySQL: the window's id goes into the import settings first.
    ChooseFromMenuBar(dialog, 1, 2);
    EXPECT_EQ(programs.ArgsOf("Lumtrex"), programs.Folder() + "Lumtrex\n");
    foundation::ImportSettings import;
    import.SetPath(platform::GetCommonDataFolder() + "morvane.xml");
    import.Load();
    EXPECT_EQ(import.GetParentWindow(), static_cast<uint32_t>(dialog.GetSafeHwnd()));
    // Help > Online Help opens the support page with the desktop's opener.
    ChooseFromMenuBar(dialog, 5, 0);
    EXPECT_EQ(programs.ArgsOf("xdg-open"),
              programs.Folder() + "xdg-open\nhttps://www.tarvix.com/dialer/support.html\n");

    // The Help button's popup: "Help" opens the same page.
    fs::remove(programs.Folder() + "xdg-open.args");
    ui::testing::RunSoon([] {
      ASSERT_NE(ui::ActivePopupMenu(), nullptr);
      ui::ActivePopupMenu()->ClickItem(0);
    });
    ASSERT_TRUE(ui::testing::ClickButton(&dialog, IDC_HELP_BUTTON));
    EXPECT_EQ(programs.ArgsOf("xdg-open"),
              programs.Folder() + "xdg-open\nhttps://www.tarvix.com/dialer/support.html\n");

    // The dial pad: docked at the right side; keys show in its display; the button hides it.
    // The main window moves to the screen's left edge and narrows, so that the docked windows
    // fit on the test display beside it.
    {
      CRect start;
      dialog.GetWindowRect(&start);
      dialog.MoveWindow(0, 20, 860, start.Height());
    }
    CDlgDialPad* pad = dialog.DialPad();
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(pad->IsWindowVisible());
    ASSERT_TRUE(ui::testing::ClickButton(&dialog, IDC_DIAL_PAD_BUTTON));
    // Docked to the right where there is room, else kept on the work area.
    CRect main, docked;
    auto dockedPlace = [&] {
      const CRect beside(main.right, main.top, main.right + docked.Width(),
                         main.top + docked.Height());
      return controls::KeepOnWorkArea(controls::kDockRight, beside, main,
                                      GetDesktopWorkArea(&dialog));
    };
    ASSERT_TRUE(ui::testing::RunUntil([&] {
      dialog.GetWindowRect(&main);
      pad->GetWindowRect(&docked);
      return pad->IsWindowVisible() && docked == dockedPlace();
    })) << docked.left
        << "," << docked.top << " main " << main.right << "," << main.top;
    for (int key : {1136, 1137, 1147}) ASSERT_TRUE(ui::testing::ClickButton(pad, key));
    EXPECT_EQ(pad->DisplayText(), "12#");
    ui::testing::Spin(300);
    screenShot("dialer_dial_pad_docked");
    // The pad follows the main window when it moves.
    dialog.MoveWindow(main.left + 40, main.top + 30, main.Width(), main.Height());
    ASSERT_TRUE(ui::testing::RunUntil([&] {
      dialog.GetWindowRect(&main);
      pad->GetWindowRect(&docked);
      return docked == dockedPlace();
    })) << docked.left
        << "," << docked.top << " main " << main.right << "," << main.top;
    ASSERT_TRUE(ui::testing::ClickButton(&dialog, IDC_DIAL_PAD_BUTTON));
    EXPECT_TRUE(ui::testing::RunUntil([&] { return pad->IsWindowVisible() == FALSE; }));
    // Shown again, it keeps its display; a click on the display empties it.
    ASSERT_TRUE(ui::testing::ClickButton(&dialog, IDC_DIAL_PAD_BUTTON));
    EXPECT_EQ(pad->DisplayText(), "12#");
    pad->SendMessage(WM_COMMAND, IDC_DIAL_PAD_DISPLAY, 0);
    EXPECT_EQ(pad->DisplayText(), "");
    pad->SendMessage(WM_CLOSE);
    EXPECT_TRUE(ui::testing::RunUntil([&] { return pad->IsWindowVisible() == FALSE; }));

    // The agent manager is docked at the same side.
    CDlgAgentManager* agents = dialog.AgentManager();
    ASSERT_NE(agents, nullptr);
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());  // the person's Tools > Agents...
    agents->ShowWindow(SW_SHOW);
    CRect managed;
    ASSERT_TRUE(ui::testing::RunUntil([&] {
      dialog.GetWindowRect(&main);
      agents->GetWindowRect(&managed);
      const CRect beside(main.right, main.top, main.right + managed.Width(),
                         main.top + managed.Height());
      return agents->IsWindowVisible() &&
             managed == controls::KeepOnWorkArea(controls::kDockRight, beside, main,
                                                 GetDesktopWorkArea(&dialog));
    })) << managed.left
        << " main right " << main.right;
    ui::testing::Spin(300);
    screenShot("dialer_agent_manager_docked");
    // Closing the main window (its close box) hides it together with the agent manager; the
    // person's click on the tray icon shows it again.
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    dialog.SendMessage(WM_CLOSE);
    EXPECT_TRUE(ui::testing::RunUntil([&] { return agents->IsWindowVisible() == FALSE; }));
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    dialog.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(ui::testing::RunUntil([&] { return dialog.IsWindowVisible() != FALSE; }));

    // "Call Backs" shows the scheduled call-backs window, created hidden at start.
    CDlgScheduledCallBacks* callBacks = dialog.CallBacksWindow();
    ASSERT_NE(callBacks, nullptr);
    EXPECT_FALSE(callBacks->IsWindowVisible());
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    ASSERT_TRUE(ui::testing::ClickButton(&dialog, IDC_CALLBACKS_BUTTON));
    EXPECT_TRUE(ui::testing::RunUntil([&] { return callBacks->IsWindowVisible() != FALSE; }));
    EXPECT_EQ(dialog.SendMessage(foundation::WM_CALLBACKS_CHANGED), 1);
    callBacks->ShowWindow(SW_HIDE);

    // The waiting box: two operations show it, it stays until both ended. The person's command
    // starts the first.
    CDlgWaitingMsg* box = dialog.WaitingBox();
    ASSERT_NE(box, nullptr);
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    dialog.SendMessage(foundation::WM_SHOW_WAITING_BOX, 1);
    dialog.SendMessage(foundation::WM_SHOW_WAITING_BOX, 1);
    ASSERT_TRUE(ui::testing::RunUntil([&] { return box->IsWindowVisible() != FALSE; }));
    EXPECT_EQ(box->GetDlgItemText(IDC_WAITING_TEXT), "Please wait! Processing...");
    dialog.SendMessage(foundation::WM_SHOW_WAITING_BOX, 0);
    ui::testing::Spin(300);
    EXPECT_TRUE(box->IsWindowVisible());
    screenShot("dialer_waiting_box");
    dialog.SendMessage(foundation::WM_SHOW_WAITING_BOX, 0);
    EXPECT_TRUE(ui::testing::RunUntil([&] { return box->IsWindowVisible() == FALSE; }));

    // A companion program that is not there starts nothing and says nothing.
    CDialerDlg::SetProgramFolder(platform::GetUserDataFolder());
    dialog.OnRecordGreeting();
    CDialerDlg::SetProgramFolder(programs.Folder());

    // File > Exit ends the dialer.
    ChooseFromMenuBar(dialog, 0, 5);
  });
  EXPECT_TRUE(ran);
  // The side windows went with it; the call-backs window's refresh thread was stopped first.
  EXPECT_EQ(dialog.CallBacksWindow(), nullptr);
  EXPECT_EQ(dialog.DialPad(), nullptr);
  EXPECT_EQ(dialog.WaitingBox(), nullptr);
  setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace dialer
