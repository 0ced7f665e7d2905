// A thin wrapper over libsqlite3 in the shape the campaign and call-back stores use: a database
// connection, a stepping query, a whole-table result, a prepared statement with bound values, and
// one exception type whose text reads "SQLITE_ERROR[1]: no such table: x". Texts are UTF-8.
// Every value goes into a statement as a bound parameter; statement texts hold "?" in its place.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace foundation {

class CppSQLite3Exception : public std::runtime_error {
 public:
  CppSQLite3Exception(int errorCode, const std::string& message);
  int errorCode() const { return errorCode_; }
  // The error code's name, the code in square brackets, a colon and SQLite's message.
  const char* errorMessage() const { return what(); }
  static const char* errorCodeAsString(int errorCode);

 private:
  int errorCode_;
};

// The open result of a row query, positioned on its first row (or at its end when empty).
class CppSQLite3Query {
 public:
  CppSQLite3Query() = default;
  ~CppSQLite3Query();
  CppSQLite3Query(CppSQLite3Query&& other) noexcept;
  CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
  CppSQLite3Query(const CppSQLite3Query&) = delete;
  CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;

  bool eof() const { return eof_; }
  void nextRow();
  int numFields() const;
  std::string fieldName(int column) const;
  bool fieldIsNull(int column) const;
  // The column's text; NULL gives `nullValue`.
  std::string getStringField(int column, const std::string& nullValue = "") const;
  // The column's text into `text` (NULL: empty), reusing its memory. Reads the UTF-16 form, which
  // the dialer's databases keep, so SQLite converts and allocates nothing for it.
  void readStringField(int column, std::string& text) const;
  int getIntField(int column, int nullValue = 0) const;
  std::int64_t getInt64Field(int column, std::int64_t nullValue = 0) const;
  void finalize();

 private:
  friend class CppSQLite3DB;
  friend class CppSQLite3Statement;
  CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool ownsStatement);
  void CheckColumn(int column) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  bool ownsStatement_ = true;
  bool eof_ = true;
};

// A whole query result held in memory.
class CppSQLite3Table {
 public:
  int numRows() const { return static_cast<int>(rows_.size()); }
  int numFields() const { return static_cast<int>(names_.size()); }
  std::string fieldName(int column) const;
  // Selects the row that the field readers read.
  void setRow(int row);
  bool fieldIsNull(int column) const;
  std::string getStringField(int column, const std::string& nullValue = "") const;
  int getIntField(int column, int nullValue = 0) const;
  void finalize();

 private:
  friend class CppSQLite3DB;
  friend class CppSQLite3Statement;
  struct Cell {
    bool isNull = true;
    std::string text;
  };
  const Cell& CellAt(int column) const;
  static CppSQLite3Table Read(sqlite3* db, sqlite3_stmt* statement);

  std::vector<std::string> names_;
  std::vector<std::vector<Cell>> rows_;
  int currentRow_ = 0;
};

// A prepared statement; bind values by position from 1, then execute. Reusable after reset().
class CppSQLite3Statement {
 public:
  CppSQLite3Statement() = default;
  ~CppSQLite3Statement();
  CppSQLite3Statement(CppSQLite3Statement&& other) noexcept;
  CppSQLite3Statement& operator=(CppSQLite3Statement&& other) noexcept;
  CppSQLite3Statement(const CppSQLite3Statement&) = delete;
  CppSQLite3Statement& operator=(const CppSQLite3Statement&) = delete;

  void bind(int parameter, const std::string& value);
  void bind(int parameter, const char* value);
  void bind(int parameter, std::int64_t value);
  void bind(int parameter, int value) { bind(parameter, static_cast<std::int64_t>(value)); }
  void bindNull(int parameter);
  // Binds the text without copying it: it must stay unchanged until the statement has run and
  // reset() has cleared the bindings. For inserts of many rows, where the copies add up.
  void bindUncopied(int parameter, std::string_view value);
  // The same for UTF-16 text (native byte order): a UTF-16 database stores it as it is, where
  // UTF-8 text would be converted in memory SQLite allocates and frees for every value.
  void bindUncopied(int parameter, std::u16string_view value);
  // Runs the statement to its end; the number of rows changed.
  int execDML();
  // Runs the statement as a query; the statement must outlive the query.
  CppSQLite3Query execQuery();
  // Runs the statement as a query that takes the statement over (this object is empty after), so
  // the query can be handed on.
  CppSQLite3Query takeQuery();
  CppSQLite3Table getTable();
  void reset();
  void finalize();

 private:
  friend class CppSQLite3DB;
  CppSQLite3Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  void Check(int result) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

class CppSQLite3DB {
 public:
  CppSQLite3DB() = default;
  ~CppSQLite3DB();
  CppSQLite3DB(const CppSQLite3DB&) = delete;
  CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;

  // Opens the database file, creating it when missing. A new file keeps its texts in UTF-16, as
  // the dialer's databases always have. The busy time-out set before (or 60000 ms) applies.
  void open(const std::string& path);
  // Opens an existing file for reading only; nothing is created.
  void openReadOnly(const std::string& path);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  // True while a transaction begun with "begin" is open; SQLite may have ended one by itself
  // after an error (a full disk rolls the whole transaction back).
  bool inTransaction() const;

  void setBusyTimeout(int milliseconds);
  bool tableExists(const std::string& table);
  // One statement without values; the number of rows changed.
  int execDML(const std::string& sql);
  // The first column of the first row as an integer.
  int execScalar(const std::string& sql);
  CppSQLite3Query execQuery(const std::string& sql);
  CppSQLite3Table getTable(const std::string& sql);
  CppSQLite3Statement compileStatement(const std::string& sql);
  std::int64_t lastRowId() const;

 private:
  void OpenWith(const std::string& path, int flags);
  sqlite3_stmt* Prepare(const std::string& sql);

  sqlite3* db_ = nullptr;
  int busyTimeoutMs_ = 60000;
};

}  // namespace foundation
