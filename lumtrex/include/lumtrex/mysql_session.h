// MySqlSession: the connection to the MySQL server that one import run opens (the driver, the
// connection and one statement), kept by the main dialog until the next run replaces it.
//
// Text travels as UTF-8 (the connection's character set is utf8mb4). Multiple statements per
// query are off, so a user's extra SQL text cannot run a second statement. Errors are the
// connector's sql::SQLException. The password is used for the connection only: it is never
// logged or kept here.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sql {
class Driver;
class Connection;
class Statement;
class ResultSet;
}  // namespace sql

namespace lumtrex {

class MySqlSession {
 public:
  MySqlSession();
  ~MySqlSession();
  MySqlSession(const MySqlSession&) = delete;
  MySqlSession& operator=(const MySqlSession&) = delete;

  // Drops the previous connection, connects to the server ("host" or "host:port") and creates the
  // statement. Throws sql::SQLException.
  void Connect(const std::string& server, const std::string& user, const std::string& password);
  // Runs the query and answers the text of column 1 of every row, in order.
  std::vector<std::string> FirstColumn(const std::string& query);
  // Makes the database the default one ("USE" with the name quoted as an identifier).
  void UseDatabase(const std::string& database);
  // Runs the query and hands its rows over as the server sends them: rows are fetched while the
  // caller reads them, never the whole result at once, so memory does not grow with the result.
  // The row count is not known in advance, and no other query may run on the session until the
  // result is read to its end or dropped.
  std::unique_ptr<sql::ResultSet> Query(const std::string& query);
  // Drops the statement and the connection.
  void Disconnect();
  bool IsConnected() const { return connection_ != nullptr; }

 private:
  sql::Statement& CheckedStatement();

  sql::Driver* driver_ = nullptr;
  std::unique_ptr<sql::Connection> connection_;
  std::unique_ptr<sql::Statement> statement_;
};

}  // namespace lumtrex
