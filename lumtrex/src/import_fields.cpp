/*
 * Keeps the fixed table of contact fields an import can fill, and builds the texts around it: the
 * SELECT statement, the campaign's file name, and the progress and error lines. A field name is
 * looked up in the table and yields a pointer to a record member, so storing a value needs no
 * branch per field. The functions keep no state between calls.
 */
#include "lumtrex/import_fields.h"

#include <array>

using namespace foundation;

namespace lumtrex {

namespace {

// ColumnMapping copies the names in this order, and lookups compare them exactly, including case.
const std::array<PredefinedField, 16> kFields = {{
    {"First Name", &ContactRecord::fname},
    {"Last Name", &ContactRecord::lname},
    {"Phone Number", &ContactRecord::phone},
    {"Email", &ContactRecord::email},
    {"Website", &ContactRecord::website},
    {"Fax", &ContactRecord::fax},
    {"Company", &ContactRecord::company},
    {"Job Title", &ContactRecord::jobtitle},
    {"Street Address", &ContactRecord::street},
    {"City", &ContactRecord::city},
    {"State/Province", &ContactRecord::state},
    {"Country/Region", &ContactRecord::country},
    {"ZIP/Postal Code", &ContactRecord::zip},
    {"Note", &ContactRecord::note},
    {"Call Status", &ContactRecord::callresult},
    {"Other", &ContactRecord::others},
}};

}  // namespace

std::span<const PredefinedField> PredefinedFields() {
  return kFields;
}

// Null means an unknown name; WriteCampaign skips a column with such a target.
std::string ContactRecord::*PredefinedMember(const std::string& predefinedName) {
  for (const PredefinedField& field : kFields) {
    if (predefinedName == field.name) return field.member;
  }
  return nullptr;
}

bool SetPredefinedField(ContactRecord& record, const std::string& predefinedName,
                        const std::string& value) {
  std::string ContactRecord::*member = PredefinedMember(predefinedName);
  if (member == nullptr) return false;
  record.*member = value;
  return true;
}

std::string QuoteIdentifier(const std::string& name) {
  std::string quoted = "`";
  for (char c : name) {
    quoted += c;
    if (c == '`') quoted += '`';
  }
  quoted += '`';
  return quoted;
}

// Columns are selected in map order, and WriteCampaign reads them back by position in that order.
// The map must not be empty, which ImportRun::Run checks first.
std::string BuildSelectQuery(const ColumnMap& columns, const std::string& table,
                             const std::string& extraSql) {
  std::string columnText;
  for (const auto& [column, predefined] : columns) {
    if (!columnText.empty()) columnText += ",";
    columnText += QuoteIdentifier(column);
  }
  std::string query = "SELECT " + columnText + " FROM " + QuoteIdentifier(table);
  if (extraSql.empty()) return query + ";";
  if (extraSql.find(';') != std::string::npos) return query + " " + extraSql;
  return query + " " + extraSql + " ;";
}

std::string CampaignFileName(const std::string& table, std::time_t when) {
  char time[64] = "";
  std::tm local{};
  // strftime leaves the buffer unspecified when it returns 0, so it is emptied and table "t" gives
  // "Campaign-t-.xml".
  if (localtime_r(&when, &local) == nullptr ||
      std::strftime(time, sizeof time, "%Y-%m-%d_%H-%M-%S", &local) == 0)
    time[0] = '\0';
  std::string safeTable = table;
  for (char& c : safeTable) {
    if (c == '/') c = '_';
  }
  return "Campaign-" + safeTable + "-" + time + ".xml";
}

std::string ImportProgressText(long long rowsDone, long long rowsTotal) {
  std::string text = "Importing... " + std::to_string(rowsDone);
  if (rowsTotal >= 0) text += " of " + std::to_string(rowsTotal);
  return text + " rows";
}

std::string FormatMySqlError(const std::string& message, int code, const std::string& sqlState) {
  std::string text = "# ERR:";
  // A message over 259 bytes is left out whole, not cut.
  if (message.size() <= 259) text += message;
  text += " MySQL error code:" + std::to_string(code) + sqlState;
  return text;
}

}  // namespace lumtrex
