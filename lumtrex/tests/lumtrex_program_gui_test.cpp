// The program as a user drives it, against the test's MariaDB server: the main dialog, the table
// and column dialogs, the campaign read back by the dialer's store, and WM_CAMPAIGN_READY
// reaching the dialer's window in another process, after which the dialog closes by itself. On a
// desktop of its own with openbox: a window of Lumtrex, or of the dialer it tells, that takes the
// keyboard by itself fails the test in which it does.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <wx/dialog.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "campaign_ready_listener.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/import_settings.h"
#include "list_clicks.h"
#include "lumtrex/LumtrexApp.h"
#include "lumtrex/LumtrexDlg.h"
#include "lumtrex/resource.h"
#include "mariadb_server.h"
#include "platform/messages.h"
#include "platform/named_objects.h"
#include "platform/processes.h"
#include "platform/window_handle_exchange.h"
#include "siptest/peers.h"
#include "test_support/program_output.h"
#include "test_support/temp_folder.h"
#include "test_folder.h"
#include "ui/screenshot.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "ui_test/desktop.h"
#include "ui_test/main_window.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

using namespace dialer::controls;

using namespace foundation;

namespace {

namespace fs = std::filesystem;
using lumtrex_test::ClickRow;
using lumtrex_test::ReadFile;
using lumtrex_test::Rows;
using lumtrex_test::TestFolder;

const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(
    new ui_test::DesktopEnvironment(1280, 1024, ui_test::DesktopEnvironment::Activations::Checked));

// The shown dialog with this caption, as the kit's window object.
CDialog* ShownDialog(const std::string& caption) {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog && dialog->IsShown() && dialog->GetTitle().utf8_string() == caption)
      return dynamic_cast<CDialog*>(CWnd::FromWx(dialog));
  }
  return nullptr;
}

// Runs fn with the dialog of this caption once it is shown (a modal dialog opened by a handler
// that is still running shows up in a later turn of the event loop).
void WhenShown(const std::string& caption, std::function<void(CDialog*)> fn) {
  // Looked for again after a short while (a new look at once would keep the event loop busy).
  auto* timer = new wxTimer();
  timer->Bind(wxEVT_TIMER, [timer, caption, fn](wxTimerEvent&) {
    wxTheApp->CallAfter([timer] { delete timer; });
    if (CDialog* dialog = ShownDialog(caption)) {
      fn(dialog);
      return;
    }
    WhenShown(caption, fn);
  });
  timer->StartOnce(20);
}

CListCtrl* ListOf(CDialog* dialog, int id) {
  wxWindow* list = dialog ? dialog->GetWx()->FindWindow(id) : nullptr;
  return list ? dynamic_cast<CListCtrl*>(CWnd::FromWx(list)) : nullptr;
}

// In the column dialog of the table (who, tel): maps who to First Name and tel to Phone Number,
// then OK. `fieldsShown`, when given, gets the table's columns as the dialog first lists them.
void MapNameAndPhone(CDialog* columns, std::vector<std::string>* fieldsShown = nullptr) {
  CListCtrl* fields = ListOf(columns, IDC_LIST_TABLE_FIELDS);
  CListCtrl* predefined = ListOf(columns, IDC_LIST_PREDEFINED);
  ASSERT_TRUE(fields && predefined);
  if (fieldsShown) *fieldsShown = Rows(*fields);
  ClickRow(*fields, 0);      // who
  ClickRow(*predefined, 0);  // First Name
  ui::testing::ClickButton(columns, IDC_BUTTON_MAP);
  ClickRow(*fields, 0);      // tel
  ClickRow(*predefined, 1);  // Phone Number
  ui::testing::ClickButton(columns, IDC_BUTTON_MAP);
  ui_test::ActivationCheck::PersonActs(columns->GetWx());
  ui::testing::ClickButton(columns, IDOK);
}

// The person's click on Connect Now in the main dialog, then OK in the table dialog once its first
// row is chosen, and the columns mapped; the dialog closes by itself once the dialer was told.
// `tablesShown` and `columnsShown`, when given, get what the dialogs first list.
void ImportTheFirstTable(CLumtrexDlg& dialog, std::vector<std::string>* tablesShown = nullptr,
                         std::vector<std::string>* columnsShown = nullptr) {
  WhenShown("Select a table from the database", [=](CDialog* tables) {
    CListCtrl* list = ListOf(tables, IDC_LIST_TABLES);
    ASSERT_NE(list, nullptr);
    if (tablesShown) *tablesShown = Rows(*list);
    ClickRow(*list, 0);
    WhenShown("Specify the corresponding relation",
              [=](CDialog* columns) { MapNameAndPhone(columns, columnsShown); });
    ui_test::ActivationCheck::PersonActs(tables->GetWx());
    ui::testing::ClickButton(tables, IDOK);
  });
  ui_test::ActivationCheck::PersonActs(dialog.GetWx());
  ui::testing::ClickButton(&dialog, IDC_BUTTON_CONNECT);
}

// Runs the main dialog as the program does, with `steps` inside its loop; the dialog ends by
// itself after the import (Cancel ends it, with a failure, when it does not). Answers how it
// ended.
INT_PTR RunLumtrex(CLumtrexDlg& dialog, const std::function<void()>& steps) {
  CLumtrexApp app;
  return ui_test::RunMainWindow(
      app, dialog,
      [&] {
        steps();
        EXPECT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsModal(); }))
            << "the dialog did not close after the import";
      },
      [&] { dialog.EndDialog(IDCANCEL); });
}

TEST(LumtrexProgram, ConnectNowImportsTheChosenColumnsAndTheDialerIsTold) {
  TestFolder folder;
  setenv("HOME", folder.Path().c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
  setenv("TARVIX_COMMON_DATA", (folder.Path() + "/common/").c_str(), 1);
  fs::create_directories(folder.Path() + "/common");
  RegisterLumtrexResources();

  // The dialer: its window listens in its own process and is named in "morvane.xml".
  const std::string idFile = folder.File("listener.id");
  std::vector<std::string> argv;
  argv.emplace_back(TARVIX_BIN_DIR "/lumtrex_test_listener");
  argv.push_back(idFile);
  const int listener = platform::SpawnProcess(argv);
  ASSERT_GT(listener, 0);
  while (!fs::exists(idFile)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto dialerWindow = static_cast<platform::HWND>(std::stoul(ReadFile(idFile)));
  ImportSettings dialer;
  dialer.SetPath(folder.Path() + "/common/morvane.xml");
  dialer.SetParentWindow(dialerWindow);
  dialer.SaveParentWindow();

  CLumtrexDlg dialog;
  std::vector<std::string> tablesShown, columnsShown;
  const auto steps = [&] {
    EXPECT_EQ(dialog.GetDlgItemText(IDC_EDIT_SERVER), "localhost");  // the file had no HOST yet
    ui::testing::SetText(&dialog, IDC_EDIT_SERVER, lumtrex_test::Server().Server());
    ui::testing::SetText(&dialog, IDC_EDIT_DATABASE, "sales db");
    ui::testing::SetText(&dialog, IDC_EDIT_USER, lumtrex_test::kUser);
    ui::testing::SetText(&dialog, IDC_EDIT_PASSWORD, lumtrex_test::kPassword);
    // The table dialog comes up first, then the column dialog.
    ImportTheFirstTable(dialog, &tablesShown, &columnsShown);
    // The run is over: the dialer was told, and the dialog closes after a moment.
    EXPECT_EQ(dialog.StatusText(), "Loading...");
    EXPECT_FALSE(dialog.GetDlgItem(IDC_BUTTON_CONNECT)->IsWindowEnabled());
  };
  EXPECT_EQ(RunLumtrex(dialog, steps), IDOK);
  EXPECT_EQ(tablesShown, (std::vector<std::string>{"leads"}));
  EXPECT_EQ(columnsShown, (std::vector<std::string>{"who", "tel"}));

  ASSERT_TRUE(platform::PostMessage(dialerWindow, kStopListening, 0, 0));
  int status = -1;
  ASSERT_EQ(waitpid(listener, &status, 0), listener);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "WM_CAMPAIGN_READY messages received";

  dialer.ReadCampaign();
  const std::string campaign = dialer.GetCampaignPath();
  EXPECT_EQ(campaign.rfind(folder.Path() + "/Documents/Velquin/Campaign-leads-", 0), 0u)
      << campaign;
  ContactStore store;
  store.Open(campaign);
  CppSQLite3Query rows;
  ASSERT_TRUE(store.SelectAll(rows));
  std::vector<std::pair<std::string, std::string>> contacts;
  for (; !rows.eof(); rows.nextRow()) {
    ContactRecord record;
    ContactStore::ReadRow(rows, record);
    contacts.emplace_back(record.fname, record.phone);
  }
  EXPECT_EQ(contacts,
            (std::vector<std::pair<std::string, std::string>>{{"Ann", "111"}, {"Bob", "222"}}));

  ImportSettings saved;
  saved.SetPath(folder.Path() + "/common/morvane.xml");
  saved.Load();
  EXPECT_EQ(saved.GetHost(), lumtrex_test::Server().Server());
  EXPECT_EQ(saved.GetDatabase(), "sales db");
  EXPECT_EQ(saved.GetUser(), lumtrex_test::kUser);
  unsetenv("TARVIX_COMMON_DATA");
}

// Whether the line at the left of the dialer's main window's foot, empty while no campaign is
// open, shows the open campaign's path.
bool ShowsCampaignLine(unsigned long dialerMain) {
  const ui_test::ScreenRect client = ui_test::ScreenRectOf(dialerMain);
  return !client.Empty() &&
         ui_test::ReadScreen({client.x, client.Bottom() - 30, client.width * 2 / 3, 30})
                 .CountColours() > 8;
}

// The whole way from the database to the dialer: TarvixDialer runs in its own process on a fresh
// home, the import names its window (as the dialer's "Import from MySQL" does before it starts
// this program), the user imports a table, and the running dialer opens the new campaign: it is
// the dialer's open campaign when the dialer is ended (its last campaign, with the backup the
// dialer makes of the open campaign at exit). A screenshot shows the campaign's rows in its grid.
TEST(LumtrexProgram, TheRunningDialerOpensTheImportedCampaign) {
  TestFolder folder;
  const std::string root = folder.Path() + "/";
  for (const char* name : {"home", "runtime", "common", "program"})
    fs::create_directories(root + name);
  fs::permissions(root + "runtime", fs::perms::owner_all);
  setenv("HOME", (root + "home").c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  setenv("XDG_RUNTIME_DIR", (root + "runtime").c_str(), 1);
  setenv("TARVIX_COMMON_DATA", (root + "common/").c_str(), 1);
  RegisterLumtrexResources();
  // The dialer from a program folder of its own: no companion program of the build starts.
  test_support::PlaceProgram(TARVIX_BIN_DIR "/TarvixDialer", root + "program/TarvixDialer");
  for (const auto& entry : fs::directory_iterator(TARVIX_BIN_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".so") != std::string::npos)
      fs::create_symlink(entry.path(), root + "program/" + name);
  }
  // A SIP port of its own: the default one may be held by another dialer of this machine, and
  // the dialer would then report its owner in a box.
  {
    const std::string data = root + "home/.local/share/Tarvix/";
    fs::create_directories(data);
    fs::permissions(data, fs::perms::owner_all);
    foundation::GetSettings()->SetFile(data + "confserver.xml");
    foundation::LoadSettings();
    foundation::GetSettings()->sipport = siptest::FreePortBlock(3);
    ASSERT_TRUE(foundation::SaveSettings());
    foundation::DestroySettings();
  }
  // Declared before the dialer's guard below: checked once the dialer has ended.
  const test_support::ProgramOutput output(root + "dialer-output.txt", "TarvixDialer");
  // The dialer's windows are the program's too; the person starts it.
  const ui_test::ActivationCheck::ProgramFolder programs(root + "program/");
  ui_test::ActivationCheck::ProgramStarts();
  const int dialer = test_support::StartProgram({root + "program/TarvixDialer"}, output);
  ASSERT_GT(dialer, 0);
  // A test that stops early takes the dialer with it.
  struct EndDialer {
    int pid;
    ~EndDialer() {
      if (kill(pid, 0) == 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } endDialer{dialer};
  platform::HWND dialerWindow = 0;
  unsigned long dialerMain = 0;
  ASSERT_TRUE(ui::testing::RunUntil(
      [&] {
        if (auto mapping = platform::FileMapping::Open(platform::kOwnWindowMappingName))
          std::memcpy(&dialerWindow, mapping->Data(), sizeof dialerWindow);
        return dialerWindow != 0;
      },
      ui_test::kProgramStartMs));
  // Its start is over once its main window has the keyboard.
  ASSERT_TRUE(ui_test::WaitFor(
      [&] {
        dialerMain = ui_test::FindTopLevel("Tarvix Auto Dialer - Multi-line Edition");
        return dialerMain != 0 && ui_test::ActiveWindow() == dialerMain;
      },
      ui_test::kProgramStartMs));
  ImportSettings named;
  named.SetPath(root + "common/morvane.xml");
  named.SetParentWindow(dialerWindow);
  ASSERT_TRUE(named.SaveParentWindow());

  CLumtrexDlg dialog;
  const auto steps = [&] {
    ui::testing::SetText(&dialog, IDC_EDIT_SERVER, lumtrex_test::Server().Server());
    ui::testing::SetText(&dialog, IDC_EDIT_DATABASE, "sales db");
    ui::testing::SetText(&dialog, IDC_EDIT_USER, lumtrex_test::kUser);
    ui::testing::SetText(&dialog, IDC_EDIT_PASSWORD, lumtrex_test::kPassword);
    ImportTheFirstTable(dialog);
    EXPECT_EQ(dialog.StatusText(), "Loading...");
  };
  EXPECT_EQ(RunLumtrex(dialog, steps), IDOK);
  named.ReadCampaign();
  const std::string campaign = named.GetCampaignPath();
  ASSERT_FALSE(campaign.empty());

  // The dialer opens the campaign: its path shows at the main window's foot. Then its session
  // ends, as File > Exit ends it.
  EXPECT_TRUE(ui_test::WaitFor([&] { return ShowsCampaignLine(dialerMain); }, 20000))
      << "the dialer did not open the campaign";
  const std::string shots = TARVIX_BIN_DIR "/../screenshots/";
  fs::create_directories(shots);
  EXPECT_TRUE(ui::SaveScreenAreaPng(0, 0, 1280, 1024, shots + "dialer_opened_mysql_import.png"));
  kill(dialer, SIGTERM);
  int status = -1;
  ASSERT_EQ(waitpid(dialer, &status, 0), dialer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string settings = ReadFile(root + "home/.local/share/Tarvix/confserver.xml");
  EXPECT_NE(settings.find("<lastcamp>" + campaign + "</lastcamp>"), std::string::npos) << settings;
  EXPECT_TRUE(fs::exists(campaign + ".Backup"));
  unsetenv("TARVIX_COMMON_DATA");
}

}  // namespace
