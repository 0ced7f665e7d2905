/*
 * Keeps a campaign's contacts in an SQLite database that the campaign's XML file names. Open loads
 * the document, finds or creates the database, moves contacts of the older file layout into it and
 * then saves the document. After that, most changes go through Execute, which prepares each SQL
 * text once and reuses the statement; Insert has its own faster path with the same cache. A
 * failure is captured together with the reporter under mutex_ but reported after the lock is
 * released. Rows are identified by the text ContactRowKey makes from a key, or by SQLite's rowid.
 */
#include "dialer/foundation/contact_store.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/text.h"
#include "singleton_holder.h"

namespace foundation {

namespace {

SingletonHolder<ContactStore> gContactStore;

// Statements are prepared once per text and kept by the text's address, so each text lives as
// long as the program.
const char* InsertSql() {
  static const std::string sql = ContactInsertSql(ContactTableLayout::Dialer);
  return sql.c_str();
}

const char* UpdateSql() {
  static const std::string sql = ContactUpdateSql();
  return sql.c_str();
}

// The text as UTF-16 in `out`, whose memory serves row after row. Most texts are ASCII and are
// widened unit by unit; the rest go through the converter.
void ToUtf16(std::string_view text, std::u16string& out) {
  // Resizing keeps the memory already allocated. At the first non-ASCII byte the units widened so
  // far are discarded and the whole text is converted: "Zoë" gets through two letters before that
  // happens.
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      out = platform::Utf8ToUtf16(text);
      return;
    }
    out[i] = c;
  }
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // With an error code instead of an exception, a path that cannot be examined simply counts as
  // missing.
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Writes the key as "c" and lower-case hexadecimal, so 26 becomes "c1a". Insert builds the same
// text by itself, and the two must stay alike or updates would not find inserted rows.
std::string ContactRowKey(CallKey key) {
  char text[16];
  std::snprintf(text, sizeof text, "c%x", static_cast<unsigned>(key));
  return text;
}

ContactStore* GetContactStore() {
  return gContactStore.Get();
}
void DestroyContactStore() {
  gContactStore.Destroy();
}

ContactStore::ContactStore() {
  db_.setBusyTimeout(60000);
  // A campaign is the person's file: opening or replacing it leaves others' access as it was.
  document_.KeepModeOfReplacedFiles();
}
ContactStore::~ContactStore() = default;

void ContactStore::SetErrorReporter(ErrorReporter reporter) {
  std::lock_guard lock(mutex_);
  reporter_ = std::move(reporter);
}

// Copies the reporter while mutex_ is held, so Report can use it later without the lock.
ContactStore::Failure ContactStore::FailureLocked(std::string text) const {
  return {std::move(text), reporter_};
}

// Called after mutex_ has been released, so a reporter may itself use the store.
void ContactStore::Report(Failure failure) {
  if (failure.reporter)
    failure.reporter(failure.text);
  else
    std::cerr << failure.text << '\n';
}

// Replaces the last three characters, taken to be the extension: "sales.xml" gives "sales.db". A
// path of three characters or fewer gives just "db".
std::string ContactStore::DatabasePathFor(const std::string& campaignPath) {
  std::string base =
      campaignPath.size() > 3 ? campaignPath.substr(0, campaignPath.size() - 3) : std::string();
  return base + "db";
}

namespace {

// Why the open database cannot be a campaign's; empty when it can. `empty` tells a database
// without any table yet, which becomes the campaign's. Another program's database (any table,
// view or trigger besides `contacts` and its indexes) is refused, so the dialer never creates,
// deletes or inserts rows in it; so is a `contacts` table whose first columns are not the
// campaign's, which rows are read from by position.
std::string CampaignSchemaProblem(CppSQLite3DB& db, bool& empty) {
  bool hasTable = false;
  // Any entry that is neither the contacts table nor one of its indexes ends the check with a
  // reason.
  for (CppSQLite3Query q = db.execQuery("select type, name, tbl_name from sqlite_master;");
       !q.eof(); q.nextRow()) {
    const std::string type = q.getStringField(0);
    const std::string name = q.getStringField(1);
    if (name.rfind("sqlite_", 0) == 0) continue;  // SQLite's own: automatic indexes, statistics
    if (type == "table" && platform::EqualsNoCase(name, "contacts")) {
      hasTable = true;
      continue;
    }
    if (type == "index" && platform::EqualsNoCase(q.getStringField(2), "contacts")) continue;
    return "it holds the " + type + " \"" + name + "\", which a campaign does not have";
  }
  empty = !hasTable;
  if (!hasTable) return {};
  std::vector<std::string> columns;
  for (CppSQLite3Query q = db.execQuery("pragma table_info(contacts);"); !q.eof(); q.nextRow())
    columns.push_back(q.getStringField(1));
  // The key column comes first and the text columns after it. Further columns at the end are
  // accepted, which is why only a smaller count is refused.
  constexpr int kColumns = 1 + kContactTextColumns;
  if (static_cast<int>(columns.size()) < kColumns) {
    return "its table \"contacts\" has " + std::to_string(columns.size()) +
           " columns where a campaign has " + std::to_string(kColumns);
  }
  for (int c = 0; c < kColumns; ++c) {
    if (!platform::EqualsNoCase(columns[static_cast<size_t>(c)], ContactTableColumnName(c))) {
      return "column " + std::to_string(c + 1) + " of its table \"contacts\" is \"" +
             columns[static_cast<size_t>(c)] + "\" where a campaign has \"" +
             ContactTableColumnName(c) + "\"";
    }
  }
  return {};
}

}  // namespace

// Returns a reason when the database is refused and lets SQLite errors through as exceptions. The
// check comes before any creation, so a refused database gets no table from here. withIndex has an
// effect only when the table is created.
std::string ContactStore::OpenDatabase(const std::string& databasePath, bool withIndex) {
  db_.open(databasePath);
  bool empty = false;
  std::string problem = CampaignSchemaProblem(db_, empty);
  if (!problem.empty()) return problem;
  if (empty) {
    db_.execDML(kCreateTableSql);
    if (withIndex) db_.execDML(kCreateIndexSql);
  }
  return {};
}

bool ContactStore::Open(const std::string& campaignPath) {
  return Open(campaignPath, CampaignFile::Read);
}

bool ContactStore::Create(const std::string& campaignPath) {
  return Open(campaignPath, CampaignFile::New);
}

// Whatever was open is closed first, so after a failure no campaign is open rather than the
// previous one. An empty path just closes and returns true.
bool ContactStore::Open(const std::string& campaignPath, CampaignFile file) {
  Failure failure;
  {
    std::lock_guard lock(mutex_);
    // Prepared statements belong to the connection and have to be gone before it is closed.
    statements_.clear();
    db_.close();
    campaignPath_.clear();
    databasePath_.clear();
    if (campaignPath.empty()) return true;
    std::string problem = OpenLocked(campaignPath, file);
    if (problem.empty()) {
      // Set only on success, because HasCampaign and GetCampaignPath judge by it.
      campaignPath_ = campaignPath;
      return true;
    }
    statements_.clear();
    db_.close();
    databasePath_.clear();
    failure = FailureLocked("The campaign " + campaignPath + " cannot be opened.\n" + problem);
  }
  Report(std::move(failure));
  return false;
}

// Expects the old database to be closed. Returns an empty text on success and otherwise the
// reason, for Open to report.
std::string ContactStore::OpenLocked(const std::string& campaignPath, CampaignFile file) {
  if (file == CampaignFile::New)
    document_.StartNew(campaignPath);
  else
    document_.Load(campaignPath);
  const std::string beside = DatabasePathFor(campaignPath);
  std::string databasePath = beside;
  bool namedElsewhere = false;
  try {
    XmlElement root = document_.GetRoot();
    XmlElement campaignDb = document_.GetChild(root, "campaignDB");
    // No database is named yet, so the one beside the campaign file is entered and contacts held
    // in the document itself are moved there.
    if (document_.GetChildNodes(campaignDb).GetLength() == 0) {
      document_.SetText(campaignDb, beside);
      std::string problem = ConvertOlderLayout(beside);
      if (!problem.empty()) return problem;
    } else {
      document_.ReadText(campaignDb, databasePath);
      namedElsewhere = databasePath != beside;
      // A database that is gone is never created again at the named place.
      if (namedElsewhere && !FileExists(databasePath)) databasePath = beside;
    }
  } catch (const XmlError& e) {
    return e.what();
  }
  // What is wrong with a database, naming it.
  auto wrong = [](const std::string& path, const std::string& what) {
    return "Its database " + path + " is not a campaign's: " + what + ".";
  };
  auto unreadable = [](const std::string& path, const std::string& what) {
    return "Its database " + path + " cannot be read: " + what;
  };
  // A database that opens but is refused by the schema check ends the attempt at once. Only an
  // SQLite error leads to the second try, and only if the first was not already the file beside
  // the campaign.
  try {
    std::string problem = OpenDatabase(databasePath, true);
    if (!problem.empty()) return wrong(databasePath, problem);
  } catch (const CppSQLite3Exception& first) {
    db_.close();
    if (!namedElsewhere || databasePath == beside) return unreadable(databasePath, first.what());
    try {
      std::string problem = OpenDatabase(beside, true);
      if (!problem.empty()) return wrong(beside, problem);
    } catch (const CppSQLite3Exception& second) {
      return unreadable(beside, second.what());
    }
    databasePath_ = beside;
    return {};  // the campaign file is not rewritten after a failed first try
  }
  databasePath_ = databasePath;
  // Saved last, once the database is open. Contacts moved out of an older file thus disappear from
  // it only after they have been committed to the database.
  document_.Save(campaignPath);
  return {};
}

// Moves the contacts of an older campaign file (one element per contact under "contacts") into
// the database, then removes them from the document. Empty, or what went wrong.
std::string ContactStore::ConvertOlderLayout(const std::string& databasePath) {
  XmlElement root = document_.GetRoot();
  XmlElement contacts = document_.GetChild(root, "contacts");
  XmlNodeList nodes = document_.GetChildNodes(contacts);
  if (nodes.GetLength() > 0) {
    try {
      std::string problem = OpenDatabase(databasePath, false);
      if (!problem.empty()) {
        db_.close();
        return "Its database " + databasePath + " is not a campaign's: " + problem + ".";
      }
      // One transaction for all contacts: either every one arrives or none does, and SQLite need
      // not sync to disk for each row.
      db_.execDML("begin transaction;");
      CppSQLite3Statement insert = db_.compileStatement(InsertSql());
      const auto texts = ContactTableTexts();
      for (int i = 0; i < nodes.GetLength(); ++i) {
        XmlElement node = nodes.GetItem(i);
        // Skips comments and white space between the contact elements.
        if (!node.IsElement()) continue;
        // A new record for each contact, so a field missing from one cannot inherit the previous
        // contact's text.
        ContactRecord record;
        // In the older layout the element's name is the contact's key text. It is stored
        // unchanged, not rebuilt with ContactRowKey.
        record.unID = document_.GetNodeName(node);
        for (const auto& field : ContactTextFields()) {
          // Fields without an element name did not exist in that layout and stay empty.
          if (*field.oldLayoutElement == '\0') continue;
          document_.ReadText(document_.GetChild(node, field.oldLayoutElement),
                             record.*field.member);
        }
        insert.bind(1, record.unID);
        for (int c = 0; c < kContactTextColumns; ++c) insert.bind(c + 2, record.*texts[c]);
        insert.execDML();
        insert.reset();
      }
      insert.finalize();
      db_.execDML("commit transaction;");
    } catch (const CppSQLite3Exception& e) {
      // Closing the connection abandons the open transaction, so no half-moved contacts remain.
      db_.close();
      return "Its contacts could not be moved into the database " + databasePath + ": " + e.what();
    }
  }
  // Reached only when the contacts are committed or there were none. This changes the document in
  // memory; OpenLocked writes the file later.
  document_.RemoveChildElements(contacts);
  document_.RemoveFromParent(contacts);
  return {};
}

// Runs one statement that returns no rows. `sql` has to be a literal or another text that never
// moves, as its address is the cache key. `bind` should set every parameter, because a reused
// statement keeps the values of its previous run. True means SQLite accepted the statement, even
// if no row matched.
template <class Bind>
bool ContactStore::Execute(const char* sql, Bind&& bind) {
  Failure failure;
  {
    std::lock_guard lock(mutex_);
    try {
      auto it = statements_.find(sql);
      if (it == statements_.end()) it = statements_.emplace(sql, db_.compileStatement(sql)).first;
      bind(it->second);
      it->second.execDML();
      return true;
    } catch (const CppSQLite3Exception& e) {
      failure = FailureLocked(e.what());
    }
  }
  Report(std::move(failure));
  return false;
}

bool ContactStore::Insert(const ContactRecord& record) {
  // Imports and saves insert rows by the hundred thousand: the texts are bound as UTF-16, the
  // database's own form, from buffers that keep their memory from row to row, and unbound again
  // before the next row.
  thread_local std::u16string units[1 + kContactTextColumns];
  char key[16];
  const int keyLength = std::snprintf(key, sizeof key, "c%x", static_cast<unsigned>(record.key));
  Failure failure;
  {
    std::lock_guard lock(mutex_);
    // Stays null until the statement exists, so the handler knows whether there is anything to
    // reset.
    CppSQLite3Statement* statement = nullptr;
    try {
      auto it = statements_.find(InsertSql());
      if (it == statements_.end())
        it = statements_.emplace(InsertSql(), db_.compileStatement(InsertSql())).first;
      statement = &it->second;
      ToUtf16(std::string_view(key, static_cast<size_t>(keyLength)), units[0]);
      // The statement refers to the buffer itself, so units must not change until execDML has run.
      // units[0] feeds parameter 1, and text c goes through units[c + 1] to parameter c + 2.
      statement->bindUncopied(1, std::u16string_view(units[0]));
      const auto texts = ContactTableTexts();
      for (int c = 0; c < kContactTextColumns; ++c) {
        ToUtf16(record.*texts[c], units[c + 1]);
        statement->bindUncopied(c + 2, std::u16string_view(units[c + 1]));
      }
      statement->execDML();
      statement->reset();
      return true;
    } catch (const CppSQLite3Exception& e) {
      // A failed row must not leave the cached statement halfway through a run or pointing at this
      // row's buffers.
      if (statement) statement->reset();
      failure = FailureLocked(e.what());
    }
  }
  Report(std::move(failure));
  return false;
}

// The texts take the first parameters and the key the last, since it stands in the where clause.
// The row's unID is not changed.
bool ContactStore::Update(const ContactRecord& record) {
  return Execute(UpdateSql(), [&](CppSQLite3Statement& s) {
    const auto texts = ContactTableTexts();
    for (int c = 0; c < kContactTextColumns; ++c) s.bind(c + 1, record.*texts[c]);
    s.bind(kContactTextColumns + 1, ContactRowKey(record.key));
  });
}

bool ContactStore::UpdateBasicFields(CallKey key, const std::string& fname,
                                     const std::string& lname, const std::string& phone,
                                     const std::string& note, const std::string& callresult,
                                     const std::string& callduration) {
  return Execute(
      "update contacts set fname = ?, lname = ?, phone = ?, note = ?, callresult = ?, callduration "
      "= ? "
      "where unID=?;",
      [&](CppSQLite3Statement& s) {
        // The texts are bound in the order of the SQL's placeholders, so `i` ends at 7, the one
        // for the key. A column added to the statement needs its text at the same place in this
        // list.
        int i = 1;
        for (const std::string* text : {&fname, &lname, &phone, &note, &callresult, &callduration})
          s.bind(i++, *text);
        s.bind(i, ContactRowKey(key));
      });
}

// Writes the same fields as ContactList::UpdateEditedFields, so the row and the record in memory
// can be kept alike. A field added to one belongs in the other too.
bool ContactStore::UpdateEditedFields(CallKey key, const ContactRecord& edited) {
  const ContactRecord& e = edited;
  return Execute(
      "update contacts set fname = ?, lname = ?, phone = ?, email = ?, website = ?, fax = ?, "
      "company = ?, "
      "jobtitle = ?, street = ?, city = ?, state = ?, country = ?, zip = ?, note = ?, callresult = "
      "?, "
      "callduration = ?, others = ? where unID=?;",
      [&](CppSQLite3Statement& s) {
        int i = 1;
        for (const std::string* text :
             {&e.fname, &e.lname, &e.phone, &e.email, &e.website, &e.fax, &e.company, &e.jobtitle,
              &e.street, &e.city, &e.state, &e.country, &e.zip, &e.note, &e.callresult,
              &e.callduration, &e.others})
          s.bind(i++, *text);
        s.bind(i, ContactRowKey(key));
      });
}

bool ContactStore::SetCallResult(CallKey key, const std::string& text) {
  return Execute("update contacts set callresult = ? where unID=?;", [&](CppSQLite3Statement& s) {
    s.bind(1, text);
    s.bind(2, ContactRowKey(key));
  });
}

bool ContactStore::SetCallStart(CallKey key, const std::string& text) {
  return Execute("update contacts set callstart = ? where unID=?;", [&](CppSQLite3Statement& s) {
    s.bind(1, text);
    s.bind(2, ContactRowKey(key));
  });
}

bool ContactStore::SetCallDuration(CallKey key, const std::string& text) {
  return Execute("update contacts set callduration = ? where unID=?;", [&](CppSQLite3Statement& s) {
    s.bind(1, text);
    s.bind(2, ContactRowKey(key));
  });
}

// Takes the old key as stored text, so it can also match keys ContactRowKey would not produce. The
// phone narrows the match when rows share a key, but every row with both values is changed.
bool ContactStore::ReplaceKey(const std::string& oldKey, const std::string& phone, CallKey newKey) {
  return Execute("update contacts set  unID=? where unID=? and phone = ?;",
                 [&](CppSQLite3Statement& s) {
                   s.bind(1, ContactRowKey(newKey));
                   s.bind(2, oldKey);
                   s.bind(3, phone);
                 });
}

// Changes at most one row even where key and phone repeat. The row id comes from RowIdOf on a
// SelectAll query.
bool ContactStore::ReplaceKeyOfRow(std::int64_t rowId, CallKey newKey) {
  return Execute("update contacts set  unID=? where rowid=?;", [&](CppSQLite3Statement& s) {
    s.bind(1, ContactRowKey(newKey));
    s.bind(2, rowId);
  });
}

bool ContactStore::Delete(CallKey key) {
  return Execute("delete from contacts where unID=?;",
                 [&](CppSQLite3Statement& s) { s.bind(1, ContactRowKey(key)); });
}

bool ContactStore::DeleteAll() {
  // Removes the rows only; the table, its indexes and the open campaign remain.
  return Execute("delete from contacts;", [](CppSQLite3Statement&) {});
}

// The caller steps through the rows after mutex_ is released. With failureText given, an error is
// handed back there and the reporter is not called.
bool ContactStore::SelectAll(CppSQLite3Query& query, std::string* failureText) {
  Failure failure;
  {
    std::lock_guard lock(mutex_);
    try {
      // rowid is asked for by name because `*` leaves it out, and it is placed last, where RowIdOf
      // looks for it.
      query = db_.execQuery("select *, rowid from contacts;");
      return true;
    } catch (const CppSQLite3Exception& e) {
      if (failureText) {
        *failureText = e.what();
        return false;
      }
      failure = FailureLocked(e.what());
    }
  }
  Report(std::move(failure));
  return false;
}

// Expects the columns of SelectAll: unID first, then the texts in table order.
void ContactStore::ReadRow(const CppSQLite3Query& query, ContactRecord& record) {
  // Every text is assigned, so a record read into again keeps the memory of its texts.
  query.readStringField(0, record.unID);
  const auto texts = ContactTableTexts();
  for (int c = 0; c < kContactTextColumns; ++c) query.readStringField(c + 1, record.*texts[c]);
  // These members have no column here, so values from an earlier use of the record are cleared.
  // The key is set to 0 because the row holds it only as text in unID; the caller has to supply
  // it.
  record.agent.clear();
  record.cbTime.clear();
  record.setTime.clear();
  record.key = 0;
}

// The result has the key text as its only column, so neither ReadRow nor RowIdOf can be used on
// it.
bool ContactStore::SelectKeys(CppSQLite3Query& query, std::string* failureText) {
  Failure failure;
  {
    std::lock_guard lock(mutex_);
    try {
      query = db_.execQuery("select unID from contacts;");
      return true;
    } catch (const CppSQLite3Exception& e) {
      if (failureText) {
        *failureText = e.what();
        return false;
      }
      failure = FailureLocked(e.what());
    }
  }
  Report(std::move(failure));
  return false;
}

// Counted from the end, so it still finds the row id in a table with additional columns.
std::int64_t ContactStore::RowIdOf(const CppSQLite3Query& query) {
  return query.getInt64Field(query.numFields() - 1);
}

// Returns 0 without a report when no database is open, and 0 with a report on an error, so 0 alone
// does not prove that the table is empty.
int ContactStore::Count() {
  Failure failure;
  {
    std::lock_guard lock(mutex_);
    if (!db_.isOpen()) return 0;
    try {
      return db_.execScalar("select count(*) from contacts;");
    } catch (const CppSQLite3Exception& e) {
      failure = FailureLocked(e.what());
    }
  }
  Report(std::move(failure));
  return 0;
}

// Not a row count: after row 2 of three is deleted this still gives 3 while Count gives 2. SQLite
// can take it from the end of the table without visiting each row.
std::int64_t ContactStore::LargestRowId() {
  std::lock_guard lock(mutex_);
  if (!db_.isOpen()) return 0;
  try {
    CppSQLite3Query query = db_.execQuery("select max(rowid) from contacts;");
    return query.eof() ? 0 : query.getInt64Field(0);
  } catch (const CppSQLite3Exception&) {
    return 0;  // the reading of the rows will meet the same error and report it
  }
}

// The transaction belongs to the one connection, not to the calling thread. mutex_ is free between
// calls, so changes made by other threads before the commit become part of it.
bool ContactStore::BeginTransaction() {
  return Execute("begin transaction;", [](CppSQLite3Statement&) {});
}
// A commit can fail and leave the transaction open, for instance while another connection is
// reading. RollbackTransaction then ends it.
bool ContactStore::CommitTransaction() {
  return Execute("commit transaction;", [](CppSQLite3Statement&) {});
}

// Can be called after any failure, since it does nothing when no transaction is open.
void ContactStore::RollbackTransaction() {
  Failure failure;
  {
    std::lock_guard lock(mutex_);
    if (!db_.inTransaction()) return;  // SQLite has rolled it back itself
    try {
      db_.execDML("rollback transaction;");
      return;
    } catch (const CppSQLite3Exception& e) {
      failure = FailureLocked(e.what());
    }
  }
  Report(std::move(failure));
}

bool ContactStore::HasCampaign() const {
  std::lock_guard lock(mutex_);
  return !campaignPath_.empty();
}

// Leaves `path` as it was when no campaign is open.
bool ContactStore::GetCampaignPath(std::string& path) const {
  std::lock_guard lock(mutex_);
  if (campaignPath_.empty()) return false;
  path = campaignPath_;
  return true;
}

// The database actually in use, which can differ from the one named in the campaign file when
// OpenLocked fell back to the file beside it. Empty when nothing is open.
std::string ContactStore::GetDatabasePath() const {
  std::lock_guard lock(mutex_);
  return databasePath_;
}

}  // namespace foundation
