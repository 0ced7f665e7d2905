// The campaign table `contacts` as SQL, written out from the column map (ContactTextFields) so
// that the dialer's store and the import program's writer cannot disagree about it: the key
// `unID`, the 21 texts in table order and, in the databases the import program writes, the
// column `agent` after them. The dialer reads and writes both layouts: it names its columns in
// every insert and reads rows by position.
#pragma once

#include <span>
#include <string>

#include "dialer/foundation/contact_record.h"

namespace foundation {

enum class ContactTableLayout {
  Dialer,     // unID, the 21 texts (22 columns)
  WithAgent,  // the same and `agent` (23 columns), as the import program writes it
};

// Column positions: 0 is unID, 1..21 the texts, 22 the agent of the import program's layout.
constexpr int kContactTextColumns = 21;
constexpr int kContactAgentColumn = 22;

// "create table contacts(unID varchar(256), fname varchar(512), ...);"
std::string ContactTableSql(ContactTableLayout layout);
constexpr const char* kContactIndexSql = "create index idx on contacts(unID,fname,lname,phone);";
// "insert into contacts(unID, fname, ...) values(?,...);": parameter n+1 is column n.
std::string ContactInsertSql(ContactTableLayout layout);
// "update contacts set fname = ?, ... where unID=?;": parameter n is text column n, 22 the key.
std::string ContactUpdateSql();

// The name of column 0..22 of the import program's layout ("unID", "fname", ..., "agent").
const char* ContactTableColumnName(int column);

// The record text of each text column: entry 0 is column 1 (fname), entry 20 column 21.
std::span<std::string ContactRecord::*const> ContactTableTexts();
// The column (1..21) that keeps this record text; -1 for a member that is not one of the texts.
int ContactTableColumnOf(std::string ContactRecord::*member);

}  // namespace foundation
