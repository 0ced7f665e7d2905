// The pieces of an import that are plain text work: the 16 contact fields a table column can be
// mapped to, quoting of MySQL identifiers, the query built from the mapping, the campaign's file
// name and the status text of a MySQL error.
#pragma once

#include <ctime>
#include <map>
#include <span>
#include <string>

#include "dialer/foundation/contact_record.h"

namespace lumtrex {

// A contact field as the column dialog lists it, and the record text it fills.
struct PredefinedField {
  const char* name;
  std::string foundation::ContactRecord::*member;
};

// "First Name", "Last Name", "Phone Number", ... "Other", in the order the dialog lists them.
std::span<const PredefinedField> PredefinedFields();
// The record text of the predefined field; nullptr for an unknown name.
std::string foundation::ContactRecord::*PredefinedMember(const std::string& predefinedName);
// Sets the record text of the predefined field; false for an unknown name.
bool SetPredefinedField(foundation::ContactRecord& record, const std::string& predefinedName,
                        const std::string& value);

// Table column name -> predefined field name, walked in the map's own (sorted) order.
using ColumnMap = std::map<std::string, std::string>;

// A name taken from the server as a MySQL identifier: in backticks, inner backticks doubled.
std::string QuoteIdentifier(const std::string& name);

// The query of an import: "SELECT <columns> FROM <table>;" with the mapped columns joined by ","
// (each quoted), or with the user's extra text after the table: used as typed when it holds a
// ";", else followed by " ;".
std::string BuildSelectQuery(const ColumnMap& columns, const std::string& table,
                             const std::string& extraSql);

// "Campaign-<table>-<local time as %Y-%m-%d_%H-%M-%S>.xml". A '/' in the table name becomes '_'
// so that the name stays one file inside the campaign folder.
std::string CampaignFileName(const std::string& table, std::time_t when);

// The status line's text while rows are copied: "Importing... 5000 of 100000 rows", or
// "Importing... 5000 rows" when the total is not known (negative).
std::string ImportProgressText(long long rowsDone, long long rowsTotal);

// The status line's text for a MySQL error: "# ERR:", the message (left out when longer than
// 259 characters), " MySQL error code:", the code, and the SQL state right after it.
std::string FormatMySqlError(const std::string& message, int code, const std::string& sqlState);

}  // namespace lumtrex
