// ImportRun: what "Connect Now" does, from the connection fields to the notified dialer. It
// checks the fields, stores them in the shared settings file, connects, has the user choose the
// database (when none was typed), the table and the column mapping, reads the rows into a new
// campaign in the folder `Velquin` under the user's Documents folder, records the campaign in
// the settings file and posts WM_CAMPAIGN_READY to the dialer's window.
//
// Rows are written as the server sends them, in one transaction. The settings file names the
// campaign only once its rows are committed; a run that fails removes the files it created and
// leaves the settings file's campaign as it was, so the dialer never opens a half-made campaign.
//
// The choices are asked through ImportChoices (the selection dialogs in the program, scripted
// answers in tests). Every outcome is described by the returned ImportResult; the run itself
// touches no window.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "lumtrex/import_fields.h"

namespace foundation {
class ImportSettings;
}  // namespace foundation

namespace sql {
class ResultSet;
}  // namespace sql

namespace lumtrex {

class ContactStore;
class MySqlSession;

// The ids of the main dialog's fields, named in ImportResult::focusField.
constexpr int IDC_SERVER = 1000;
constexpr int IDC_DATABASE = 1001;
constexpr int IDC_USER = 1002;
constexpr int IDC_PASSWORD = 1003;

// The four texts of the main dialog, kept current from their fields. The run may change Server
// (":3306" appended) and Database (the database picked from the list) for the runs after it.
struct ConnectionFields {
  std::string server;
  std::string database;
  std::string user;
  std::string password;
};

class ImportChoices {
 public:
  virtual ~ImportChoices() = default;
  // Each answers false when the user cancelled. `choice` arrives empty (the database dialog
  // gets the Database text) and keeps whatever the user picked.
  virtual bool ChooseDatabase(const std::vector<std::string>& databases, std::string& choice) = 0;
  virtual bool ChooseTable(const std::vector<std::string>& tables, std::string& choice) = 0;
  virtual bool ChooseColumns(const std::vector<std::string>& columns, ColumnMap& columnMap,
                             std::string& extraSql) = 0;
};

enum class ImportOutcome {
  Stopped,        // a field is missing, the user cancelled, or an error: the status says which
  CampaignSaved,  // the campaign is written; the dialer was not notified (status tells the path)
  Notified,       // the campaign is written and WM_CAMPAIGN_READY was delivered ("Loading...")
};

struct ImportResult {
  ImportOutcome outcome = ImportOutcome::Stopped;
  std::string status;  // the status line's text after the run (empty: none)
  int focusField = 0;  // the field to focus when it must be filled in (IDC_SERVER ...), else 0
  std::string campaignPath;
  int rowsWritten = 0;
};

class ImportRun {
 public:
  ImportRun(foundation::ImportSettings& settings, ContactStore& store, MySqlSession& session,
            ImportChoices& choices);

  // The clock that names the campaign (default: the current time).
  void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }
  // The folder under which `Velquin` lives (default: the user's Documents folder).
  void SetDocumentsFolder(const std::string& folder) { documentsFolder_ = folder; }
  // Told the rows written so far while the rows are copied, every kProgressRows rows and for the
  // last row; `rowsTotal` is the table's row count, or -1 when it is not known in advance (the
  // query has the user's extra SQL, or the server would not count).
  using Progress = std::function<void(long long rowsDone, long long rowsTotal)>;
  static constexpr long long kProgressRows = 5000;
  void SetProgress(Progress progress) { progress_ = std::move(progress); }

  ImportResult Run(ConnectionFields& fields);

 private:
  long long CountRows(const std::string& table, const std::string& extraSql);
  // Copies the rows, the first of which `rows` is already on.
  ImportResult WriteCampaign(const std::string& table, sql::ResultSet& rows,
                             const ColumnMap& columnMap, long long rowsTotal);
  // Ends a failed write: drops its rows and removes the files the run created.
  void DiscardCampaign(const std::string& path, bool campaignExisted, bool databaseExisted);

  foundation::ImportSettings& settings_;
  ContactStore& store_;
  MySqlSession& session_;
  ImportChoices& choices_;
  std::function<std::time_t()> clock_;
  std::string documentsFolder_;
  Progress progress_;
};

// The user's Documents folder (with the trailing '/'), or the empty text when no home is known.
std::string UserDocumentsFolder();

}  // namespace lumtrex
