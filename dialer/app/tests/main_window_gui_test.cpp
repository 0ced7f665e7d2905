// The dialer's main window and program under Xvfb: a loaded campaign in the grid (read back from
// the grid, screenshot kept), Enter and close keep the dialer, a second start brings the window
// back, Exit leaves the campaign backup and the settings, and the built program on a fresh home
// folder starts cleanly and ends through Exit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <wx/app.h>
#include <wx/grid.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "dialer/app/DialerDlg.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/options/DlgOptions.h"
#include "dialer/options/options_resources.h"
#include "main_window_fixture.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/named_objects.h"
#include "platform/window_handle_exchange.h"
#include "test_support/program_output.h"
#include "test_support/temp_folder.h"
#include "ui/menu.h"
#include "ui/shell.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "ui_test/desktop.h"
#include "free_sip_port.h"

extern char** environ;

namespace dialer {

using namespace ::foundation;
namespace {

namespace fs = std::filesystem;

// Every test program runs with its own home, data and runtime folders, on a desktop of its own
// with openbox: a window of the dialer (in this process, or the built program run from the program
// folder) that takes the keyboard by itself fails the test in which it does.
class DialerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_.emplace("tarvix-dialer-gui");
    root_ = folder_->Dir();
    for (const char* name : {"home", "runtime", "common", "program"}) {
      fs::create_directories(root_ + name);
    }
    // The dialer starts its companions (the reminder among them) from its program folder: here
    // one without them, so no test leaves a program of the build running. The built program is
    // run from there too: a copy, beside links to the libraries it loads from its folder.
    CDialerDlg::SetProgramFolder(root_ + "program/");
    test_support::PlaceProgram(TARVIX_BIN_DIR "/TarvixDialer", root_ + "program/TarvixDialer");
    for (const auto& entry : fs::directory_iterator(TARVIX_BIN_DIR)) {
      if (entry.path().filename().string().find(".so") != std::string::npos) {
        fs::create_symlink(entry.path(), root_ + "program/" + entry.path().filename().string());
      }
    }
    fs::permissions(root_ + "runtime", fs::perms::owner_all);
    setenv("HOME", (root_ + "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "runtime").c_str(), 1);
    setenv("TARVIX_COMMON_DATA", (root_ + "common/").c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) {
      unsetenv(name);
    }
    programs_.emplace(root_ + "program/");
    desktop_.SetUp();
  }
  void TearDown() override {
    desktop_.TearDown();
    programs_.reset();
    folder_.reset();
  }
  static const std::string& Root() { return root_; }

 private:
  static inline std::optional<test_support::TempFolder> folder_;
  static inline std::string root_;
  std::optional<ui_test::ActivationCheck::ProgramFolder> programs_;
  ui_test::DesktopEnvironment desktop_{1280, 1024,
                                       ui_test::DesktopEnvironment::Activations::Checked};
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DialerEnvironment);

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// Starts the built dialer with the environment given, as the person does; its standard output and
// error go to `output`'s file, checked for toolkit complaints.
pid_t StartDialer(const std::vector<std::string>& env, const test_support::ProgramOutput& output) {
  ui_test::ActivationCheck::ProgramStarts();
  return test_support::StartProgram({DialerEnvironment::Root() + "program/TarvixDialer"}, output,
                                    env);
}

std::vector<std::string> InheritedEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
  return env;
}

// Waits for the child to end; its exit status, or -1 when it did not end in time.
int WaitForExit(pid_t pid, int maxMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ui::testing::Spin(20);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

struct FixtureContact {
  const char* fname;
  const char* phone;
  const char* result;
};
// An empty phone, a contact that already has a result, a Do-Not-Call number, three callable ones.
constexpr FixtureContact kFixture[] = {
    {"Ann", "", ""},           {"Ben", "3035550122", "Busy"}, {"Cid", "2025550111", ""},
    {"Dee", "4045550133", ""}, {"Eve", "5055550144", ""},     {"Fay", "6065550155", ""},
};

// The fixture's contacts in the campaign `fileName` of the documents folder: its path, and its
// database's in `database`.
std::string WriteFixtureCampaign(const std::string& fileName, std::string* database = nullptr) {
  std::vector<ContactRecord> contacts;
  for (const FixtureContact& contact : kFixture) {
    ContactRecord record = testing::Contact(contact.fname, std::string(contact.fname) + "son",
                                            contact.phone, contact.result);
    record.note = "fixture";
    contacts.push_back(record);
  }
  return testing::WriteCampaign(fileName, contacts, database);
}

TEST(DialerMainWindowTest, ShowsTheCampaignHidesToTheTrayComesBackAndExitsWithABackup) {
  std::string database;
  const std::string campaign = WriteFixtureCampaign("fixture.xml", &database);
  // Stands for the running dialer's single-instance mutex (the application object takes it).
  bool existed = false;
  auto mutex = platform::NamedMutex::Create("TARVIXDIALER", &existed);
  ASSERT_TRUE(mutex);
  ASSERT_FALSE(existed);

  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  bool checked = false;
  testing::RunMainWindow(dialog, [&] {
    checked = true;
    EXPECT_EQ(dialog.GetWindowText(), "Tarvix Auto Dialer - Multi-line Edition");
    dialog.OpenCampaign(campaign);
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsCampaignLoading(); }));
    wxGrid* grid = dialog.Grid().Grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 6);
    std::vector<std::string> header;
    for (int c = 0; c < grid->GetNumberCols(); ++c) {
      header.push_back(grid->GetColLabelValue(c).utf8_string());
    }
    EXPECT_EQ(header, (std::vector<std::string>{"First Name", "Last Name", "Phone Number", "Notes",
                                                "Call Disposition", "Duration"}));
    for (int r = 0; r < 6; ++r) {
      EXPECT_EQ(grid->GetRowLabelValue(r).utf8_string(), std::to_string(r + 1));
      EXPECT_EQ(grid->GetCellValue(r, 0).utf8_string(), kFixture[r].fname);
      EXPECT_EQ(grid->GetCellValue(r, 2).utf8_string(), kFixture[r].phone);
      EXPECT_EQ(grid->GetCellValue(r, 4).utf8_string(), kFixture[r].result);
    }
    ui::testing::Spin(300);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "dialer_main_window").empty());

    // Enter does not end the dialer; closing only hides it.
    EXPECT_FALSE(dialog.OnCommand(IDOK, 0));
    dialog.OnClose();
    EXPECT_FALSE(dialog.IsWindowVisible());

    // A second start finds the window through its published id, shows it and ends at once.
    const test_support::ProgramOutput secondOutput(DialerEnvironment::Root() + "second-start.err",
                                                   "The second TarvixDialer");
    pid_t second = StartDialer(InheritedEnvironment(), secondOutput);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForExit(second, 20000), 0);
    EXPECT_TRUE(ui::testing::RunUntil([&] { return dialog.IsWindowVisible() != FALSE; }, 5000));
  });
  EXPECT_TRUE(checked);

  EXPECT_TRUE(fs::exists(campaign + ".Backup"));
  EXPECT_TRUE(fs::exists(database + ".Backup"));
  EXPECT_EQ(fs::file_size(database + ".Backup"), fs::file_size(database));
  const std::string settings = platform::GetUserDataFolder() + "confserver.xml";
  std::string text = ReadFile(settings);
  EXPECT_NE(text.find("<lastcamp>" + campaign + "</lastcamp>"), std::string::npos) << text;
  EXPECT_NE(text.find("<pos>"), std::string::npos);
  EXPECT_EQ(ModeOf(settings), 0600u);
  EXPECT_EQ(ModeOf(platform::GetUserDataFolder()), 0700u);
}

TEST(DialerMainWindowTest, GridPostsItsEventsAndDeleteRemovesTheContactEverywhere) {
  const std::string campaign = WriteFixtureCampaign("grid.xml");

  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  testing::RunMainWindow(dialog, [&] {
    dialog.OpenCampaign(campaign);
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsCampaignLoading(); }));
    wxGrid* grid = dialog.Grid().Grid();
    ASSERT_EQ(grid->GetNumberRows(), 6);

    // Clicks and edits reach the owner with grid rows and columns counted from 1.
    std::vector<std::tuple<platform::UINT, platform::WPARAM, platform::LPARAM>> seen;
    platform::HWND owner = platform::CreateMessageWindow(
        [&](platform::HWND, platform::UINT m, platform::WPARAM w, platform::LPARAM l) {
          seen.emplace_back(m, w, l);
          return platform::LRESULT{0};
        });
    dialog.Grid().SetOwner(owner);
    for (wxEventType type :
         {wxEVT_GRID_CELL_RIGHT_CLICK, wxEVT_GRID_CELL_LEFT_CLICK, wxEVT_GRID_CELL_CHANGED}) {
      wxGridEvent event(grid->GetId(), type, grid, 2, 3);
      grid->ProcessWindowEvent(event);
    }
    ui::testing::RunUntil([&] { return seen.size() == 3; }, 3000);
    using Seen = std::tuple<platform::UINT, platform::WPARAM, platform::LPARAM>;
    EXPECT_EQ(seen, (std::vector<Seen>{Seen{WM_GRID_RCLICK, 3, 4}, Seen{WM_GRID_CLICK, 3, 4},
                                       Seen{WM_GRID_CELL_EDITED, 3, 4}}));
    dialog.Grid().SetOwner(dialog.GetSafeHwnd());
    platform::DestroyMessageWindow(owner);

    // Delete asks first; No keeps the contact, Yes removes it from grid, list and store.
    const CallKey key = dialog.Grid().Model().GetRowKey(4);  // "Dee"
    for (int answer : {platform::IDNO, platform::IDYES}) {
      platform::ScriptedMessageBoxes boxes;
      boxes.Answer(answer);
      grid->SetGridCursor(3, 1);
      wxKeyEvent key_event(wxEVT_KEY_DOWN);
      key_event.m_keyCode = WXK_DELETE;
      grid->ProcessWindowEvent(key_event);
      ASSERT_TRUE(ui::testing::RunUntil([&] { return boxes.Boxes().size() == 1; }, 3000));
      EXPECT_EQ(boxes.Boxes()[0].request.caption, "Delete contact...");
      EXPECT_EQ(boxes.Boxes()[0].request.text,
                "Are you sure you want to delete the selected item?");
      ui::testing::Spin(50);
      ContactRecord record;
      bool expectKept = answer == platform::IDNO;
      EXPECT_EQ(grid->GetNumberRows(), expectKept ? 6 : 5);
      EXPECT_EQ(GetContactList()->FindByKey(key, record), expectKept);
      EXPECT_EQ(GetContactStore()->Count(), expectKept ? 6 : 5);
      EXPECT_EQ(grid->GetCellValue(3, 0).utf8_string(), expectKept ? "Dee" : "Eve");
    }
  });
}

TEST(DialingControlBarTest, PostsPauseResumeAndStopAndHidesOnStop) {
  CDialerDlg::RegisterTemplates();
  std::vector<platform::UINT> requests;
  platform::HWND mainWindow = platform::CreateMessageWindow(
      [&](platform::HWND, platform::UINT m, platform::WPARAM, platform::LPARAM) {
        requests.push_back(m);
        return platform::LRESULT{0};
      });
  CDlgDialingControl bar;
  ASSERT_TRUE(bar.Create(IDD_DIALING_CONTROL, nullptr));
  bar.SetRequestWindow(mainWindow);
  bar.ShowWindow(SW_SHOWNOACTIVATE);
  ui::testing::Spin(200);
  EXPECT_EQ(bar.GetWindowText(), "Dialing Control");
  CRect rect;
  bar.GetWindowRect(&rect);
  CRect area = GetDesktopWorkArea(nullptr);
  EXPECT_NEAR(rect.right, area.right - 20, 12);  // window decorations may add a few pixels
  EXPECT_TRUE(IsTopMost(&bar));
  EXPECT_FALSE(ui::testing::Screenshot(&bar, "dialing_control_bar").empty());

  ASSERT_TRUE(ui::testing::ClickButton(&bar, IDC_BAR_PAUSE));
  EXPECT_EQ(bar.GetDlgItemText(IDC_BAR_PAUSE), "Resume Dialing");
  ASSERT_TRUE(ui::testing::ClickButton(&bar, IDC_BAR_PAUSE));
  EXPECT_EQ(bar.GetDlgItemText(IDC_BAR_PAUSE), "Pause Dialing");
  ASSERT_TRUE(ui::testing::ClickButton(&bar, IDC_BAR_STOP));
  ui::testing::RunUntil([&] { return requests.size() == 3; }, 3000);
  EXPECT_EQ(requests, (std::vector<platform::UINT>{WM_BAR_PAUSE_DIALING, WM_BAR_RESUME_DIALING,
                                                   WM_BAR_STOP_DIALING}));
  EXPECT_FALSE(bar.IsWindowVisible());
  bar.OnClose();  // closing only hides
  EXPECT_TRUE(bar.IsWindow());
  bar.DestroyWindow();
  platform::DestroyMessageWindow(mainWindow);
}

TEST(DialerProgramTest, StartsOnAFreshHomeAndEndsThroughExit) {
  const test_support::TempFolder homeFolder("tarvix-fresh-home");
  const std::string home = homeFolder.Dir();
  std::vector<std::string> env;
  for (const std::string& entry : InheritedEnvironment()) {
    if (entry.rfind("HOME=", 0) == 0 || entry.rfind("TARVIX_COMMON_DATA=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("HOME=" + home);
  env.push_back("TARVIX_COMMON_DATA=" + home + "common/");
  const std::string errors = home + "stderr.txt";
  const test_support::ProgramOutput output(errors, "TarvixDialer");
  // The main windows of earlier tests in this process published their ids in the same mapping:
  // only a new id is the started dialer's.
  auto publishedId = [] {
    platform::HWND id = 0;
    if (auto mapping = platform::FileMapping::Open(platform::kOwnWindowMappingName)) {
      std::memcpy(&id, mapping->Data(), sizeof(id));
    }
    return id;
  };
  const platform::HWND earlier = publishedId();
  pid_t pid = StartDialer(env, output);
  ASSERT_GT(pid, 0);

  // The main window's id appears in "QUVALNotifyMessage" once the window exists.
  platform::HWND window = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (window == 0 && std::chrono::steady_clock::now() < until) {
    window = publishedId();
    if (window == earlier) window = 0;
    if (window == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_NE(window, 0u) << ReadFile(errors);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The session's end request goes the way of File > Exit.
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitForExit(pid, 30000), 0);

  // Nothing on standard error, the sound library's notes about a machine without a sound card
  // included.
  EXPECT_EQ(ReadFile(errors), "");
  const std::string settings = home + ".local/share/Tarvix/confserver.xml";
  EXPECT_TRUE(fs::exists(settings));
  EXPECT_EQ(ModeOf(settings), 0600u);
  EXPECT_TRUE(fs::is_directory(home + "Documents/Tarvix/Records"));
  std::error_code ignored;
  fs::remove_all(home, ignored);
}

}  // namespace
// Runs fn with the window find() answers once there is one, looking again every 20 ms (a modal
// dialog opened by a handler that is still running shows in a later turn of the event loop).
static void WhenThere(std::function<CWnd*()> find, std::function<void(CWnd*)> fn) {
  auto* timer = new wxTimer();
  timer->Bind(wxEVT_TIMER, [timer, find, fn](wxTimerEvent&) {
    wxTheApp->CallAfter([timer] { delete timer; });
    if (CWnd* window = find()) {
      fn(window);
      return;
    }
    WhenThere(find, fn);
  });
  timer->StartOnce(20);
}

// The toolbar's Options button offers the options dialog and the column chooser; the options' OK
// writes the changed SIP server into the settings file, and the main window then registers again
// with it.
TEST(DialerMainWindowTest, TheOptionsButtonsMenuOpensTheOptionsAndOkSavesTheNewSipServer) {
  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  bool edited = false;
  std::string menuShot;
  bool chooserShown = false;
  testing::RunMainWindow(dialog, [&] {
    // The second item: the column chooser, cancelled once it shows.
    ui::testing::RunSoon([&] {
      ASSERT_NE(ui::ActivePopupMenu(), nullptr);
      ui::ActivePopupMenu()->ClickItem(1);
      WhenThere([] { return FindTopLevelWindow("Customize display of columns "); },
                [&](CWnd* chooser) {
                  chooserShown = true;
                  ui::testing::ClickButton(chooser, IDCANCEL);
                });
    });
    ASSERT_TRUE(ui::testing::ClickButton(&dialog, IDC_OPTIONS_BUTTON));
    EXPECT_TRUE(chooserShown);

    // The first item: the options.
    ui::testing::RunSoon([&] {
      ui::PopupMenuSession* menu = ui::ActivePopupMenu();
      ASSERT_NE(menu, nullptr);
      ui::testing::Spin(600);
      menuShot = ui::testing::Screenshot(menu->Window(), "dialer_options_button_menu");
      menu->ClickItem(0);
      auto findOptions = []() -> CWnd* {
        for (wxWindow* window : wxTopLevelWindows) {
          auto* options = dynamic_cast<CDlgOptions*>(CWnd::FromWx(window));
          if (options && window->IsShown()) return options;
        }
        return nullptr;
      };
      WhenThere(findOptions, [&](CWnd* found) {
        auto* options = static_cast<CDlgOptions*>(found);
        options->ShowPage(CDlgOptions::kSipAccount);
        edited = ui::testing::SetText(options->GetPage(CDlgOptions::kSipAccount), IDC_SIP_DOMAIN,
                                      "sip.options.example");
        ui::testing::ClickButton(options, IDOK);
      });
    });
    ASSERT_TRUE(ui::testing::ClickButton(&dialog, IDC_OPTIONS_BUTTON));
  });
  EXPECT_FALSE(menuShot.empty());
  ASSERT_TRUE(edited);
  const std::string text = ReadFile(platform::GetUserDataFolder() + "confserver.xml");
  EXPECT_NE(text.find("<sipdomain>sip.options.example</sipdomain>"), std::string::npos) << text;
  // The next main window of the test program starts without this server, which it could not
  // reach (its engine's error box would come up).
  fs::remove(platform::GetUserDataFolder() + "confserver.xml");
}

}  // namespace dialer
