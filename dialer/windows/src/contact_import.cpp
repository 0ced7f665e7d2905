#include "dialer/windows/contact_import.h"

#include <type_traits>
#include <utility>

#include "dialer/foundation/csv_file.h"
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

// The record of a row; a row passed as an rvalue gives its texts up instead of copying them (a
// file row is read once and dropped).
template <class Row>
ContactRecord RecordWithRoles(Row&& row, const std::vector<int>& roles) {
  constexpr bool kTake = !std::is_lvalue_reference_v<Row>;
  ContactRecord record;
  for (size_t i = 0; i < row.size(); ++i) {
    const int role = i < roles.size() ? roles[i] : -1;
    if (role >= 0) {
      std::string& member = record.*MemberOfRole(static_cast<ImportRole>(role));
      if constexpr (kTake)
        member = std::move(row[i]);
      else
        member = row[i];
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

namespace {

// Appends the record of one data row unless the duplicate check leaves it out; true when added.
template <class Row>
bool AppendRow(Row&& row, const std::vector<int>& roles, bool skipExisting,
               foundation::ContactList& contacts) {
  ContactRecord record = RecordWithRoles(std::forward<Row>(row), roles);
  if (skipExisting && !record.phone.empty() && contacts.ContainsPhone(record.phone)) return false;
  contacts.Append(std::move(record));
  return true;
}

// Calls `row` for each row of the file (empty lines are none) until it answers false; `row` may
// take the fields' texts. The reason when the file could not be opened or read to its end (or to
// where `row` stopped), else empty.
template <class Row>
std::string ForEachCsvRow(const std::string& path, Row&& row) {
  try {
    foundation::CCSVFile file(path, false);
    std::vector<std::string> fields;
    while (file.ReadRow(fields)) {
      if (fields.empty()) continue;
      if (!row(fields)) break;
    }
  } catch (const foundation::CFileException& error) {
    return error.what();
  }
  return {};
}

}  // namespace

int AppendImportedRows(const std::vector<std::vector<std::string>>& rows,
                       const ImportMapping& mapping, bool skipExisting,
                       foundation::ContactList& contacts) {
  const std::vector<int> roles = RolesByColumn(mapping);
  int appended = 0;
  contacts.Reserve(rows.size());
  for (const std::vector<std::string>& row : rows) {
    if (AppendRow(row, roles, skipExisting, contacts)) ++appended;
  }
  return appended;
}

int AppendImportedFileRows(const std::string& path, size_t skipDataRows,
                           const ImportMapping& mapping, bool skipExisting,
                           foundation::ContactList& contacts, std::string* readError) {
  const std::vector<int> roles = RolesByColumn(mapping);
  const int before = contacts.GetCount();
  int appended = 0;
  size_t seen = 0;
  std::string error = ForEachCsvRow(path, [&](std::vector<std::string>& row) {
    if (seen++ > skipDataRows && AppendRow(std::move(row), roles, skipExisting, contacts))
      ++appended;
    return true;
  });
  if (readError) *readError = error;
  if (error.empty()) return appended;
  // Part of a file is not an import: what this call appended goes again.
  contacts.RemoveFrom(before);
  return 0;
}

std::vector<std::vector<std::string>> ReadCsvRows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  ForEachCsvRow(path, [&](std::vector<std::string>& row) {
    rows.push_back(row);
    return true;
  });
  return rows;
}

CsvPreview ReadCsvPreview(const std::string& path, size_t dataRows) {
  CsvPreview preview;
  preview.readError = ForEachCsvRow(path, [&](std::vector<std::string>& row) {
    if (preview.header.empty()) {
      preview.header = row;
    } else if (preview.rows.size() < dataRows) {
      preview.rows.push_back(row);
    } else {
      preview.moreInFile = true;
      return false;
    }
    return true;
  });
  return preview;
}

}  // namespace dialer
