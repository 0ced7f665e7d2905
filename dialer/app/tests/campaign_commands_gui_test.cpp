// The main window's campaign commands end to end under Xvfb: Import CSV File through the import
// dialog into the grid, the contact list and a new default campaign file; Export CSV File and
// Export Campaign File (refusing the open campaign's own file, never doubling rows); Import
// Campaign File of a name that is not there, reported, which leaves the open campaign; the web
// report; the Do-Not-Call reload message; Remove Current Campaign. Screenshot kept. Import
// Campaign File of a file that is no XML, refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <wx/grid.h>

#include "dialer/app/DialerDlg.h"
#include "main_window_fixture.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DlgImportContacts.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "ui/shell.h"
#include "ui/testing.h"
#include "free_sip_port.h"

namespace dialer {

using namespace ::foundation;
namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The ASCII text of a UTF-16LE file (every other byte).
std::string AsciiOfUtf16(const std::string& bytes) {
  std::string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
  return text;
}

int RowsIn(const std::string& database) {
  CppSQLite3DB db;
  db.open(database);
  return db.execScalar("select count(*) from contacts;");
}

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(DialerCampaignCommandsTest, ImportExportAndReportThroughTheMainWindowsCommands) {
  const std::string documents = platform::GetDocumentsDataFolder();
  fs::create_directories(documents);
  const std::string work = documents + "commands/";
  fs::create_directories(work);
  const std::string csv = work + "people.csv";
  std::ofstream(csv, std::ios::binary)
      << "First Name,Last Name,Phone,Notes\r\nAnn,Lee,5550100,vip\r\nBen,Ray,5550101,\r\n"
         "Cid,Oak,5550102,call after 5\r\n";

  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  std::vector<CDialerDlg::FileRequest> asked;
  std::string answer;
  dialog.SetFileChooser([&](const CDialerDlg::FileRequest& request) {
    asked.push_back(request);
    if (request.open && request.filter == "CSV Files|*.csv||") {
      // The import dialog opens next: press its OK once it shows.
      ui::testing::RunSoon([] {
        CWnd* import = nullptr;
        ui::testing::RunUntil([&] { return (import = FindTopLevelWindow("Import Contacts")); },
                              10000);
        if (!import) return;
        ui::testing::Spin(100);
        ui::testing::ClickButton(import, IDOK);
      });
    }
    return answer;
  });

  bool ran = false;
  testing::RunMainWindow(dialog, [&] {
    ran = true;
    // Import > Import CSV File with no campaign open.
    answer = csv;
    testing::ChooseCommand(dialog, 32778);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].defaultExt, "*.csv");
    wxGrid* grid = dialog.Grid().Grid();
    ASSERT_EQ(grid->GetNumberRows(), 3);
    EXPECT_EQ(grid->GetCellValue(0, 0).utf8_string(), "Ann");
    EXPECT_EQ(grid->GetCellValue(2, 2).utf8_string(), "5550102");
    EXPECT_EQ(GetContactList()->GetCount(), 3);

    // The contacts went into a new campaign named after the time, in the documents folder.
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsSavingCampaign(); }));
    std::string campaign;
    ASSERT_TRUE(GetContactStore()->GetCampaignPath(campaign));
    EXPECT_EQ(campaign.rfind(documents + "Campaign-", 0), 0u) << campaign;
    EXPECT_EQ(dialog.GetDlgItemText(IDC_CAMPAIGN_LINE), " " + campaign);
    const std::string database = GetContactStore()->GetDatabasePath();
    EXPECT_EQ(RowsIn(database), 3);
    EXPECT_EQ(ModeOf(database), 0600u);
    ui::testing::Spin(300);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "dialer_imported_campaign").empty());

    // Import > Import Campaign File with a name that is not there (a slip typing it into the
    // file dialog): it is reported, and the open campaign stays open, in the grid and on the
    // campaign line.
    answer = work + "no-such-campaign.xml";
    {
      platform::ScriptedMessageBoxes boxes;
      testing::ChooseCommand(dialog, 32777);
      ASSERT_TRUE(ui::testing::RunUntil([&] { return !boxes.Boxes().empty(); }));
      EXPECT_EQ(boxes.Boxes()[0].request.text, answer + ": No such file or directory");
    }
    EXPECT_EQ(grid->GetNumberRows(), 3);
    EXPECT_EQ(GetContactList()->GetCount(), 3);
    EXPECT_TRUE(GetContactStore()->HasCampaign());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_CAMPAIGN_LINE), " " + campaign);
    EXPECT_FALSE(fs::exists(answer));

    // Export > Export CSV File.
    answer = work + "out.csv";
    testing::ChooseCommand(dialog, 32780);
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsExportingCsv(); }));
    const std::string exported = AsciiOfUtf16(Bytes(answer));
    EXPECT_EQ(exported.rfind("First name,Last name,Phone,", 0), 0u) << exported;
    EXPECT_NE(exported.find("\r\nAnn,Lee,5550100,"), std::string::npos);
    EXPECT_NE(exported.find("\r\nCid,Oak,5550102,"), std::string::npos);
    EXPECT_EQ(ModeOf(answer), 0600u);

    // Export > Export Campaign File: not onto the open campaign, and twice onto another file
    // without doubling its rows; the exported campaign becomes the store, the line stays.
    {
      platform::ScriptedMessageBoxes boxes;
      answer = campaign;
      testing::ChooseCommand(dialog, 32779);
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_NE(boxes.Boxes()[0].request.text.find("open campaign's own file"), std::string::npos);
    }
    EXPECT_EQ(RowsIn(database), 3);
    answer = work + "copy.xml";
    for (int i = 0; i < 2; ++i) {
      testing::ChooseCommand(dialog, 32779);
      ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsSavingCampaign(); }));
    }
    std::string open;
    ASSERT_TRUE(GetContactStore()->GetCampaignPath(open));
    EXPECT_EQ(open, work + "copy.xml");
    EXPECT_EQ(RowsIn(GetContactStore()->GetDatabasePath()), 3);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_CAMPAIGN_LINE), " " + campaign);

    // The web report; a cancelled dialog afterwards writes the same file again.
    answer = work + "report.html";
    ASSERT_TRUE(dialog.WriteHtmlReport());
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsWritingReport(); }));
    const std::string page = AsciiOfUtf16(Bytes(answer));
    EXPECT_NE(page.find("fname: \"Cid\""), std::string::npos);
    fs::remove(answer);
    answer.clear();
    ASSERT_TRUE(dialog.WriteHtmlReport());
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsWritingReport(); }));
    EXPECT_TRUE(fs::exists(work + "report.html"));

    // The options dialog's reload message reads the Do-Not-Call file on a thread.
    const std::string dnc = work + "dnc.csv";
    std::ofstream(dnc) << "5550101\n5550199\n";
    GetSettings()->donotcall = true;
    GetSettings()->donotcallfile = dnc;
    dialog.SendMessage(WM_RELOAD_DNC_LIST, 0, 0);
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsDoNotCallLoading(); }));
    EXPECT_EQ(GetDncNumberList()->GetCount(), 2);
    EXPECT_TRUE(GetDncNumberList()->Matches("5550199"));

    // File > Remove Current Campaign forgets it as the last campaign.
    testing::ChooseCommand(dialog, 32776);
    EXPECT_EQ(dialog.Grid().Grid()->GetNumberRows(), 0);
    EXPECT_EQ(GetContactList()->GetCount(), 0);
    EXPECT_FALSE(GetContactStore()->HasCampaign());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_CAMPAIGN_LINE), "");
    EXPECT_EQ(GetSettings()->GetLastCampaign(), "");
  });
  EXPECT_TRUE(ran);
}

// Import Campaign File on a file that is no XML (a spreadsheet's text under a campaign's name, a
// copy cut short, an empty file): the person hears that it is not a campaign file, by its name;
// the file keeps its name and bytes, nothing is written beside it, and the open campaign stays
// open.
TEST(DialerCampaignCommandsTest, AFileThatIsNoXmlIsNotImportedAndTheOpenCampaignStays) {
  const std::string campaign = testing::WriteCampaign(
      "open.xml",
      {testing::Contact("Ann", "Lee", "5550100"), testing::Contact("Ben", "Ray", "5550101")});
  const std::string folder = platform::GetDocumentsDataFolder() + "not-xml/";
  fs::create_directories(folder);
  struct File {
    const char* name;
    std::string bytes;
    unsigned mode;
  };
  const File files[] = {
      {"spreadsheet.xml", "First Name,Last Name,Phone\r\nCid,Oak,5550102\r\n", 0600},
      {"read-only.xml", "First Name,Last Name,Phone\r\n", 0400},
      {"cut-short.xml", "<?xml version=\"1.0\"?>\n<dialer><campaignDB>/tmp/x.db</campa", 0600},
      {"empty.xml", "", 0600},
  };
  const bool ran = testing::RunMainWindowWith(campaign, [&](CDialerDlg& dialog) {
    std::string answer;
    dialog.SetFileChooser([&](const CDialerDlg::FileRequest&) { return answer; });
    const std::string lastCampaign = GetSettings()->GetLastCampaign();
    for (const auto& [name, bytes, mode] : files) {
      SCOPED_TRACE(name);
      answer = folder + name;
      std::ofstream(answer, std::ios::binary) << bytes;
      fs::permissions(answer, static_cast<fs::perms>(mode));
      {
        platform::ScriptedMessageBoxes boxes;
        testing::ChooseCommand(dialog, 32777);
        ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsCampaignLoading(); }));
        EXPECT_EQ(boxes.Boxes().size(), 1u) << "no word to the person";
        for (const auto& box : boxes.Boxes()) {
          EXPECT_NE(box.request.text.find("'" + answer + "' is not a campaign file"),
                    std::string::npos)
              << box.request.text;
        }
      }
      EXPECT_EQ(Bytes(answer), bytes);
      EXPECT_EQ(ModeOf(answer), mode);
      std::vector<std::string> beside;
      for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        beside.push_back(entry.path().filename().string());
      EXPECT_EQ(beside, std::vector<std::string>{name}) << "written beside the file";
      fs::remove(answer);

      std::string open;
      EXPECT_TRUE(GetContactStore()->GetCampaignPath(open));
      EXPECT_EQ(open, campaign);
      EXPECT_EQ(GetContactList()->GetCount(), 2);
      EXPECT_EQ(dialog.Grid().Grid()->GetNumberRows(), 2);
      EXPECT_EQ(dialog.GetDlgItemText(IDC_CAMPAIGN_LINE), " " + campaign);
      EXPECT_EQ(GetSettings()->GetLastCampaign(), lastCampaign);
    }
  });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace dialer
