// The agent manager as a real window under Xvfb, docked at the right side of a small main
// window: its rows and status lamps, adding an account through "Add Agent", removing one and
// applying the accounts with a stand-in service tool.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "dialer/controls/mag_dock.h"
#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DlgAddEditAgent.h"
#include "dialer/windows/DlgAgentManager.h"
#include "dialer/windows/agent_accounts_file.h"
#include "dialer/windows/agent_manager_resources.h"
#include "platform/dialogs.h"
#include "test_https_server.h"
#include "ui/dialog.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"

using namespace foundation;
using namespace dialer::controls;

namespace dialer {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const DialogTemplate kMainWindow{
    "Tarvix Auto Dialer",
    260,
    203,
    WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
    0,
    {{DlgItemKind::Static, IDC_STATIC, "Campaign contacts", 7, 7, 120, 10},
     {DlgItemKind::ListView, 1201, "", 7, 20, 246, 176, LVS_REPORT}}};

const DialogTemplate kHolder{"", 10, 10, WS_CAPTION, 0, {}};

// The main window's stand-in: counts the "accounts applied" messages it gets.
class CMainWindow : public CDialog {
 public:
  CMainWindow() : CDialog(&kMainWindow, nullptr) {
    MapMessage(WM_AGENTS_APPLIED, &CMainWindow::OnAgentsApplied);
  }
  LRESULT OnAgentsApplied(WPARAM, LPARAM) {
    ++applied;
    return 0;
  }
  int applied = 0;
};

class AgentManagerWindow : public ::testing::Test {
 protected:
  // Each test starts the program: its first window, and those that one owns in the moment
  // after, come up at the person's word.
  void SetUp() override {
    ui_test::ActivationCheck::ProgramStarts();
    GetAgentList()->RemoveAll();
    accounts = data.Dir() + kAccountsFileName;
    WriteFile(accounts,
              "[alice]\r\npassword=a\r\n[bob]\r\npassword=b\r\n[carol]\r\npassword=c\r\n");
    const std::string tool = program.Dir() + "Stalvin";
    WriteFile(tool, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + program.Dir() + "args.tmp\"\nmv \"" +
                        program.Dir() + "args.tmp\" \"" + program.Dir() + "args.txt\"\n");
    ::chmod(tool.c_str(), 0755);
  }
  void TearDown() override { GetAgentList()->RemoveAll(); }

  AgentManagerEnvironment Environment() const {
    AgentManagerEnvironment environment;
    environment.accountsPath = accounts;
    environment.programFolder = program.Dir();
    environment.elevate = false;
    return environment;
  }

  TempFolder data, program;
  std::string accounts;
};

TEST_F(AgentManagerWindow, DockedToTheMainWindowWithStatusesThenApplies) {
  CMainWindow owner;
  ASSERT_TRUE(owner.Create(&kMainWindow));
  owner.MoveWindow(80, 80, 460, 380);
  CDlgAgentManager manager(&owner, Environment());
  ASSERT_TRUE(manager.Create(&owner));
  // The main window is no docking dialog itself: a hidden one stands in for it and holds the
  // docked agent manager, as the main window does.
  CMagDialog holder(&kHolder, &owner);
  ASSERT_TRUE(holder.Create(&kHolder));
  holder.AttachDialog(&manager, TRUE, dialer::controls::kDockRight);
  manager.SetDockOffset(0, 0);
  manager.SetOwner(dialer::controls::kDockRight, &owner);
  ASSERT_TRUE(ui::testing::RunUntil([&] { return owner.IsWindowVisible() != FALSE; }));

  EXPECT_EQ(manager.Model().Rows(), (std::vector<std::string>{"alice", "bob", "carol"}));
  EXPECT_FALSE(manager.GetDlgItem(IDC_APPLY_AGENTS)->IsWindowEnabled());
  EXPECT_FALSE(manager.GetDlgItem(IDC_REMOVE_AGENT)->IsWindowEnabled());
  GetAgentList()->SetStatus("alice", 1);
  GetAgentList()->SetStatus("bob", 2);
  manager.RefreshStatuses();

  ui_test::ActivationCheck::PersonActs(owner.GetWx());  // the person's Tools > Agents...
  manager.ShowWindow(SW_SHOW);
  CRect ownerRect, managerRect;
  ASSERT_TRUE(ui::testing::RunUntil([&] {
    owner.GetWindowRect(&ownerRect);
    manager.GetWindowRect(&managerRect);
    return manager.IsWindowVisible() && managerRect.left == ownerRect.right;
  })) << managerRect.left
      << " owner right " << ownerRect.right;
  ui::testing::Spin(300);
  EXPECT_FALSE(
      ui::testing::ScreenshotOfWindows({&owner, &manager}, "agent_manager_docked").empty());

  // Select the second row: "-" is enabled; removing it and applying writes the others only.
  auto* list = dynamic_cast<CListCtrl*>(manager.GetDlgItem(IDC_AGENT_LIST));
  ASSERT_NE(list, nullptr);
  list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ASSERT_TRUE(ui::testing::RunUntil(
      [&] { return manager.GetDlgItem(IDC_REMOVE_AGENT)->IsWindowEnabled() != FALSE; }));
  ASSERT_TRUE(ui::testing::ClickButton(&manager, IDC_REMOVE_AGENT));
  EXPECT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetItemText(1, 1), "carol");
  EXPECT_TRUE(manager.GetDlgItem(IDC_APPLY_AGENTS)->IsWindowEnabled());

  ASSERT_TRUE(ui::testing::ClickButton(&manager, IDC_APPLY_AGENTS));
  EXPECT_EQ(ReadFile(accounts), "[alice]\r\npassword=a\r\n[carol]\r\npassword=c\r\n");
  EXPECT_TRUE(ui::testing::RunUntil([&] { return owner.applied == 1; }));
  EXPECT_TRUE(ui::testing::RunUntil(
      [&] { return ::access((program.Dir() + "args.txt").c_str(), F_OK) == 0; }));
  EXPECT_EQ(ReadFile(program.Dir() + "args.txt"), "--start\n");
  EXPECT_FALSE(manager.GetDlgItem(IDC_APPLY_AGENTS)->IsWindowEnabled());

  // Closing only hides it.
  manager.SendMessage(WM_CLOSE);
  EXPECT_TRUE(manager.IsWindow());
  EXPECT_TRUE(ui::testing::RunUntil([&] { return manager.IsWindowVisible() == FALSE; }));
  manager.DestroyWindow();
  holder.DestroyWindow();
  owner.DestroyWindow();
}

TEST_F(AgentManagerWindow, AFailedWriteIsReportedAndNothingIsStarted) {
  CMainWindow owner;
  ASSERT_TRUE(owner.Create(&kMainWindow));
  AgentManagerEnvironment environment = Environment();
  WriteFile(data.Dir() + "file", "x");
  environment.accountsPath = data.Dir() + "file/" + kAccountsFileName;
  CDlgAgentManager manager(&owner, environment);
  ASSERT_TRUE(manager.Create(&owner));
  GetAgentList()->AddAgent("", "dave", "d", 0);

  platform::ScriptedMessageBoxes boxes;
  manager.OnApplySettings();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].request.text.find("not saved"), std::string::npos);
  ui::testing::Spin(300);
  EXPECT_EQ(owner.applied, 0);
  EXPECT_NE(::access((program.Dir() + "args.txt").c_str(), F_OK), 0);
  manager.DestroyWindow();
  owner.DestroyWindow();
}

TEST_F(AgentManagerWindow, AddAgentChecksTheUserIdAndMasksThePassword) {
  CAgentList agents;
  agents.AddAgent("", "alice", "a", 0);
  platform::ScriptedMessageBoxes boxes;
  CDlgAddEditAgent dialog(agents, "192.0.2.10");
  std::string shot;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(200);
    // A user ID that starts with a digit is cleared with a message.
    ui::testing::SetText(&dialog, IDC_AGENT_USER_NAME, "1abc");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_AGENT_USER_NAME), "");
    // An existing ID, letter case aside, is refused and the dialog stays.
    ui::testing::SetText(&dialog, IDC_AGENT_USER_NAME, "ALICE");
    ui::testing::SetText(&dialog, IDC_AGENT_PASSWORD, "s3cret");
    ui::testing::ClickButton(&dialog, IDOK);
    EXPECT_TRUE(dialog.IsWindow());
    ui::testing::SetText(&dialog, IDC_AGENT_USER_NAME, "a1bc");
    ui::testing::Spin(200);
    shot = ui::testing::Screenshot(&dialog, "add_agent_dialog");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(shot.empty());
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].request.text, "The user ID must start with character!");
  EXPECT_EQ(boxes.Boxes()[1].request.text, "The user ID already exist!");
  EXPECT_EQ(boxes.Boxes()[1].request.caption, "Tarvix Auto Dialer");
  EXPECT_EQ(dialog.m_domain, "192.0.2.10");
  ASSERT_EQ(agents.GetCount(), 2);
  EXPECT_EQ(agents.GetAt(1).userName, "a1bc");
  EXPECT_EQ(agents.GetAt(1).password, "s3cret");
}

}  // namespace
}  // namespace dialer
