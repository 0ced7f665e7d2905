/*
 * Wraps SQLite connections, statements and results, and turns failed opens, prepares, binds and
 * steps into CppSQLite3Exception. A database prepares SQL into a statement, which is bound and
 * then run to its end, read row by row through a query, or copied whole into a table. A query
 * works on the live SQLite statement, which it either owns or borrows; a borrowed one must outlive
 * the query. A table holds copies and needs neither statement nor connection once it is read.
 */
#include "dialer/foundation/cppsqlite3.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <utility>

#include "platform/text.h"

namespace foundation {

namespace {

// The position is the SQLite result code, so the order must not change: code 5 gives SQLITE_BUSY.
const char* kCodeNames[] = {
    "SQLITE_OK",       "SQLITE_ERROR",   "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
    "SQLITE_BUSY",     "SQLITE_LOCKED",  "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
    "SQLITE_IOERR",    "SQLITE_CORRUPT", "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
    "SQLITE_PROTOCOL", "SQLITE_EMPTY",   "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
    "SQLITE_MISMATCH", "SQLITE_MISUSE",  "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
    "SQLITE_RANGE",    "SQLITE_NOTADB",
};

// Errors of the wrapper itself (misuse of a query or table) use this code, as the kit always has.
constexpr int kWrapperError = 1000;

// The connection's own text names the actual problem, such as the missing table; without a
// connection only the general text for the code is available.
std::string Message(sqlite3* db, int code) {
  if (db != nullptr) return sqlite3_errmsg(db);
  return sqlite3_errstr(code);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  // The text is fetched before its length because the fetch may convert the value to UTF-8, which
  // changes the byte count. Using that count also keeps embedded zero bytes.
  const unsigned char* text = sqlite3_column_text(statement, column);
  int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
              : std::string();
}

// Steps a statement to its end; true when it produced a row first.
bool Step(sqlite3* db, sqlite3_stmt* statement) {
  int result = sqlite3_step(statement);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  // The low byte of an extended code is the primary one: 2067, a unique constraint failure,
  // becomes 19, SQLITE_CONSTRAINT. Code and message are both taken before the reset, since a later
  // call on the connection may replace them.
  int code = sqlite3_extended_errcode(db) & 0xff;
  std::string message = Message(db, result);
  sqlite3_reset(statement);
  throw CppSQLite3Exception(code ? code : result, message);
}

}  // namespace

// The text reads like "SQLITE_BUSY[5]: database is locked".
CppSQLite3Exception::CppSQLite3Exception(int errorCode, const std::string& message)
    : std::runtime_error(std::string(errorCodeAsString(errorCode)) + "[" +
                         std::to_string(errorCode) + "]: " + message),
      errorCode_(errorCode) {}

const char* CppSQLite3Exception::errorCodeAsString(int errorCode) {
  if (errorCode >= 0 && errorCode < static_cast<int>(std::size(kCodeNames)))
    return kCodeNames[errorCode];
  if (errorCode == SQLITE_ROW) return "SQLITE_ROW";
  if (errorCode == SQLITE_DONE) return "SQLITE_DONE";
  if (errorCode == kWrapperError) return "CPPSQLITE_ERROR";
  return "UNKNOWN_ERROR";
}

// ---- query

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool ownsStatement)
    : db_(db), statement_(statement), ownsStatement_(ownsStatement) {
  // The first step happens here, so a new query already stands on its first row or is at eof. When
  // that step throws, the destructor does not run for the unfinished object, so the statement has
  // to be released by hand.
  try {
    eof_ = !Step(db_, statement_);
  } catch (...) {
    finalize();
    throw;
  }
}

CppSQLite3Query::~CppSQLite3Query() {
  finalize();
}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept {
  *this = std::move(other);
}

// The source is left without a statement and at eof, so its destructor does not release the
// statement a second time.
CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept {
  if (this != &other) {
    finalize();
    db_ = std::exchange(other.db_, nullptr);
    statement_ = std::exchange(other.statement_, nullptr);
    ownsStatement_ = other.ownsStatement_;
    eof_ = std::exchange(other.eof_, true);
  }
  return *this;
}

// An owned statement is destroyed; a borrowed one is only reset, so its CppSQLite3Statement can
// run again with its bindings intact. Repeated calls do nothing more.
void CppSQLite3Query::finalize() {
  if (statement_ != nullptr) {
    if (ownsStatement_)
      sqlite3_finalize(statement_);
    else
      sqlite3_reset(statement_);
  }
  statement_ = nullptr;
  eof_ = true;
}

void CppSQLite3Query::nextRow() {
  // Stepping a finished statement again would restart it from the first row, so the call stops at
  // eof.
  if (statement_ == nullptr || eof_) return;
  eof_ = !Step(db_, statement_);
}

int CppSQLite3Query::numFields() const {
  return statement_ ? sqlite3_column_count(statement_) : 0;
}

void CppSQLite3Query::CheckColumn(int column) const {
  if (statement_ == nullptr || eof_)
    throw CppSQLite3Exception(kWrapperError, "Null Virtual Machine pointer");
  if (column < 0 || column >= numFields())
    throw CppSQLite3Exception(kWrapperError, "Invalid field index requested");
}

// Needs no current row, unlike the value getters: the column names of an empty result can still be
// read until the query is finalized.
std::string CppSQLite3Query::fieldName(int column) const {
  if (statement_ == nullptr || column < 0 || column >= numFields())
    throw CppSQLite3Exception(kWrapperError, "Invalid field index requested");
  return sqlite3_column_name(statement_, column);
}

bool CppSQLite3Query::fieldIsNull(int column) const {
  CheckColumn(column);
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// The null test has to come before the text is read, because SQLite leaves the column type
// undefined after a conversion.
std::string CppSQLite3Query::getStringField(int column, const std::string& nullValue) const {
  if (fieldIsNull(column)) return nullValue;
  return ColumnText(statement_, column);
}

// Reads the value as UTF-16, the encoding open() gives a new database, which spares SQLite a
// conversion there. The caller's string is reused, so a loop over rows can keep its buffer; NULL
// gives an empty string.
void CppSQLite3Query::readStringField(int column, std::string& text) const {
  CheckColumn(column);
  text.clear();
  const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
  if (units == nullptr) return;
  const size_t count = static_cast<size_t>(sqlite3_column_bytes16(statement_, column)) / 2;
  // ASCII units become bytes as they are; from the first other unit on the converter decodes.
  size_t i = 0;
  while (i < count && units[i] < 0x80) ++i;
  // For "Zoë" i is 2: "Zo" is copied unit by unit and only "ë" goes to the converter. The split
  // cannot cut a surrogate pair, as both halves of a pair lie above 0x7F.
  text.resize(i);
  for (size_t j = 0; j < i; ++j) text[j] = static_cast<char>(units[j]);
  if (i < count) text += platform::Utf16ToUtf8(std::u16string_view(units + i, count - i));
}

// SQLite returns only the low 32 bits of a larger integer here; getInt64Field keeps the whole
// value.
int CppSQLite3Query::getIntField(int column, int nullValue) const {
  if (fieldIsNull(column)) return nullValue;
  return sqlite3_column_int(statement_, column);
}

std::int64_t CppSQLite3Query::getInt64Field(int column, std::int64_t nullValue) const {
  if (fieldIsNull(column)) return nullValue;
  return sqlite3_column_int64(statement_, column);
}

// ---- table

std::string CppSQLite3Table::fieldName(int column) const {
  if (column < 0 || column >= numFields())
    throw CppSQLite3Exception(kWrapperError, "Invalid field index requested");
  return names_[column];
}

// An empty table accepts no row number, not even 0.
void CppSQLite3Table::setRow(int row) {
  if (row < 0 || row >= numRows())
    throw CppSQLite3Exception(kWrapperError, "Invalid row index requested");
  currentRow_ = row;
}

// currentRow_ needs no check here: setRow admits only existing rows, and finalize puts it back to
// 0.
const CppSQLite3Table::Cell& CppSQLite3Table::CellAt(int column) const {
  if (rows_.empty()) throw CppSQLite3Exception(kWrapperError, "Null Results pointer");
  if (column < 0 || column >= numFields())
    throw CppSQLite3Exception(kWrapperError, "Invalid field index requested");
  return rows_[currentRow_][column];
}

bool CppSQLite3Table::fieldIsNull(int column) const {
  return CellAt(column).isNull;
}

std::string CppSQLite3Table::getStringField(int column, const std::string& nullValue) const {
  const Cell& cell = CellAt(column);
  return cell.isNull ? nullValue : cell.text;
}

int CppSQLite3Table::getIntField(int column, int nullValue) const {
  const Cell& cell = CellAt(column);
  // Cells are stored as text, so atoi reads the leading digits: "12abc" gives 12 and "abc" gives
  // 0.
  return cell.isNull ? nullValue : std::atoi(cell.text.c_str());
}

void CppSQLite3Table::finalize() {
  names_.clear();
  rows_.clear();
  currentRow_ = 0;
}

// Column names are read before the first step, so a result without rows still has them. The
// statement is left unreset at its end; resetting or finalizing it is up to the caller.
CppSQLite3Table CppSQLite3Table::Read(sqlite3* db, sqlite3_stmt* statement) {
  CppSQLite3Table table;
  int columns = sqlite3_column_count(statement);
  for (int c = 0; c < columns; ++c) table.names_.emplace_back(sqlite3_column_name(statement, c));
  while (Step(db, statement)) {
    std::vector<Cell> row(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      row[c].isNull = sqlite3_column_type(statement, c) == SQLITE_NULL;
      if (!row[c].isNull) row[c].text = ColumnText(statement, c);
    }
    table.rows_.push_back(std::move(row));
  }
  return table;
}

// ---- statement

CppSQLite3Statement::~CppSQLite3Statement() {
  finalize();
}

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement&& other) noexcept {
  *this = std::move(other);
}

CppSQLite3Statement& CppSQLite3Statement::operator=(CppSQLite3Statement&& other) noexcept {
  if (this != &other) {
    finalize();
    db_ = std::exchange(other.db_, nullptr);
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

// The null test comes first, so the SQLITE_MISUSE that the bind methods pass for a missing
// statement never reaches the caller; kWrapperError is thrown instead.
void CppSQLite3Statement::Check(int result) const {
  if (statement_ == nullptr)
    throw CppSQLite3Exception(kWrapperError, "Null Virtual Machine pointer");
  if (result != SQLITE_OK) throw CppSQLite3Exception(result, Message(db_, result));
}

// Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text during the call, so the
// value may be a temporary.
void CppSQLite3Statement::bind(int parameter, const std::string& value) {
  Check(statement_ ? sqlite3_bind_text(statement_, parameter, value.data(),
                                       static_cast<int>(value.size()), SQLITE_TRANSIENT)
                   : SQLITE_MISUSE);
}

void CppSQLite3Statement::bind(int parameter, const char* value) {
  if (value == nullptr) {
    bindNull(parameter);
    return;
  }
  Check(statement_ ? sqlite3_bind_text(statement_, parameter, value, -1, SQLITE_TRANSIENT)
                   : SQLITE_MISUSE);
}

void CppSQLite3Statement::bind(int parameter, std::int64_t value) {
  Check(statement_ ? sqlite3_bind_int64(statement_, parameter, value) : SQLITE_MISUSE);
}

// SQLite keeps the pointer instead of a copy. The characters must stay alive and unchanged until
// the parameter is bound again, reset() clears it or the statement is finalized. A view whose
// data() is null binds NULL.
void CppSQLite3Statement::bindUncopied(int parameter, std::string_view value) {
  Check(statement_ ? sqlite3_bind_text(statement_, parameter, value.data(),
                                       static_cast<int>(value.size()), SQLITE_STATIC)
                   : SQLITE_MISUSE);
}

// The length is given in bytes, so 5 units are passed as 10.
void CppSQLite3Statement::bindUncopied(int parameter, std::u16string_view value) {
  Check(statement_
            ? sqlite3_bind_text16(statement_, parameter, value.data(),
                                  static_cast<int>(value.size() * sizeof(char16_t)), SQLITE_STATIC)
            : SQLITE_MISUSE);
}

void CppSQLite3Statement::bindNull(int parameter) {
  Check(statement_ ? sqlite3_bind_null(statement_, parameter) : SQLITE_MISUSE);
}

// Rows the statement yields are discarded. The count is that of the connection's latest insert,
// update or delete, so a statement of another kind returns an older count. Bindings survive the
// reset and apply to the next run unless replaced.
int CppSQLite3Statement::execDML() {
  Check(SQLITE_OK);
  while (Step(db_, statement_)) {
  }
  int changes = sqlite3_changes(db_);
  sqlite3_reset(statement_);
  return changes;
}

// The query borrows the statement. Let it go before binding again, because SQLite refuses a bind
// while the statement stands on a row; the query's end does the reset.
CppSQLite3Query CppSQLite3Statement::execQuery() {
  Check(SQLITE_OK);
  return CppSQLite3Query(db_, statement_, false);
}

// Ownership moves to the query, which may then outlive this object. Later binds or runs here
// throw, as statement_ is null. If the first step fails, the query's constructor finalizes the
// statement.
CppSQLite3Query CppSQLite3Statement::takeQuery() {
  Check(SQLITE_OK);
  return CppSQLite3Query(db_, std::exchange(statement_, nullptr), true);
}

CppSQLite3Table CppSQLite3Statement::getTable() {
  Check(SQLITE_OK);
  CppSQLite3Table table = CppSQLite3Table::Read(db_, statement_);
  sqlite3_reset(statement_);
  return table;
}

void CppSQLite3Statement::reset() {
  if (statement_ == nullptr) return;
  sqlite3_reset(statement_);
  // Resetting alone would keep the old values; once cleared, parameters not bound again read as
  // NULL.
  sqlite3_clear_bindings(statement_);
}

void CppSQLite3Statement::finalize() {
  if (statement_ != nullptr) sqlite3_finalize(statement_);
  statement_ = nullptr;
}

// ---- database

CppSQLite3DB::~CppSQLite3DB() {
  close();
}

// Any earlier connection is closed first, so after a failed open the object is closed and does not
// fall back to the old database.
void CppSQLite3DB::OpenWith(const std::string& path, int flags) {
  close();
  sqlite3* db = nullptr;
  int result = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (result != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails. It holds the error text, so the
    // message is copied before the handle is closed.
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    sqlite3_close(db);
    throw CppSQLite3Exception(result, message);
  }
  db_ = db;
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

void CppSQLite3DB::open(const std::string& path) {
  // A new database (contacts, call-backs) is created owner-only; SQLite gives its journal the
  // database's permissions.
  if (path != ":memory:" && !path.empty()) {
    // O_EXCL makes this fail for an existing file, which keeps its permissions. The failure is
    // ignored because the SQLite open that follows reports real trouble. SQLite treats the empty
    // file as a new database.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  OpenWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    // Only a database without any schema yet takes the encoding; an existing one keeps its own.
    if (execScalar("pragma schema_version;") == 0) execDML("pragma encoding = 'UTF-16le';");
  } catch (...) {
    close();
    throw;
  }
}

void CppSQLite3DB::openReadOnly(const std::string& path) {
  OpenWith(path, SQLITE_OPEN_READONLY);
}

void CppSQLite3DB::close() {
  // With statements or queries still alive, sqlite3_close_v2 delays the real close until the last
  // one is finalized, so they may be destroyed after this object.
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool CppSQLite3DB::inTransaction() const {
  return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

// The value is also stored, so it can be set before opening and holds for later opens.
void CppSQLite3DB::setBusyTimeout(int milliseconds) {
  busyTimeoutMs_ = milliseconds;
  if (db_ != nullptr) sqlite3_busy_timeout(db_, milliseconds);
}

// Compiles the first statement in the text and ignores what follows it. Blank or comment-only SQL
// succeeds in SQLite but yields no statement, hence the separate error.
sqlite3_stmt* CppSQLite3DB::Prepare(const std::string& sql) {
  if (db_ == nullptr) throw CppSQLite3Exception(kWrapperError, "Database not open");
  sqlite3_stmt* statement = nullptr;
  int result =
      sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
  if (result != SQLITE_OK) throw CppSQLite3Exception(result, sqlite3_errmsg(db_));
  if (statement == nullptr) throw CppSQLite3Exception(kWrapperError, "Empty statement");
  return statement;
}

CppSQLite3Statement CppSQLite3DB::compileStatement(const std::string& sql) {
  return CppSQLite3Statement(db_, Prepare(sql));
}

bool CppSQLite3DB::tableExists(const std::string& table) {
  CppSQLite3Statement statement =
      compileStatement("select count(*) from sqlite_master where type='table' and name=?");
  statement.bind(1, table);
  // Declared after the statement it borrows, so it is destroyed first and resets a statement that
  // still exists.
  CppSQLite3Query query = statement.execQuery();
  return !query.eof() && query.getIntField(0) > 0;
}

int CppSQLite3DB::execDML(const std::string& sql) {
  return compileStatement(sql).execDML();
}

int CppSQLite3DB::execScalar(const std::string& sql) {
  CppSQLite3Query query = execQuery(sql);
  if (query.eof() || query.numFields() < 1)
    throw CppSQLite3Exception(kWrapperError, "Invalid scalar query");
  return query.getIntField(0);
}

CppSQLite3Query CppSQLite3DB::execQuery(const std::string& sql) {
  return CppSQLite3Query(db_, Prepare(sql), true);
}

CppSQLite3Table CppSQLite3DB::getTable(const std::string& sql) {
  CppSQLite3Statement statement = compileStatement(sql);
  // Needs no reset, since the local statement is finalized on return and the table holds copies.
  return CppSQLite3Table::Read(db_, statement.statement_);
}

std::int64_t CppSQLite3DB::lastRowId() const {
  return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

}  // namespace foundation
