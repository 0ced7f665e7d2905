// lumtrex::ContactStore: the import program's campaign writer. Each import becomes a new campaign
// in the dialer's format: the campaign ".xml" file and, beside it, the SQLite database (the same
// name with "db" in place of the last three characters) holding the table `contacts` in the
// layout with the `agent` column (dialer/foundation/contact_table.h); the dialer reads such a table
// by position and gives every row a key of its own when it loads the campaign.
//
// Every value reaches SQLite as a bound parameter. Errors are handed to the error reporter (by
// default a message box with an OK button) and answered with false, so the caller can stop at
// the first one; LastError keeps the text ("SQLITE_CANTOPEN[14]: unable to open database file").
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "dialer/foundation/contact_record.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/xml_document.h"

namespace lumtrex {

class ContactStore {
 public:
  using ErrorReporter = std::function<void(const std::string& text)>;

  ContactStore();
  ~ContactStore();
  ContactStore(const ContactStore&) = delete;
  ContactStore& operator=(const ContactStore&) = delete;

  void SetErrorReporter(ErrorReporter reporter);

  // Opens (or creates) the campaign: the database beside the ".xml" file with `contacts` created
  // when the table is missing, then the ".xml" file saved. The index of a new table is made at
  // the first commit, after its rows: one sort of all keys is cheaper than keeping the index in
  // order row by row. An empty path opens nothing. False after an error; the ".xml" file is then
  // not written.
  bool Open(const std::string& campaignPath);
  // One row: unID "c" + the record's key in lower-case hexadecimal, the 21 texts, the agent.
  bool Insert(const foundation::ContactRecord& record);
  bool BeginTransaction();
  // Makes the pending index of a new table, then commits.
  bool CommitTransaction();
  // Drops the rows of the open transaction (nothing is reported when none is open).
  void RollbackTransaction();
  // Releases the document and closes the database.
  void Close();

  // The database path of a campaign file: its path without the last three characters + "db".
  static std::string DatabasePathFor(const std::string& campaignPath);
  std::string GetCampaignPath() const;
  std::string LastError() const;

 private:
  bool Fail(const std::string& text);

  std::string campaignPath_;
  std::string databasePath_;
  foundation::XmlDocument document_;
  mutable std::mutex mutex_;
  foundation::CppSQLite3DB db_;
  foundation::CppSQLite3Statement insert_;
  bool insertReady_ = false;
  bool indexPending_ = false;
  ErrorReporter reporter_;
  std::string lastError_;
};

// The program's one store, created empty on first use.
ContactStore* GetContactStore();
void DestroyContactStore();

}  // namespace lumtrex
