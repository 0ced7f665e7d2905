// The files a person chooses to write over through the main window keep their permission bits,
// as desktop editors keep them: whoever could read a campaign, an export or a report before can
// read it afterwards. Import Campaign File only gives the owner the right to write, which a
// campaign needs; a new file is the owner's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "dialer/app/DialerDlg.h"
#include "dialer/app/main_window_resources.h"
#include "dialer/foundation/contact_store.h"
#include "main_window_fixture.h"
#include "platform/folders.h"
#include "ui/testing.h"

namespace dialer {

using namespace ::foundation;
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldText = "kept unless replaced\n";

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

std::string Octal(unsigned mode) {
  std::ostringstream text;
  text << '0' << std::oct << mode;
  return text.str();
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ReplacedFileModes, EveryWriterOfAChosenFileKeepsItsMode) {
  const std::string campaign = testing::WriteCampaign(
      "open.xml",
      {testing::Contact("Ann", "Lee", "5550100"), testing::Contact("Ben", "Ray", "5550101")});
  const std::string folder = platform::GetDocumentsDataFolder() + "modes/";
  fs::create_directories(folder);
  const bool ran = testing::RunMainWindowWith(campaign, [&](CDialerDlg& dialog) {
    std::string answer;
    dialog.SetFileChooser([&](const CDialerDlg::FileRequest&) { return answer; });
    struct Writer {
      const char* what;
      const char* extension;
      // Makes the file the writer replaces (a campaign for the import).
      std::function<void(const std::string&)> make;
      std::function<void()> write;
      unsigned added;  // the bits the writer adds to the file's mode
    };
    auto anyFile = [](const std::string& path) { std::ofstream(path) << kOldText; };
    const Writer writers[] = {
        {"Import Campaign File", ".xml",
         [](const std::string& path) {
           fs::remove(path);
           testing::WriteCampaign(fs::relative(path, platform::GetDocumentsDataFolder()).string(),
                                  {testing::Contact("Cid", "Oak", "5550102")});
         },
         [&] {
           testing::ChooseCommand(dialog, ID_IMPORT_CAMPAIGN_FILE);
           ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsCampaignLoading(); }));
           std::string open;
           ASSERT_TRUE(GetContactStore()->GetCampaignPath(open));
           EXPECT_EQ(open, answer) << "the campaign was not imported";
         },
         S_IWUSR},
        {"Export Campaign File", ".xml", anyFile,
         [&] {
           testing::ChooseCommand(dialog, ID_EXPORT_CAMPAIGN_FILE);
           ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsSavingCampaign(); }));
         },
         0},
        {"Export CSV File", ".csv", anyFile,
         [&] {
           testing::ChooseCommand(dialog, ID_EXPORT_CSV_FILE);
           ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsExportingCsv(); }));
         },
         0},
        {"CSV Report", ".csv", anyFile,
         [&] {
           testing::ChooseCommand(dialog, ID_REPORT_CSV);
           ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsExportingCsv(); }));
         },
         0},
        // The Report menu's Web Report also opens the page in a browser; the report alone.
        {"Web Report", ".html", anyFile,
         [&] {
           ASSERT_TRUE(dialog.WriteHtmlReport());
           ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsWritingReport(); }));
         },
         0},
    };
    int made = 0;
    for (const Writer& writer : writers) {
      const bool import = writer.added != 0;
      for (const unsigned before : {0644u, 0664u, 0640u, 0600u, 0444u, 0400u}) {
        SCOPED_TRACE(std::string(writer.what) + " over a file of mode " + Octal(before));
        answer = folder + "chosen-" + std::to_string(++made) + writer.extension;
        writer.make(answer);
        ASSERT_EQ(chmod(answer.c_str(), before), 0);
        writer.write();
        if (!import) {
          EXPECT_NE(Bytes(answer), kOldText) << "the file was not written";
        }
        EXPECT_EQ(Octal(ModeOf(answer)), Octal(before | writer.added));
      }
      SCOPED_TRACE(std::string(writer.what) + " into a new file");
      answer = folder + "new-" + std::to_string(++made) + writer.extension;
      // The import reads a campaign the store wrote anew.
      if (import) writer.make(answer);
      writer.write();
      EXPECT_EQ(Octal(ModeOf(answer)), Octal(0600));
    }
  });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace dialer
