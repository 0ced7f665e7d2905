// The CSV export and the web report of a large campaign under Xvfb: each runs on a worker thread
// with the rows done in the waiting box, a file that cannot be written is reported with the
// reason, and closing the main window while one runs still leaves the whole file. Screenshots of
// the box kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dialer/app/DialerDlg.h"
#include "main_window_fixture.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/utf16_file.h"
#include "dialer/windows/DlgWaitingMsg.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "ui/testing.h"
#include "free_sip_port.h"

namespace dialer {

using namespace ::foundation;
namespace {

namespace fs = std::filesystem;

void FillContactList(int count) {
  ContactList* contacts = GetContactList();
  contacts->RemoveAll();
  contacts->Reserve(count);
  for (int i = 0; i < count; ++i) {
    ContactRecord record;
    record.key = static_cast<CallKey>(0x1000 + i);
    record.fname = "Name" + std::to_string(i);
    record.phone = std::to_string(5550000 + i);
    contacts->Append(std::move(record));
  }
}

// The page as ASCII (every second byte of its UTF-16 text after the byte-order mark).
std::string ReportText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
  return text;
}

bool IsWholeReport(const std::string& path, int contacts) {
  const std::string text = ReportText(path);
  return text.size() > 7 && text.compare(text.size() - 7, 7, "</html>") == 0 &&
         text.find("{id: " + std::to_string(contacts) + ", fname: \"Name" +
                   std::to_string(contacts - 1) + "\"") != std::string::npos;
}

int LinesIn(const std::string& path) {
  CUTF16File file(path, CUTF16File::modeRead);
  std::string line;
  int lines = 0;
  while (file.ReadString(line)) ++lines;
  return lines;
}

// The jobs are started in the person's place (PersonActs): from the window's menu or tool bar, a
// person's click, after which the waiting box the job shows over the window may come up active.
TEST(DialerFileJobsTest, ExportShowsProgressReportsFailuresAndFinishesWhenTheWindowCloses) {
  const std::string work = platform::GetDocumentsDataFolder() + "jobs/";
  fs::create_directories(work);
  constexpr int kContacts = 100000;

  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  bool ran = false;
  testing::RunMainWindow(dialog, [&] {
    ran = true;
    FillContactList(kContacts);

    // A folder that is not there: the export ends with a box that says why.
    {
      platform::ScriptedMessageBoxes boxes;
      ui_test::ActivationCheck::PersonActs(dialog.GetWx());
      dialog.ExportCsvFile(work + "missing/contacts.csv", false);
      ASSERT_TRUE(ui::testing::RunUntil(
          [&] { return !dialog.IsExportingCsv() && !boxes.Boxes().empty(); }));
      const std::string text = boxes.Boxes()[0].request.text;
      EXPECT_NE(text.find("could not be written"), std::string::npos) << text;
      EXPECT_NE(text.find("missing/contacts.csv"), std::string::npos) << text;
    }

    // The rows written so far show in the waiting box; the window stays responsive meanwhile.
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    dialog.ExportCsvFile(work + "all.csv", false);
    CDlgWaitingMsg* box = dialog.WaitingBox();
    ASSERT_NE(box, nullptr);
    std::string shown;
    EXPECT_TRUE(ui::testing::RunUntil([&] {
      shown = box->GetDlgItemText(IDC_WAITING_TEXT);
      return shown.rfind("Exporting: ", 0) == 0;
    })) << shown;
    EXPECT_NE(shown.find(" of " + std::to_string(kContacts) + " contacts"), std::string::npos)
        << shown;
    ui::testing::Spin(150);  // painted before the picture is taken
    // On an idle machine the job may end (and hide the box) before the picture is taken.
    const bool pictured = !ui::testing::Screenshot(box, "dialer_export_progress").empty();
    EXPECT_TRUE(pictured || !dialog.IsExportingCsv());
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsExportingCsv(); }));
    EXPECT_TRUE(ui::testing::RunUntil([&] {
      return box->GetDlgItemText(IDC_WAITING_TEXT) == "Please wait! Processing..." &&
             !box->IsWindowVisible();
    }));
    EXPECT_EQ(LinesIn(work + "all.csv"), kContacts + 1);

    // Closing while an export runs: the window waits for it.
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    dialog.ExportCsvFile(work + "closing.csv", false);
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(LinesIn(work + "closing.csv"), kContacts + 1);
}

TEST(DialerFileJobsTest, ReportShowsProgressReportsFailuresAndFinishesWhenTheWindowCloses) {
  const std::string work = platform::GetDocumentsDataFolder() + "report-jobs/";
  fs::create_directories(work);
  constexpr int kContacts = 100000;

  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  std::string answer;
  dialog.SetFileChooser([&](const CDialerDlg::FileRequest&) { return answer; });
  bool ran = false;
  testing::RunMainWindow(dialog, [&] {
    ran = true;
    FillContactList(kContacts);

    {
      platform::ScriptedMessageBoxes boxes;
      answer = work + "missing/report.html";
      ui_test::ActivationCheck::PersonActs(dialog.GetWx());
      ASSERT_TRUE(dialog.WriteHtmlReport());
      ASSERT_TRUE(ui::testing::RunUntil(
          [&] { return !dialog.IsWritingReport() && !boxes.Boxes().empty(); }));
      const std::string text = boxes.Boxes()[0].request.text;
      EXPECT_NE(text.find("could not be written"), std::string::npos) << text;
      EXPECT_NE(text.find("missing/report.html"), std::string::npos) << text;
    }

    answer = work + "report.html";
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    ASSERT_TRUE(dialog.WriteHtmlReport());
    CDlgWaitingMsg* box = dialog.WaitingBox();
    ASSERT_NE(box, nullptr);
    std::string shown;
    EXPECT_TRUE(ui::testing::RunUntil([&] {
      shown = box->GetDlgItemText(IDC_WAITING_TEXT);
      return shown.rfind("Reporting: ", 0) == 0;
    })) << shown;
    EXPECT_NE(shown.find(" of " + std::to_string(kContacts) + " contacts"), std::string::npos)
        << shown;
    ui::testing::Spin(150);  // painted before the picture is taken
    // On an idle machine the job may end (and hide the box) before the picture is taken.
    const bool pictured = !ui::testing::Screenshot(box, "dialer_report_progress").empty();
    EXPECT_TRUE(pictured || !dialog.IsWritingReport());
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsWritingReport(); }));
    EXPECT_TRUE(ui::testing::RunUntil([&] {
      return box->GetDlgItemText(IDC_WAITING_TEXT) == "Please wait! Processing..." &&
             !box->IsWindowVisible();
    }));
    EXPECT_TRUE(IsWholeReport(work + "report.html", kContacts));

    // Closing while the report is written: the window waits for it.
    answer = work + "closing.html";
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    ASSERT_TRUE(dialog.WriteHtmlReport());
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(IsWholeReport(work + "closing.html", kContacts));
}

}  // namespace
}  // namespace dialer
