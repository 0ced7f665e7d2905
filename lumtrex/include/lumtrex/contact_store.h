// lumtrex::ContactStore: the import program's campaign writer. Each import becomes a new campaign
// in the dialer's format: the campaign ".xml" file and, beside it, the SQLite database (the same
// name with "db" in place of the last three characters) holding the table `contacts`. The table
// has the dialer's 22 columns and an `agent` column after them; the dialer reads such a table by
// position and gives every row a key of its own when it loads the campaign.
//
// Every value reaches SQLite as a bound parameter. Errors are handed to the error reporter (by
// default a message box with an OK button) and answered with false, so the caller can stop at
// the first one; LastError keeps the text ("SQLITE_CANTOPEN[14]: unable to open database file").
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "foundation/contact_record.h"
#include "foundation/cppsqlite3.h"
#include "foundation/xml_document.h"

namespace lumtrex {

class ContactStore {
 public:
  using ErrorReporter = std::function<void(const std::string& text)>;

  static constexpr const char* kCreateTableSql =
      "create table contacts(unID varchar(256), fname varchar(512), lname varchar(512), phone "
      "varchar(128), "
      "mobilephone varchar(128), otherphone varchar(128), email varchar(512), website "
      "varchar(512), "
      "fax varchar(128), company varchar(1024), jobtitle varchar(512), street varchar(2048), city "
      "varchar(512), "
      "state varchar(512), country varchar(1024), zip varchar(128), note varchar(3096), "
      "callresult varchar(2048), callstart varchar(512), callduration varchar(128), others "
      "varchar(2048), "
      "recfilepath varchar(1024), agent varchar(128));";
  static constexpr const char* kCreateIndexSql =
      "create index idx on contacts(unID,fname,lname,phone);";

  ContactStore();
  ~ContactStore();
  ContactStore(const ContactStore&) = delete;
  ContactStore& operator=(const ContactStore&) = delete;

  void SetErrorReporter(ErrorReporter reporter);

  // Opens (or creates) the campaign: the database beside the ".xml" file with `contacts` and its
  // index created when the table is missing, then the ".xml" file saved. An empty path opens
  // nothing. False after an error; the ".xml" file is then not written.
  bool Open(const std::string& campaignPath);
  // One row: unID "c" + the record's key in lower-case hexadecimal, the 21 texts, the agent.
  bool Insert(const ContactRecord& record);
  bool BeginTransaction();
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
  XmlDocument document_;
  mutable std::mutex mutex_;
  CppSQLite3DB db_;
  CppSQLite3Statement insert_;
  bool insertReady_ = false;
  ErrorReporter reporter_;
  std::string lastError_;
};

// The program's one store, created empty on first use.
ContactStore* GetContactStore();
void DestroyContactStore();

}  // namespace lumtrex
