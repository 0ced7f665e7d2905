/*
 * Writes the contact list out as a CSV file or into a campaign database, and builds the default
 * names offered for such files. Both writers walk the list by position, skip positions that no
 * longer yield a record and report progress along the way. Both also protect what was there
 * before: the CSV goes to a temporary file that is committed at the end, the campaign rows go
 * through one transaction.
 */
#include "dialer/app/campaign_export.h"

#include <filesystem>

#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/csv_file.h"
#include "dialer/foundation/replacing_file.h"

namespace dialer {

using namespace ::foundation;

using foundation::ContactRecord;

namespace {

std::string LocalTime(std::time_t when, const char* format) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[64] = {};
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Keeps a field within its column and its row: "Smith, Bob" becomes "Smith| Bob", and a line feed
// becomes a space.
std::string ForCsv(std::string text) {
  for (char& c : text) {
    if (c == ',') c = '|';
    if (c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

// The 19 headings stand in the order of the fields in CsvExportRow; a column added or moved here
// must be changed there too. The flag alters the case of one heading only.
std::vector<std::string> CsvExportHeader(bool lowerCaseDate) {
  return {"First name",
          "Last name",
          "Phone",
          "Email",
          "Website",
          "Fax",
          "Company",
          "Job title",
          "Street address",
          "City",
          "State",
          "Country",
          "Zip",
          "Notes",
          "Others",
          "Call disposition",
          lowerCaseDate ? "Call time & date" : "Call time & Date",
          "Call duration",
          "Audio file"};
}

std::vector<std::string> CsvExportRow(const ContactRecord& r) {
  std::vector<std::string> row;
  for (const std::string* text :
       {&r.fname, &r.lname, &r.phone, &r.email, &r.website, &r.fax, &r.company, &r.jobtitle,
        &r.street, &r.city, &r.state, &r.country, &r.zip, &r.note, &r.others, &r.callresult,
        &r.callstart, &r.callduration, &r.recfilepath}) {
    row.push_back(ForCsv(*text));
  }
  return row;
}

int WriteContactsCsv(const std::string& path, const foundation::ContactList& contacts,
                     bool lowerCaseDate, const std::function<void(int)>& progress) {
  // A write that throws leaves before Commit, so the rows written so far do not take the place of
  // the file at the path.
  foundation::ReplacingFile replacing(path);
  foundation::CCSVFile file(replacing.TempPath(), true);
  file.WriteRow(CsvExportHeader(lowerCaseDate));
  int written = 0;
  const int count = contacts.GetCount();
  ContactRecord record;
  for (int i = 0; i < count; ++i) {
    if (!contacts.GetAt(i, record)) continue;
    file.WriteRow(CsvExportRow(record));
    ++written;
    // Progress counts positions in the list, not rows written, so it stays in step with the list's
    // total when records are skipped.
    if (progress && (i + 1) % kProgressEveryRows == 0) progress(i + 1);
  }
  // The file has to be closed before Commit, so that its last rows are written out when it takes
  // its final place.
  file.Close();
  replacing.Commit();
  return written;
}

// Returns the number of rows saved, or -1 on failure. The old rows are deleted inside the
// transaction, which is what lets a rollback bring them back.
int SaveContactsToCampaign(foundation::ContactStore& store, const foundation::ContactList& contacts,
                           const std::string& path, const std::function<void(int)>& progress) {
  // Each failure below has been reported by the store; the first one ends the save, and the
  // rollback keeps the rows the campaign held (a full disk fails every later insert too).
  // The file is written anew: the person chose it, and "replace it?" was answered Yes.
  if (!store.Create(path) || !store.BeginTransaction()) return -1;
  if (!store.DeleteAll()) {
    store.RollbackTransaction();
    return -1;
  }
  int written = 0;
  const int count = contacts.GetCount();
  ContactRecord record;
  for (int i = 0; i < count; ++i) {
    if (!contacts.GetAt(i, record)) continue;
    if (!store.Insert(record)) {
      store.RollbackTransaction();
      return -1;
    }
    ++written;
    if (progress && (i + 1) % kProgressEveryRows == 0) progress(i + 1);
  }
  // A failed commit can leave the transaction open, so it is rolled back explicitly.
  if (!store.CommitTransaction()) {
    store.RollbackTransaction();
    return -1;
  }
  return written;
}

// Equal texts match even if the file does not exist yet. Otherwise the file system decides, which
// sees through links and relative paths; a path it cannot look up counts as a different file.
bool IsSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

std::string DefaultExportName(std::time_t when) {
  return LocalTime(when, "%Y-%m-%d") + "-Campaign";
}

// With the year first, names sort by time; the report's name below begins with the month and does
// not.
std::string DefaultCampaignName(std::time_t when) {
  return LocalTime(when, "Campaign-%Y-%m-%d_%H-%M-%S") + ".xml";
}

std::string DefaultReportName(std::time_t when) {
  return LocalTime(when, "%m_%d_%Y-%H_%M_%S") + "-Report.html";
}

}  // namespace dialer
