#include "lumtrex/import_run.h"

#include <cppconn/exception.h>
#include <cppconn/resultset.h>

#include <memory>

#include "foundation/import_settings.h"
#include "lumtrex/contact_store.h"
#include "lumtrex/mysql_session.h"
#include "platform/folders.h"
#include "platform/messages.h"

namespace lumtrex {

namespace {

constexpr const char* kCampaignFolder = "Velquin/";

ImportResult Stop(std::string status, int focusField = 0) {
  ImportResult result;
  result.status = std::move(status);
  result.focusField = focusField;
  return result;
}

}  // namespace

std::string UserDocumentsFolder() {
  // The documents folder of the platform layer is the program's own folder inside it.
  std::string folder = platform::GetDocumentsDataFolder();
  const std::string own = "Tarvix/";
  if (folder.size() >= own.size() &&
      folder.compare(folder.size() - own.size(), own.size(), own) == 0)
    folder.resize(folder.size() - own.size());
  return folder;
}

ImportRun::ImportRun(ImportSettings& settings, ContactStore& store, MySqlSession& session,
                     ImportChoices& choices)
    : settings_(settings), store_(store), session_(session), choices_(choices) {
  clock_ = [] { return std::time(nullptr); };
  documentsFolder_ = UserDocumentsFolder();
}

ImportResult ImportRun::Run(ConnectionFields& fields) {
  if (fields.server.empty()) return Stop("", IDC_SERVER);
  // The host is stored as typed; the default port is added for the connection only.
  settings_.SetHost(fields.server);
  if (fields.user.empty()) return Stop("", IDC_USER);
  if (fields.password.empty()) return Stop("", IDC_PASSWORD);
  if (fields.server.find(':') == std::string::npos) fields.server += ":3306";

  settings_.SetDatabase(fields.database);
  settings_.SetUser(fields.user);
  settings_.SetPassword(fields.password);
  settings_.Save();

  try {
    session_.Connect(fields.server, fields.user, fields.password);

    if (fields.database.empty()) {
      const std::vector<std::string> databases = session_.FirstColumn("SHOW DATABASES;");
      if (!choices_.ChooseDatabase(databases, fields.database)) return Stop("");
    }
    if (fields.database.empty()) return Stop("There is no Database!");

    session_.UseDatabase(fields.database);
    const std::vector<std::string> tables = session_.FirstColumn("show FULL tables;");
    std::string table;
    if (!choices_.ChooseTable(tables, table)) return Stop("");
    if (table.empty()) return Stop("There is no Table be selected!");

    const std::vector<std::string> tableColumns =
        session_.FirstColumn("SHOW COLUMNS FROM " + QuoteIdentifier(table));
    ColumnMap columnMap;
    std::string extraSql;
    if (!choices_.ChooseColumns(tableColumns, columnMap, extraSql)) return Stop("");
    if (columnMap.empty()) return Stop("There is no Column be selected!");

    std::vector<std::string> selected;
    for (const auto& [column, predefined] : columnMap) selected.push_back(column);
    std::unique_ptr<sql::ResultSet> rows =
        session_.Query(BuildSelectQuery(columnMap, table, extraSql));
    if (rows->rowsCount() == 0)
      return Stop("No data was queried in the selected table '" + table + "'!");
    return WriteCampaign(table, rows.get(), selected, columnMap);
  } catch (const sql::SQLException& e) {
    // A row that could not be read leaves no half-written campaign behind.
    store_.RollbackTransaction();
    return Stop(FormatMySqlError(e.what(), e.getErrorCode(), e.getSQLState()));
  }
}

ImportResult ImportRun::WriteCampaign(const std::string& table, sql::ResultSet* rows,
                                      const std::vector<std::string>& columns,
                                      const ColumnMap& columnMap) {
  std::string folder;
  if (!documentsFolder_.empty()) {
    folder = documentsFolder_;
    if (folder.back() != '/') folder += '/';
    folder += kCampaignFolder;
    platform::CreateFolderTree(folder);
  }
  const std::string path = folder + CampaignFileName(table, clock_());

  ImportResult result;
  result.campaignPath = path;
  if (!store_.Open(path)) {
    result.status = "The campaign could not be written to " + path + ": " + store_.LastError();
    return result;
  }
  settings_.SetCampaignPath(path);
  settings_.Save();

  // All rows go in one transaction: a commit per row costs a disk flush per row, minutes for a
  // table of ten thousand contacts. A failed row ends the run and nothing of it is kept.
  if (!store_.BeginTransaction()) {
    result.status = "The campaign " + path + " could not be written: " + store_.LastError();
    return result;
  }
  while (rows->next()) {
    ContactRecord record;
    for (size_t i = 0; i < columns.size(); ++i) {
      // Columns come back in the order they were selected; NULL reads as the empty text.
      const std::string value = rows->getString(static_cast<uint32_t>(i + 1));
      SetPredefinedField(record, columnMap.at(columns[i]), value);
    }
    if (!store_.Insert(record)) {
      store_.RollbackTransaction();
      result.status = "The campaign " + path + " could not be written: " + store_.LastError();
      result.rowsWritten = 0;
      return result;
    }
    ++result.rowsWritten;
  }
  if (!store_.CommitTransaction()) {
    store_.RollbackTransaction();
    result.status = "The campaign " + path + " could not be written: " + store_.LastError();
    result.rowsWritten = 0;
    return result;
  }

  settings_.Load();
  const platform::HWND dialer = settings_.GetParentWindow();
  if (dialer != 0 && platform::PostMessage(dialer, WM_CAMPAIGN_READY, 0, 0)) {
    result.outcome = ImportOutcome::Notified;
    result.status = "Loading...";
    return result;
  }
  result.outcome = ImportOutcome::CampaignSaved;
  result.status = "Please load the campaing file " + path;
  return result;
}

}  // namespace lumtrex
