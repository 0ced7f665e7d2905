/*
 * Wraps one MySQL connection and the single statement that all its queries share. Connect has to
 * come first; until then each query throws. Short lists are read whole into strings, while the
 * import's rows are handed to the caller as an open result.
 */
#include "lumtrex/mysql_session.h"

#include <cppconn/connection.h>
#include <cppconn/driver.h>
#include <cppconn/exception.h>
#include <cppconn/resultset.h>
#include <cppconn/statement.h>

#include "lumtrex/import_fields.h"

using namespace foundation;

namespace lumtrex {

MySqlSession::MySqlSession() = default;

MySqlSession::~MySqlSession() {
  Disconnect();
}

void MySqlSession::Disconnect() {
  // The statement goes first because it works through the connection.
  statement_.reset();
  connection_.reset();
}

void MySqlSession::Connect(const std::string& server, const std::string& user,
                           const std::string& password) {
  Disconnect();
  driver_ = get_driver_instance();
  if (driver_ == nullptr)
    throw sql::SQLException("The MySQL driver is not available", "HY000", 2000);
  sql::ConnectOptionsMap options;
  options["hostName"] = sql::SQLString(server);
  options["userName"] = sql::SQLString(user);
  options["password"] = sql::SQLString(password);
  options["OPT_CHARSET_NAME"] = sql::SQLString("utf8mb4");
  options["CLIENT_MULTI_STATEMENTS"] = false;
  connection_.reset(driver_->connect(options));
  statement_.reset(connection_->createStatement());
}

// Throws the same exception type as a server failure, so the catch in ImportRun::Run turns it into
// a status line too.
sql::Statement& MySqlSession::CheckedStatement() {
  if (!statement_) throw sql::SQLException("Not connected to a MySQL server", "08003", 2006);
  return *statement_;
}

// The scrollable result is stored on the client and copied out before returning, so the shared
// statement is free for the next query.
std::vector<std::string> MySqlSession::FirstColumn(const std::string& query) {
  sql::Statement& statement = CheckedStatement();
  statement.setResultSetType(sql::ResultSet::TYPE_SCROLL_INSENSITIVE);
  std::unique_ptr<sql::ResultSet> result(statement.executeQuery(query));
  std::vector<std::string> texts;
  while (result->next()) texts.push_back(std::string(result->getString(1)));
  return texts;
}

void MySqlSession::UseDatabase(const std::string& database) {
  // The connector's own setSchema puts the name in backticks without doubling inner ones.
  CheckedStatement().execute("USE " + QuoteIdentifier(database));
}

// The caller owns the result, but it still reads through this session: finish with it before the
// next query or Disconnect. ImportRun counts the rows before calling this for that reason.
std::unique_ptr<sql::ResultSet> MySqlSession::Query(const std::string& query) {
  sql::Statement& statement = CheckedStatement();
  // A forward-only result is read from the server row by row (the client library's unbuffered
  // mode) instead of being stored whole in client memory first.
  statement.setResultSetType(sql::ResultSet::TYPE_FORWARD_ONLY);
  return std::unique_ptr<sql::ResultSet>(statement.executeQuery(query));
}

}  // namespace lumtrex
