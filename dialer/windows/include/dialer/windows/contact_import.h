// What the CSV contact import decides, without a display: which column of the file holds which
// contact text (guessed from the header line, then edited by the user), how a data row becomes a
// ContactRecord, and which rows are appended to the contact list.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_record.h"

namespace dialer {

// The roles a column can have, in the order a field is given to them: a column named by two
// roles goes to the earlier one.
enum class ImportRole {
  Phone,
  FirstName,
  LastName,
  Email,
  Website,
  Fax,
  Company,
  JobTitle,
  Street,
  City,
  State,
  Country,
  Zip,
  Note,
  CallResult,
  CallStart,
  CallDuration,
  RecordingFile,
};
inline constexpr int kImportRoleCount = 18;

// The member of ContactRecord each role fills.
std::string foundation::ContactRecord::*MemberOfRole(ImportRole role);

// The column index of each role; -1 when the role has no column.
struct ImportMapping {
  std::array<int, kImportRoleCount> columns;
  ImportMapping() { columns.fill(-1); }
  int& operator[](ImportRole role) { return columns[static_cast<int>(role)]; }
  int operator[](ImportRole role) const { return columns[static_cast<int>(role)]; }
  bool operator==(const ImportMapping&) const = default;
};

// Guesses the roles from the header line: each header text, lower-cased, is matched against the
// keyword list in its order; the first keyword found in the text gives that column its role, and
// a later column with the same role takes it over.
ImportMapping GuessMapping(const std::vector<std::string>& header);

// The record of one data row: each field goes to the first role mapped to its column; fields of
// no role are appended to `others`, joined by " ,".
foundation::ContactRecord RecordFromRow(const std::vector<std::string>& row,
                                        const ImportMapping& mapping);

// Appends the records of the data rows to the list, in order. With skipExisting, a row whose
// phone number the list already holds (as a phone, mobile or other number, including rows
// appended just before from the same file) is left out; a row without a phone number is not a
// duplicate of anything. Answers the number of records appended.
int AppendImportedRows(const std::vector<std::vector<std::string>>& rows,
                       const ImportMapping& mapping, bool skipExisting,
                       foundation::ContactList& contacts);

// Reads every row of a CSV file (the first is the header line); an unreadable file gives none.
// Empty lines are no rows.
std::vector<std::vector<std::string>> ReadCsvRows(const std::string& path);

// The start of a CSV file as the import dialog previews it: the header line and the first data
// rows. A file of a hundred thousand rows would cost tens of megabytes as preview rows; the rows
// past the preview are read again from the file when the import runs.
inline constexpr size_t kPreviewDataRows = 1000;
struct CsvPreview {
  std::vector<std::string> header;  // empty for an unreadable or empty file
  std::vector<std::vector<std::string>> rows;
  bool moreInFile = false;  // the file holds data rows after these
  std::string readError;    // why the file could not be opened or read this far; empty: it was
};
CsvPreview ReadCsvPreview(const std::string& path, size_t dataRows = kPreviewDataRows);

// Appends, as AppendImportedRows does, the data rows of the file after the first `skipDataRows`
// (the header line is never one), read one row at a time. Answers the number appended. When the
// file cannot be opened or read to its end, nothing is appended (rows already appended from it
// are removed again) and `readError`, when given, says why; otherwise it is emptied.
int AppendImportedFileRows(const std::string& path, size_t skipDataRows,
                           const ImportMapping& mapping, bool skipExisting,
                           foundation::ContactList& contacts, std::string* readError = nullptr);

}  // namespace dialer
