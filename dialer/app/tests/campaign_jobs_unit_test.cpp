// The main window's file jobs without the window: the runner's typed reports, one job of a kind
// at a time, the wait at exit, and what each job reports of its work.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "dialer/app/campaign_export.h"
#include "dialer/app/campaign_jobs.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/dnc_number_list.h"
#include "dialing_fixture.h"
#include "unreadable_campaigns.h"

namespace dialer {

using namespace ::foundation;
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;

// What a runner reported, in order; `runningAtEnd` is IsRunning(kind) as each end was heard.
struct Reports {
  std::mutex mutex;
  std::vector<FileJobProgress> progress;
  std::vector<FileJobEnd> ends;
  std::vector<bool> runningAtEnd;
  FileJobRunner* runner = nullptr;

  FileJobReports Sinks() {
    return {[this](const FileJobProgress& p) {
              std::lock_guard lock(mutex);
              progress.push_back(p);
            },
            [this](FileJobEnd&& end) {
              std::lock_guard lock(mutex);
              runningAtEnd.push_back(runner->IsRunning(end.kind));
              ends.push_back(std::move(end));
            }};
  }
};

void FillContacts(ContactList& contacts, int count) {
  for (int i = 0; i < count; ++i) {
    ContactRecord record;
    record.key = static_cast<CallKey>(0x1000 + i);
    record.fname = "Name" + std::to_string(i);
    record.phone = std::to_string(5550000 + i);
    contacts.Append(std::move(record));
  }
}

TEST(FileJobRunnerTest, ReportsTypedProgressAndEndsAndRunsOneJobOfAKindAtATime) {
  Reports reports;
  FileJobRunner runner(reports.Sinks());
  reports.runner = &runner;

  std::atomic<bool> firstSaveDone{false};
  std::atomic<bool> exportDone{false};
  const uint64_t save = runner.Start(FileJobKind::Save, 10, [&](const FileJobContext& job) {
    job.Progress(4);
    std::this_thread::sleep_for(50ms);
    job.Progress(10);
    firstSaveDone = true;
    return std::string();
  });
  EXPECT_TRUE(runner.IsRunning(FileJobKind::Save));
  // Another kind runs beside it.
  const uint64_t exported = runner.Start(FileJobKind::Export, 3, [&](const FileJobContext&) {
    exportDone = true;
    return std::string("The CSV file could not be written.");
  });
  // A second save waits for the first to end before it starts.
  const uint64_t second = runner.Start(FileJobKind::Save, 2, [&](const FileJobContext& job) {
    EXPECT_TRUE(firstSaveDone);
    job.Progress(2);
    return std::string();
  });
  EXPECT_TRUE(firstSaveDone);
  runner.Wait(FileJobKind::Save);
  runner.Wait(FileJobKind::Export);
  EXPECT_FALSE(runner.IsRunning(FileJobKind::Save));
  EXPECT_TRUE(exportDone);

  EXPECT_EQ(save, 1u);
  EXPECT_EQ(exported, 2u);
  EXPECT_EQ(second, 3u);
  std::lock_guard lock(reports.mutex);
  std::vector<std::string> progress;
  for (const FileJobProgress& p : reports.progress) {
    progress.push_back(std::to_string(p.job) + ": " + ProgressText(p));
  }
  EXPECT_EQ(progress,
            (std::vector<std::string>{"1: Saving: 4 of 10 contacts", "1: Saving: 10 of 10 contacts",
                                      "3: Saving: 2 of 2 contacts"}));
  ASSERT_EQ(reports.ends.size(), 3u);
  for (size_t i = 0; i < reports.ends.size(); ++i) {
    const FileJobEnd& end = reports.ends[i];
    SCOPED_TRACE(end.job);
    EXPECT_EQ(end.kind, end.job == exported ? FileJobKind::Export : FileJobKind::Save);
    EXPECT_EQ(end.failure, end.job == exported ? "The CSV file could not be written." : "");
    EXPECT_FALSE(reports.runningAtEnd[i]) << "the end is heard after the job stopped running";
  }
}

// At exit one call waits for every job: a load is asked to stop and stops, a save that does not
// look at the request is finished, and a Do-Not-Call load not yet begun does nothing.
TEST(FileJobRunnerTest, StopAllCutsALoadShortAndWaitsForTheRest) {
  Reports reports;
  auto runner = std::make_unique<FileJobRunner>(reports.Sinks());
  reports.runner = runner.get();
  std::atomic<bool> loadStarted{false};
  std::atomic<bool> saveFinished{false};
  runner->Start(FileJobKind::Load, 0, [&](const FileJobContext& job) {
    loadStarted = true;
    while (!job.Cancel()) std::this_thread::sleep_for(1ms);
    return std::string();
  });
  runner->Start(FileJobKind::Save, 0, [&](const FileJobContext&) {
    std::this_thread::sleep_for(100ms);
    saveFinished = true;
    return std::string();
  });
  while (!loadStarted) std::this_thread::sleep_for(1ms);
  runner->StopAll();
  EXPECT_TRUE(saveFinished);
  EXPECT_FALSE(runner->IsRunning(FileJobKind::Load));
  {
    std::lock_guard lock(reports.mutex);
    EXPECT_EQ(reports.ends.size(), 2u);
  }
  runner.reset();  // nothing left to wait for

  DncNumberList list;
  list.AddNumber("5550100");
  DialerSettings settings;
  std::atomic<bool> cancelled{true};
  std::function<void(const FileJobProgress&)> none;
  EXPECT_EQ(DoNotCallLoadJob(
                list, settings)(FileJobContext(FileJobKind::DoNotCallLoad, 1, 0, cancelled, none)),
            "");
  EXPECT_EQ(list.GetCount(), 1) << "a cancelled load leaves the list as it was";
}

// The export and the report: a file that cannot be written ends the job with the reason and the
// file's name; one that can be written is reported every few thousand rows.
TEST(FileJobsTest, ExportAndReportTellProgressAndFailures) {
  TempFolder folder;
  ContactList contacts;
  constexpr int kContacts = kProgressEveryRows + 1;
  FillContacts(contacts, kContacts);
  struct Case {
    FileJobKind kind;
    const char* file;
    const char* failure;  // the start of the failure's text
  };
  const Case cases[] = {
      {FileJobKind::Export, "contacts.csv", "The CSV file could not be written.\n"},
      {FileJobKind::Report, "report.html", "The report could not be written.\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Reports reports;
    FileJobRunner runner(reports.Sinks());
    reports.runner = &runner;
    auto job = [&](const std::string& path) {
      return c.kind == FileJobKind::Export ? CsvExportJob(contacts, path, false)
                                           : HtmlReportJob(contacts, path, false, folder.Path());
    };
    const std::string missing = folder.File("missing/") + c.file;
    runner.Start(c.kind, kContacts, job(missing));
    runner.Start(c.kind, kContacts, job(folder.File(c.file)));
    runner.StopAll();

    std::lock_guard lock(reports.mutex);
    ASSERT_EQ(reports.ends.size(), 2u);
    EXPECT_EQ(reports.ends[0].failure.rfind(c.failure, 0), 0u) << reports.ends[0].failure;
    EXPECT_NE(reports.ends[0].failure.find(missing), std::string::npos) << reports.ends[0].failure;
    EXPECT_EQ(reports.ends[1].failure, "");
    ASSERT_EQ(reports.progress.size(), 1u);
    EXPECT_EQ(reports.progress[0].job, 2u);
    EXPECT_EQ(reports.progress[0].kind, c.kind);
    EXPECT_EQ(reports.progress[0].done, kProgressEveryRows);
    EXPECT_EQ(reports.progress[0].total, kContacts);
  }
}

// A load hands its batches on with its number; a damaged database ends it with the reason.
TEST(FileJobsTest, ALoadDeliversItsRowsUnderItsNumberAndTellsWhyItStopped) {
  TempFolder folder;
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged);
    const std::string campaign = folder.File(damaged ? "damaged.xml" : "whole.xml");
    if (damaged) {
      testing::WriteDamagedCampaign(campaign);
    }
    ContactStore store;
    ASSERT_TRUE(store.Open(campaign));
    if (!damaged) {
      ContactList rows;
      FillContacts(rows, 250);
      ASSERT_EQ(SaveContactsToCampaign(store, rows, campaign), 250);
    }
    Reports reports;
    FileJobRunner runner(reports.Sinks());
    reports.runner = &runner;
    ContactList contacts;
    std::mutex mutex;
    std::vector<uint64_t> batchJobs;
    size_t delivered = 0;
    const uint64_t job =
        runner.Start(FileJobKind::Load, 0,
                     CampaignLoadJob(store, contacts, [&](uint64_t from, ContactBatch&& batch) {
                       std::lock_guard lock(mutex);
                       batchJobs.push_back(from);
                       delivered += batch.size();
                     }));
    runner.Wait(FileJobKind::Load);
    std::lock_guard lock(reports.mutex);
    ASSERT_EQ(reports.ends.size(), 1u);
    EXPECT_EQ(reports.ends[0].job, job);
    EXPECT_EQ(reports.ends[0].kind, FileJobKind::Load);
    for (uint64_t from : batchJobs) EXPECT_EQ(from, job);
    if (damaged) {
      EXPECT_NE(reports.ends[0].failure, "");
    } else {
      EXPECT_FALSE(batchJobs.empty());
      EXPECT_EQ(reports.ends[0].failure, "");
      EXPECT_EQ(delivered, 250u);
      EXPECT_EQ(contacts.GetCount(), 250);
    }
  }
}

}  // namespace
}  // namespace dialer
