// The main window's file jobs, without the window: loading the open campaign's rows, saving the
// contact list into a campaign, the CSV export, the web report and loading the Do-Not-Call list.
// Each job runs on a worker thread of a FileJobRunner, at most one job of a kind at a time. The
// runner tells its owner, typed, how far a job got and how it ended, through callbacks that run
// on the job's thread and must only hand the report on (the main window posts them to its own
// thread with platform::PostToWindowThread), so no job ever waits for the user-interface thread.
// At exit the owner waits for every job with one call (StopAll): a save, an export or a report
// under way is finished, so its file is whole; a load is cut short.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "dialer/app/campaign_files.h"

namespace foundation {
class ContactList;
class ContactStore;
class DialerSettings;
class DncNumberList;
}  // namespace foundation

namespace dialer {

enum class FileJobKind { Load, Save, Export, Report, DoNotCallLoad };

// Rows written so far by a save, an export or a report.
struct FileJobProgress {
  FileJobKind kind = FileJobKind::Save;
  uint64_t job = 0;  // the number Start answered for the job
  int done = 0;
  int total = 0;  // the rows the job was started with
};
// The waiting box's line for it: "Exporting: 5000 of 100000 contacts".
std::string ProgressText(const FileJobProgress& progress);

struct FileJobEnd {
  FileJobKind kind = FileJobKind::Save;
  uint64_t job = 0;
  std::string failure;  // why the job failed, for the user; empty when it did its work
};

// What a running job sees of its runner.
class FileJobContext {
 public:
  FileJobContext(FileJobKind kind, uint64_t job, int total, const std::atomic<bool>& cancel,
                 const std::function<void(const FileJobProgress&)>& progress)
      : kind_(kind), job_(job), total_(total), cancel_(cancel), progress_(progress) {}
  uint64_t Job() const { return job_; }
  // Set when the owner asked the job to stop early (jobs that cannot stop early never look).
  const std::atomic<bool>& Cancel() const { return cancel_; }
  // Reports `done` rows of the job's total.
  void Progress(int done) const;

 private:
  FileJobKind kind_;
  uint64_t job_;
  int total_;
  const std::atomic<bool>& cancel_;
  const std::function<void(const FileJobProgress&)>& progress_;
};

// A job's work: answers the failure's text, empty when it succeeded or was cancelled.
using FileJobWork = std::function<std::string(const FileJobContext&)>;

// Called on the job's thread; each must only hand the report to the owner's thread.
struct FileJobReports {
  std::function<void(const FileJobProgress&)> progress;
  std::function<void(FileJobEnd&&)> ended;  // after IsRunning(kind) has turned false
};

// Starts, cancels and waits for the jobs. Start, Stop and StopAll are called from the owner's
// thread only; IsRunning from any thread.
class FileJobRunner {
 public:
  explicit FileJobRunner(FileJobReports reports) : reports_(std::move(reports)) {}
  ~FileJobRunner() { StopAll(); }
  FileJobRunner(const FileJobRunner&) = delete;
  FileJobRunner& operator=(const FileJobRunner&) = delete;

  // Waits for the job of the same kind before this one to end, then runs `work` on a thread of
  // its own. Answers the job's number (1, 2, ... in the order started), which its reports carry.
  uint64_t Start(FileJobKind kind, int total, FileJobWork work);
  // From Start until the work has returned.
  bool IsRunning(FileJobKind kind) const;
  // Waits for the job of that kind, if any; with `cancel` it is asked to stop early first.
  void Wait(FileJobKind kind, bool cancel = false);
  // At exit: asks every job that can stop early to stop, and waits for all of them.
  void StopAll();

 private:
  struct Slot {
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> cancel{false};
  };
  static constexpr size_t kKinds = 5;
  Slot& SlotOf(FileJobKind kind) { return slots_[static_cast<size_t>(kind)]; }
  const Slot& SlotOf(FileJobKind kind) const { return slots_[static_cast<size_t>(kind)]; }

  FileJobReports reports_;
  std::array<Slot, kKinds> slots_;
  uint64_t lastJob_ = 0;
};

// --- the jobs ------------------------------------------------------------------------------------
// Each takes what it works on by reference: the shared lists and the store outlive the runner.

// The rows of the campaign open in `store`, into `contacts` and to `deliver` in batches
// (LoadCampaignRows); `deliver` runs on the job's thread with the job's number. Stops early when
// cancelled; fails when the database cannot be read to its end.
FileJobWork CampaignLoadJob(foundation::ContactStore& store, foundation::ContactList& contacts,
                            std::function<void(uint64_t job, ContactBatch&&)> deliver);
// Writes the contact list into the campaign at `path`; the store stays open on it. Its failures
// go to the store's error reporter, so the job itself reports none.
FileJobWork CampaignSaveJob(foundation::ContactStore& store,
                            const foundation::ContactList& contacts, std::string path);
// The CSV export (with `lowerCaseDate`, the CSV report); fails when the file cannot be written.
FileJobWork CsvExportJob(const foundation::ContactList& contacts, std::string path,
                         bool lowerCaseDate);
// The web report; fails when the file cannot be written.
FileJobWork HtmlReportJob(const foundation::ContactList& contacts, std::string path, bool withAudio,
                          std::string recordingsFolder);
// Reloads the Do-Not-Call list from its file; does nothing when cancelled before it began.
FileJobWork DoNotCallLoadJob(foundation::DncNumberList& list,
                             const foundation::DialerSettings& settings);

}  // namespace dialer
