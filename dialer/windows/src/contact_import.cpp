#include "windows/contact_import.h"

#include <utility>

#include "foundation/csv_file.h"
#include "platform/text.h"

namespace dialer {

using foundation::ContactRecord;

namespace {

struct Keywords {
  std::vector<const char*> words;
  ImportRole role;
};

// Tested in this order; the first keyword found in a header text decides its role.
const std::vector<Keywords>& KeywordList() {
  static const std::vector<Keywords> list = {
      {{"first", "person"}, ImportRole::FirstName},
      {{"last"}, ImportRole::LastName},
      {{"phone", "number", "tel"}, ImportRole::Phone},
      {{"email", "mail"}, ImportRole::Email},
      {{"web"}, ImportRole::Website},
      {{"fax"}, ImportRole::Fax},
      {{"company"}, ImportRole::Company},
      {{"job", "occupation"}, ImportRole::JobTitle},
      {{"street", "address"}, ImportRole::Street},
      {{"city"}, ImportRole::City},
      {{"state", "province"}, ImportRole::State},
      {{"country", "region"}, ImportRole::Country},
      {{"zip", "postal"}, ImportRole::Zip},
      {{"note"}, ImportRole::Note},
      {{"call status", "call disposition"}, ImportRole::CallResult},
      {{"call time", "date"}, ImportRole::CallStart},
      {{"call duration"}, ImportRole::CallDuration},
      {{"recorded file", "audio file"}, ImportRole::RecordingFile},
  };
  return list;
}

}  // namespace

std::string ContactRecord::*MemberOfRole(ImportRole role) {
  static constexpr std::string ContactRecord::*kMembers[kImportRoleCount] = {
      &ContactRecord::phone,     &ContactRecord::fname,        &ContactRecord::lname,
      &ContactRecord::email,     &ContactRecord::website,      &ContactRecord::fax,
      &ContactRecord::company,   &ContactRecord::jobtitle,     &ContactRecord::street,
      &ContactRecord::city,      &ContactRecord::state,        &ContactRecord::country,
      &ContactRecord::zip,       &ContactRecord::note,         &ContactRecord::callresult,
      &ContactRecord::callstart, &ContactRecord::callduration, &ContactRecord::recfilepath,
  };
  return kMembers[static_cast<int>(role)];
}

ImportMapping GuessMapping(const std::vector<std::string>& header) {
  ImportMapping mapping;
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string text = platform::ToLowerUtf8(header[i]);
    bool found = false;
    for (const Keywords& entry : KeywordList()) {
      for (const char* word : entry.words) {
        if (text.find(word) != std::string::npos) {
          mapping[entry.role] = static_cast<int>(i);
          found = true;
          break;
        }
      }
      if (found) break;
    }
  }
  return mapping;
}

namespace {

// The role of each column (-1: none); a column named by several roles goes to the earliest.
std::vector<int> RolesByColumn(const ImportMapping& mapping) {
  std::vector<int> roles;
  for (int r = kImportRoleCount - 1; r >= 0; --r) {
    const int column = mapping.columns[r];
    if (column < 0) continue;
    if (static_cast<size_t>(column) >= roles.size()) roles.resize(column + 1, -1);
    roles[column] = r;
  }
  return roles;
}

ContactRecord RecordWithRoles(const std::vector<std::string>& row, const std::vector<int>& roles) {
  ContactRecord record;
  for (size_t i = 0; i < row.size(); ++i) {
    const int role = i < roles.size() ? roles[i] : -1;
    if (role >= 0) {
      record.*MemberOfRole(static_cast<ImportRole>(role)) = row[i];
      continue;
    }
    if (!record.others.empty()) record.others += " ,";
    record.others += row[i];
  }
  return record;
}

}  // namespace

ContactRecord RecordFromRow(const std::vector<std::string>& row, const ImportMapping& mapping) {
  return RecordWithRoles(row, RolesByColumn(mapping));
}

int AppendImportedRows(const std::vector<std::vector<std::string>>& rows,
                       const ImportMapping& mapping, bool skipExisting,
                       foundation::ContactList& contacts) {
  const std::vector<int> roles = RolesByColumn(mapping);
  int appended = 0;
  contacts.Reserve(rows.size());
  for (const std::vector<std::string>& row : rows) {
    ContactRecord record = RecordWithRoles(row, roles);
    if (skipExisting && !record.phone.empty() && contacts.ContainsPhone(record.phone)) continue;
    contacts.Append(std::move(record));
    ++appended;
  }
  return appended;
}

std::vector<std::vector<std::string>> ReadCsvRows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  try {
    foundation::CCSVFile file(path, false);
    std::vector<std::string> fields;
    size_t width = 0;
    while (file.ReadRow(fields)) {
      if (fields.empty()) continue;  // an empty line is no row
      width = fields.size();
      rows.push_back(std::move(fields));
      // Rows are mostly as wide as the one before: room for that many fields at once.
      fields = std::vector<std::string>();
      fields.reserve(width);
    }
  } catch (const foundation::CFileException&) {
  }
  return rows;
}

}  // namespace dialer
