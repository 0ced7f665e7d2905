// The open campaign: its XML file (root "dialer" with "campaignDB" naming the database) and the
// SQLite database beside it holding one row of `contacts` per contact. Opens or creates the pair,
// converts campaigns of the older layout that kept contacts as XML elements, and offers the row
// operations of the main window, its campaign commands and the load and save threads.
//
// Every value reaches SQL as a bound parameter, so quotes, "--" and the like are stored as they
// are. Inserts name their 22 columns, so tables with the import program's extra `agent` column
// accept them. Errors are handed to the error reporter (the dialer shows them in a message box).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "foundation/contact_record.h"
#include "foundation/contact_table.h"
#include "foundation/cppsqlite3.h"
#include "foundation/xml_document.h"

namespace foundation {

class ContactStore {
 public:
  using ErrorReporter = std::function<void(const std::string& text)>;

  // The campaign table of the dialer's layout and its index (see foundation/contact_table.h).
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
  void Open(const std::string& campaignPath);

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
  // row. Columns 0..21 are the table's (see ReadRow); the last column is the row id.
  bool SelectAll(CppSQLite3Query& query);
  // Runs "select unID from contacts;" (answered from the index alone) positioned on its first row.
  bool SelectKeys(CppSQLite3Query& query);
  // Fills the record from the current row: 0 unID, 1..19 fname..callduration, 20 others,
  // 21 recfilepath; NULL reads as empty; the agent, the call-back times and the key are cleared.
  static void ReadRow(const CppSQLite3Query& query, ContactRecord& record);
  // The row id of the current row of a SelectAll query.
  static std::int64_t RowIdOf(const CppSQLite3Query& query);

  // The number of rows; 0 when no campaign is open or the database cannot be read.
  int Count();
  void BeginTransaction();
  void CommitTransaction();

  bool HasCampaign() const;
  bool GetCampaignPath(std::string& path) const;
  std::string GetDatabasePath() const;

 private:
  bool ConvertOlderLayout(const std::string& databasePath);
  void OpenDatabase(const std::string& databasePath);
  template <class Bind>
  bool Execute(const char* sql, Bind&& bind);
  void Report(const std::string& text) const;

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
