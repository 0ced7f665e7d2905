// The open campaign: its XML file (root "dialer" with "campaignDB" naming the database) and the
// SQLite database beside it holding one row of `contacts` per contact. Opens or creates the pair,
// converts campaigns of the older layout that kept contacts as XML elements, and offers the row
// operations of the main window, its campaign commands and the load and save threads.
//
// Every value reaches SQL as a bound parameter, so quotes, "--" and the like are stored as they
// are. Inserts name their 22 columns, so tables with the import program's extra `agent` column
// accept them. Errors are handed to the error reporter (the dialer shows them in a message box)
// on the calling thread, after the store's lock is released, so a reporter that waits for
// another thread never holds up that thread's use of the store.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "dialer/foundation/contact_record.h"
#include "dialer/foundation/contact_table.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/xml_document.h"

namespace foundation {

class ContactStore {
 public:
  using ErrorReporter = std::function<void(const std::string& text)>;

  // The campaign table of the dialer's layout and its index (see
  // dialer/foundation/contact_table.h).
  static inline const std::string kCreateTableSql = ContactTableSql(ContactTableLayout::Dialer);
  static constexpr const char* kCreateIndexSql = kContactIndexSql;

  ContactStore();
  ~ContactStore();

  // Where error texts go ("SQLITE_ERROR[1]: ..."); by default to standard error.
  void SetErrorReporter(ErrorReporter reporter);

  // Opens the campaign file (created when missing) and its database. An empty path leaves the
  // store without a campaign. The database is "campaignDB" of the file, or for a new or older
  // campaign the file's path without its last three characters followed by "db". When
  // "campaignDB" names a file that does not exist, the database beside the campaign file is used;
  // no database is ever created at the named place.
  // Answers false, leaving the store without a campaign and the campaign file unwritten, when
  // the campaign cannot be used: its database does not open or cannot be read, its `contacts`
  // table does not have the campaign's columns, or the database holds anything else (the file
  // names another program's database). The reporter hears which file and what is wrong.
  bool Open(const std::string& campaignPath);
  // Opens a new campaign at the path as Open opens one, but writes its campaign file anew
  // whatever the path holds (another program's XML file, an earlier campaign, a file that is no
  // XML at all): a save onto a file the person chose to replace. The database is the one beside
  // the file; the old file is replaced (a temporary renamed over it) once that database opened.
  bool Create(const std::string& campaignPath);

  // The database path of a campaign file: its path without the last three characters + "db".
  static std::string DatabasePathFor(const std::string& campaignPath);

  bool Insert(const ContactRecord& record);
  // Writes all 21 texts of the row keyed "c" + the record's key in lower-case hexadecimal.
  bool Update(const ContactRecord& record);
  bool UpdateBasicFields(CallKey key, const std::string& fname, const std::string& lname,
                         const std::string& phone, const std::string& note,
                         const std::string& callresult, const std::string& callduration);
  // Writes the texts the contact editor changes (every text but mobilephone, otherphone,
  // callstart, recfilepath and agent) into the row keyed by `key`.
  bool UpdateEditedFields(CallKey key, const ContactRecord& edited);
  bool SetCallResult(CallKey key, const std::string& text);
  bool SetCallStart(CallKey key, const std::string& text);
  bool SetCallDuration(CallKey key, const std::string& text);
  // Gives the rows with the text key and phone the new key. Rows that share both cannot be told
  // apart this way: loaders re-key by row with ReplaceKeyOfRow.
  bool ReplaceKey(const std::string& oldKey, const std::string& phone, CallKey newKey);
  // Gives the one row with this SQLite row id the new key.
  bool ReplaceKeyOfRow(std::int64_t rowId, CallKey newKey);
  bool Delete(CallKey key);
  // Empties the table (a campaign written anew over an older one).
  bool DeleteAll();

  // Runs "select *, rowid from contacts;" and hands the open query over, positioned on the first
  // row. Columns 0..21 are the table's (see ReadRow); the last column is the row id. Given
  // `failure`, an error is answered there instead of reported (the caller reports it once).
  bool SelectAll(CppSQLite3Query& query, std::string* failure = nullptr);
  // Runs "select unID from contacts;" (answered from the index alone) positioned on its first row.
  bool SelectKeys(CppSQLite3Query& query, std::string* failure = nullptr);
  // Fills the record from the current row: 0 unID, 1..19 fname..callduration, 20 others,
  // 21 recfilepath; NULL reads as empty; the agent, the call-back times and the key are cleared.
  static void ReadRow(const CppSQLite3Query& query, ContactRecord& record);
  // The row id of the current row of a SelectAll query.
  static std::int64_t RowIdOf(const CppSQLite3Query& query);

  // The number of rows; 0 when no campaign is open or the database cannot be read.
  int Count();
  // The largest row id (0 for an empty table or none open): at least the number of rows, and
  // found without reading them; the store writes rows by the thousand with rising row ids, so
  // it is near the count. Only an estimate: an error answers 0 and is not reported.
  std::int64_t LargestRowId();
  bool BeginTransaction();
  bool CommitTransaction();
  // Undoes the open transaction; nothing happens when there is none (SQLite ends a transaction
  // by itself after some errors, a full disk among them).
  void RollbackTransaction();

  bool HasCampaign() const;
  bool GetCampaignPath(std::string& path) const;
  std::string GetDatabasePath() const;

 private:
  // A failure's text and the reporter it goes to, taken under the lock and reported after it.
  struct Failure {
    std::string text;
    ErrorReporter reporter;
  };
  Failure FailureLocked(std::string text) const;
  static void Report(Failure failure);

  // These run under the lock; each answers what is wrong, empty when all went well.
  enum class CampaignFile { Read, New };
  bool Open(const std::string& campaignPath, CampaignFile file);
  std::string OpenLocked(const std::string& campaignPath, CampaignFile file);
  std::string ConvertOlderLayout(const std::string& databasePath);
  // Opens the database; a database without any table gets the campaign's table (and its index
  // when `withIndex`). Throws CppSQLite3Exception when it cannot be read.
  std::string OpenDatabase(const std::string& databasePath, bool withIndex);
  template <class Bind>
  bool Execute(const char* sql, Bind&& bind);

  std::string campaignPath_;
  std::string databasePath_;
  XmlDocument document_;
  mutable std::recursive_mutex mutex_;
  CppSQLite3DB db_;
  // Prepared once per statement text while the database stays open (keyed by the text's address).
  std::unordered_map<const char*, CppSQLite3Statement> statements_;
  ErrorReporter reporter_;
};

ContactStore* GetContactStore();
void DestroyContactStore();

// "c" followed by the key in lower-case hexadecimal without leading zeros.
std::string ContactRowKey(CallKey key);

}  // namespace foundation
