#include "lumtrex/contact_store.h"

#include <cstdio>
#include <memory>

#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/contact_table.h"
#include "platform/dialogs.h"

using namespace foundation;

namespace lumtrex {

namespace {

// The page cache of an import, 8 MiB: rows are appended, so only the table's last pages are
// touched at once, and SQLite gives the index sort as much memory as the cache (a larger sort
// goes to temporary files). The import's memory then stays the same whatever the row count.
constexpr const char* kCacheSizeSql = "pragma cache_size = -8192;";

std::mutex gStoreLock;
std::unique_ptr<ContactStore> gStore;

}  // namespace

ContactStore* GetContactStore() {
  std::lock_guard hold(gStoreLock);
  if (!gStore) gStore = std::make_unique<ContactStore>();
  return gStore.get();
}

void DestroyContactStore() {
  std::unique_ptr<ContactStore> gone;
  std::lock_guard hold(gStoreLock);
  gone = std::move(gStore);
}

ContactStore::ContactStore() {
  db_.setBusyTimeout(60000);
  // A campaign is the person's file: writing it again leaves others' access as it was.
  document_.KeepModeOfReplacedFiles();
  reporter_ = [](const std::string& text) {
    platform::ShowMessageBox("Lumtrex", text, platform::MB_OK);
  };
}

ContactStore::~ContactStore() {
  Close();
}

void ContactStore::SetErrorReporter(ErrorReporter reporter) {
  std::lock_guard hold(mutex_);
  reporter_ = std::move(reporter);
}

std::string ContactStore::DatabasePathFor(const std::string& campaignPath) {
  // The dialer finds the database of a new campaign by the same rule.
  return ::ContactStore::DatabasePathFor(campaignPath);
}

std::string ContactStore::GetCampaignPath() const {
  std::lock_guard hold(mutex_);
  return campaignPath_;
}

std::string ContactStore::LastError() const {
  std::lock_guard hold(mutex_);
  return lastError_;
}

bool ContactStore::Fail(const std::string& text) {
  lastError_ = text;
  if (reporter_) reporter_(text);
  return false;
}

bool ContactStore::Open(const std::string& campaignPath) {
  std::lock_guard hold(mutex_);
  insert_.finalize();
  insertReady_ = false;
  indexPending_ = false;
  db_.close();
  campaignPath_ = campaignPath;
  lastError_.clear();
  if (campaignPath.empty()) return true;
  document_.Load(campaignPath);
  databasePath_ = DatabasePathFor(campaignPath);
  try {
    db_.open(databasePath_);
    db_.execDML(kCacheSizeSql);
    if (!db_.tableExists("contacts")) {
      db_.execDML(ContactTableSql(ContactTableLayout::WithAgent));
      indexPending_ = true;
    }
  } catch (const CppSQLite3Exception& e) {
    db_.close();
    document_.Release();
    return Fail(e.errorMessage());
  }
  // A file of only the XML declaration is not well-formed XML (readers refuse it), so the
  // campaign file gets its empty root element; the dialer fills in the rest when it opens it.
  try {
    document_.GetRoot();
  } catch (const XmlError& e) {
    return Fail(e.what());
  }
  if (!document_.Save(campaignPath)) return Fail("Cannot write the campaign file " + campaignPath);
  return true;
}

bool ContactStore::Insert(const ContactRecord& record) {
  std::lock_guard hold(mutex_);
  try {
    // Prepared once per open database; reset keeps it for the next row.
    if (!insertReady_) {
      insert_ = db_.compileStatement(ContactInsertSql(ContactTableLayout::WithAgent));
      insertReady_ = true;
    }
    char key[16];
    std::snprintf(key, sizeof key, "c%x", static_cast<unsigned>(record.key));
    insert_.bind(1, key);
    const auto texts = ContactTableTexts();
    for (int c = 0; c < kContactTextColumns; ++c) insert_.bind(c + 2, record.*texts[c]);
    insert_.bind(kContactAgentColumn + 1, record.agent);
    insert_.execDML();
    insert_.reset();
  } catch (const CppSQLite3Exception& e) {
    insert_.reset();
    return Fail(e.errorMessage());
  }
  return true;
}

bool ContactStore::BeginTransaction() {
  std::lock_guard hold(mutex_);
  try {
    db_.execDML("begin transaction;");
  } catch (const CppSQLite3Exception& e) {
    return Fail(e.errorMessage());
  }
  return true;
}

bool ContactStore::CommitTransaction() {
  std::lock_guard hold(mutex_);
  try {
    // In the same transaction as the rows: a campaign is never left without its index.
    if (indexPending_) db_.execDML(kContactIndexSql);
    db_.execDML("commit transaction;");
  } catch (const CppSQLite3Exception& e) {
    return Fail(e.errorMessage());
  }
  indexPending_ = false;
  return true;
}

void ContactStore::RollbackTransaction() {
  std::lock_guard hold(mutex_);
  try {
    insert_.reset();
    db_.execDML("rollback transaction;");
  } catch (const CppSQLite3Exception&) {
    // No transaction was open.
  }
}

void ContactStore::Close() {
  std::lock_guard hold(mutex_);
  insert_.finalize();
  insertReady_ = false;
  db_.close();
  document_.Release();
}

}  // namespace lumtrex
