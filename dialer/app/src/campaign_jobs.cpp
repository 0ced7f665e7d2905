/*
 * Runs long file work on background threads, with one slot for each kind of job, and supplies the
 * jobs themselves. A job is a function that gets a FileJobContext and returns its failure text,
 * empty for none. Start runs it in its kind's slot, and progress and the end are reported from the
 * job's own thread. The jobs hold references to the lists, stores and settings they are given, so
 * these must outlive the run.
 */
#include "dialer/app/campaign_jobs.h"

#include "dialer/app/call_report.h"
#include "dialer/app/campaign_export.h"
#include "dialer/app/do_not_call_file.h"
#include "dialer/foundation/utf16_file.h"

namespace dialer {

// The two loads have no such text and return an empty one; a save gives "Saving: 500 of 2000
// contacts".
std::string ProgressText(const FileJobProgress& progress) {
  const char* doing = nullptr;
  switch (progress.kind) {
    case FileJobKind::Save: doing = "Saving: "; break;
    case FileJobKind::Export: doing = "Exporting: "; break;
    case FileJobKind::Report: doing = "Reporting: "; break;
    case FileJobKind::Load:
    case FileJobKind::DoNotCallLoad: return {};
  }
  return std::string(doing) + std::to_string(progress.done) + " of " +
         std::to_string(progress.total) + " contacts";
}

void FileJobContext::Progress(int done) const {
  if (progress_) progress_({kind_, job_, done, total_});
}

// Waits for the previous job of the same kind first: assigning to a thread that is still joinable
// would end the program. The work must not let an exception out, which would do the same.
uint64_t FileJobRunner::Start(FileJobKind kind, int total, FileJobWork work) {
  Wait(kind);
  Slot& slot = SlotOf(kind);
  const uint64_t job = ++lastJob_;
  slot.cancel = false;
  slot.running = true;
  slot.thread = std::thread([this, &slot, kind, job, total, work = std::move(work)] {
    std::string failure = work(FileJobContext(kind, job, total, slot.cancel, reports_.progress));
    // Cleared before the end is reported, so the receiver finds the job no longer running. The
    // report still comes from this thread, so it must not call Wait or Start for the same kind
    // there: the thread would join itself.
    slot.running = false;
    if (reports_.ended) reports_.ended({kind, job, std::move(failure)});
  });
  return job;
}

bool FileJobRunner::IsRunning(FileJobKind kind) const {
  return SlotOf(kind).running;
}

// Tests joinable rather than running, because a job that has finished still has a thread to join.
// Cancelling just sets a flag; a job that does not read it, such as the campaign save, runs to its
// end.
void FileJobRunner::Wait(FileJobKind kind, bool cancel) {
  Slot& slot = SlotOf(kind);
  if (!slot.thread.joinable()) return;
  if (cancel) slot.cancel = true;
  slot.thread.join();
}

void FileJobRunner::StopAll() {
  // The flags are all set before the first join, so the jobs wind down side by side instead of one
  // after another.
  for (Slot& slot : slots_) slot.cancel = true;
  for (Slot& slot : slots_) {
    if (slot.thread.joinable()) slot.thread.join();
  }
}

// --- the jobs ------------------------------------------------------------------------------------

FileJobWork CampaignLoadJob(foundation::ContactStore& store, foundation::ContactList& contacts,
                            std::function<void(uint64_t job, ContactBatch&&)> deliver) {
  // Batches are delivered on the job's thread and carry the job number, by which a receiver can
  // tell them from those of an earlier load.
  return [&store, &contacts, deliver = std::move(deliver)](const FileJobContext& context) {
    const uint64_t job = context.Job();
    LoadedRows loaded = LoadCampaignRows(
        store, contacts, [&](ContactBatch&& batch) { deliver(job, std::move(batch)); },
        context.Cancel());
    // Moved explicitly, since returning a member of a local object would copy it.
    return std::move(loaded.failure);
  };
}

FileJobWork CampaignSaveJob(foundation::ContactStore& store,
                            const foundation::ContactList& contacts, std::string path) {
  return [&store, &contacts, path = std::move(path)](const FileJobContext& context) {
    // The count or -1 is not passed on: the store has reported a failure itself, so the job ends
    // with an empty text either way.
    SaveContactsToCampaign(store, contacts, path, [&](int written) { context.Progress(written); });
    return std::string();
  };
}

FileJobWork CsvExportJob(const foundation::ContactList& contacts, std::string path,
                         bool lowerCaseDate) {
  return [&contacts, path = std::move(path), lowerCaseDate](const FileJobContext& context) {
    // The exception becomes the job's failure text here, because it must not leave the thread.
    try {
      WriteContactsCsv(path, contacts, lowerCaseDate,
                       [&](int written) { context.Progress(written); });
    } catch (const foundation::CFileException& error) {
      return "The CSV file could not be written.\n" + std::string(error.what());
    }
    return std::string();
  };
}

FileJobWork HtmlReportJob(const foundation::ContactList& contacts, std::string path, bool withAudio,
                          std::string recordingsFolder) {
  return [&contacts, path = std::move(path), withAudio,
          recordings = std::move(recordingsFolder)](const FileJobContext& context) {
    // Handled as in CsvExportJob: a file error ends the job with a text instead of ending the
    // program.
    try {
      WriteHtmlReport(path, contacts, withAudio, recordings,
                      [&](int written) { context.Progress(written); });
    } catch (const foundation::CFileException& error) {
      return "The report could not be written.\n" + std::string(error.what());
    }
    return std::string();
  };
}

FileJobWork DoNotCallLoadJob(foundation::DncNumberList& list,
                             const foundation::DialerSettings& settings) {
  return [&list, &settings](const FileJobContext& context) {
    // Cancelling helps only before the load begins; once started, it is not told of it.
    if (!context.Cancel()) LoadDoNotCallFile(list, settings);
    return std::string();
  };
}

}  // namespace dialer
