/*
 * Builds the SQL for the contacts table and maps its column numbers to names and record members.
 * The create, insert and update texts take their text columns from one lookup sorted by column
 * number, so they agree on order. Column 0 is unID, the text fields start at 1, and agent is added
 * only for the WithAgent layout.
 */
#include "dialer/foundation/contact_table.h"

#include <array>

namespace foundation {

namespace {

// Slot n holds the field whose tableColumn is n + 1, as unID takes column 0. The numbers must run
// from 1 to kContactTextColumns without gaps or repeats, or a slot stays null and is dereferenced
// later.
struct TableTexts {
  std::array<std::string ContactRecord::*, kContactTextColumns> members{};
  std::array<const ContactFieldInfo*, kContactTextColumns> fields{};

  TableTexts() {
    for (const ContactFieldInfo& field : ContactTextFields()) {
      members[field.tableColumn - 1] = field.member;
      fields[field.tableColumn - 1] = &field;
    }
  }
};

const TableTexts& Texts() {
  static const TableTexts texts;
  return texts;
}

}  // namespace

std::string ContactTableSql(ContactTableLayout layout) {
  std::string sql = "create table contacts(unID varchar(256)";
  for (const ContactFieldInfo* field : Texts().fields)
    sql += std::string(", ") + field->name + " " + field->sqlType;
  if (layout == ContactTableLayout::WithAgent) sql += ", agent varchar(128)";
  return sql + ");";
}

std::string ContactInsertSql(ContactTableLayout layout) {
  std::string names = "unID";
  std::string values = "?";
  for (const ContactFieldInfo* field : Texts().fields) {
    names += std::string(", ") + field->name;
    values += ",?";
  }
  if (layout == ContactTableLayout::WithAgent) {
    names += ", agent";
    values += ",?";
  }
  return "insert into contacts(" + names + ") values(" + values + ");";
}

// unID is the last placeholder here but the first in the insert, so its bind index is
// kContactTextColumns + 1.
std::string ContactUpdateSql() {
  std::string sql = "update contacts set ";
  for (const ContactFieldInfo* field : Texts().fields) {
    if (field != Texts().fields.front()) sql += ", ";
    sql += std::string(field->name) + " = ?";
  }
  return sql + " where unID=?;";
}

const char* ContactTableColumnName(int column) {
  if (column == 0) return "unID";
  if (column == kContactAgentColumn) return "agent";
  return Texts().fields.at(static_cast<size_t>(column - 1))->name;
}

std::span<std::string ContactRecord::*const> ContactTableTexts() {
  return Texts().members;
}

int ContactTableColumnOf(std::string ContactRecord::*member) {
  for (const ContactFieldInfo& field : ContactTextFields()) {
    if (field.member == member) return field.tableColumn;
  }
  return -1;
}

}  // namespace foundation
