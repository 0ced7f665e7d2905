#include "lumtrex/import_run.h"

#include <cppconn/exception.h>
#include <cppconn/resultset.h>

#include <filesystem>
#include <memory>

#include "dialer/foundation/import_settings.h"
#include "dialer/foundation/window_messages.h"
#include "lumtrex/contact_store.h"
#include "lumtrex/mysql_session.h"
#include "platform/folders.h"
#include "platform/messages.h"

using namespace foundation;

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

    const long long rowsTotal = CountRows(table, extraSql);
    std::unique_ptr<sql::ResultSet> rows =
        session_.Query(BuildSelectQuery(columnMap, table, extraSql));
    // The first row is read before anything is created: an empty result leaves no campaign.
    if (!rows->next()) return Stop("No data was queried in the selected table '" + table + "'!");
    return WriteCampaign(table, *rows, columnMap, rowsTotal);
  } catch (const sql::SQLException& e) {
    return Stop(FormatMySqlError(e.what(), e.getErrorCode(), e.getSQLState()));
  }
}

long long ImportRun::CountRows(const std::string& table, const std::string& extraSql) {
  // The user's extra SQL may filter, order or limit the rows in ways only the server can count
  // by running the whole query twice; such a run reports the rows done without a total.
  if (!progress_ || !extraSql.empty()) return -1;
  try {
    const std::vector<std::string> count =
        session_.FirstColumn("SELECT COUNT(*) FROM " + QuoteIdentifier(table));
    if (!count.empty()) return std::stoll(count.front());
  } catch (const std::exception&) {
    // Not counted (a server error, or a text that is no number): the run goes on without a
    // total, and the query itself says whether the rows can be read.
  }
  return -1;
}

void ImportRun::DiscardCampaign(const std::string& path, bool campaignExisted,
                                bool databaseExisted) {
  store_.RollbackTransaction();
  store_.Close();
  std::error_code ignored;
  if (!campaignExisted) std::filesystem::remove(path, ignored);
  if (!databaseExisted) {
    const std::string database = ContactStore::DatabasePathFor(path);
    std::filesystem::remove(database, ignored);
    std::filesystem::remove(database + "-journal", ignored);
  }
}

ImportResult ImportRun::WriteCampaign(const std::string& table, sql::ResultSet& rows,
                                      const ColumnMap& columnMap, long long rowsTotal) {
  std::string folder;
  if (!documentsFolder_.empty()) {
    folder = documentsFolder_;
    if (folder.back() != '/') folder += '/';
    folder += kCampaignFolder;
    platform::CreateFolderTree(folder);
  }
  const std::string path = folder + CampaignFileName(table, clock_());
  std::error_code ignored;
  const bool campaignExisted = std::filesystem::exists(path, ignored);
  const bool databaseExisted =
      std::filesystem::exists(ContactStore::DatabasePathFor(path), ignored);

  ImportResult result;
  result.campaignPath = path;
  auto fail = [&](const std::string& status) {
    DiscardCampaign(path, campaignExisted, databaseExisted);
    result.status = status;
    result.rowsWritten = 0;
    return result;
  };
  if (!store_.Open(path))
    return fail("The campaign could not be written to " + path + ": " + store_.LastError());

  // The record text each selected column fills, found once: the columns come back in the order
  // they were selected, which is the map's own order.
  std::vector<std::string ContactRecord::*> targets;
  for (const auto& [column, predefined] : columnMap)
    targets.push_back(PredefinedMember(predefined));

  // All rows go in one transaction: a commit per row costs a disk flush per row, minutes for a
  // table of ten thousand contacts. A failed row ends the run and nothing of it is kept.
  const std::string writeError = "The campaign " + path + " could not be written: ";
  if (!store_.BeginTransaction()) return fail(writeError + store_.LastError());
  try {
    // One record serves every row: each row overwrites the mapped texts, the rest stay empty.
    ContactRecord record;
    do {
      for (size_t i = 0; i < targets.size(); ++i) {
        // NULL reads as the empty text.
        if (targets[i] != nullptr)
          record.*targets[i] = rows.getString(static_cast<uint32_t>(i + 1)).asStdString();
      }
      if (!store_.Insert(record)) return fail(writeError + store_.LastError());
      ++result.rowsWritten;
      if (progress_ && result.rowsWritten % kProgressRows == 0)
        progress_(result.rowsWritten, rowsTotal);
    } while (rows.next());
  } catch (const sql::SQLException& e) {
    // The server went away or refused a row part-way: nothing of the campaign is kept.
    return fail(FormatMySqlError(e.what(), e.getErrorCode(), e.getSQLState()));
  }
  if (!store_.CommitTransaction()) return fail(writeError + store_.LastError());
  if (progress_ && result.rowsWritten % kProgressRows != 0)
    progress_(result.rowsWritten, rowsTotal);

  // Only now, with the rows committed, does the settings file name the new campaign. The file is
  // read first so that a dialer window recorded during the import is kept and used.
  settings_.Load();
  settings_.SetCampaignPath(path);
  settings_.Save();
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
