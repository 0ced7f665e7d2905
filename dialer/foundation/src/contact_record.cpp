/*
 * Describes a contact's text members in one table, so that other code can loop over them instead
 * of naming each. The quote escaping below walks the same table.
 */
#include "dialer/foundation/contact_record.h"

#include <array>

namespace foundation {

namespace {

using R = ContactRecord;

// The rows are not sorted by their last number: recfilepath (21) stands before others (20). Code
// that needs that order must go by the number, not by the position in the array.
const std::array<ContactFieldInfo, 21> kFields = {{
    {&R::fname, "fname", "fname", 1, "varchar(512)", 1},
    {&R::lname, "lname", "lname", 2, "varchar(512)", 2},
    {&R::phone, "phone", "phone", 3, "varchar(128)", 3},
    {&R::mobilephone, "mobilephone", "", -1, "varchar(128)", 4},
    {&R::otherphone, "otherphone", "", -1, "varchar(128)", 5},
    {&R::email, "email", "email", 4, "varchar(512)", 6},
    {&R::website, "website", "website", 5, "varchar(512)", 7},
    {&R::fax, "fax", "fax", 6, "varchar(128)", 8},
    {&R::company, "company", "company", 7, "varchar(1024)", 9},
    {&R::jobtitle, "jobtitle", "job", 8, "varchar(512)", 10},
    {&R::street, "street", "street", 9, "varchar(2048)", 11},
    {&R::city, "city", "city", 10, "varchar(512)", 12},
    {&R::state, "state", "state", 11, "varchar(512)", 13},
    {&R::country, "country", "country", 12, "varchar(1024)", 14},
    {&R::zip, "zip", "zip", 13, "varchar(128)", 15},
    {&R::note, "note", "notes", 14, "varchar(3096)", 16},
    {&R::callresult, "callresult", "cstatus", 15, "varchar(2048)", 17},
    {&R::callstart, "callstart", "ctime", 16, "varchar(512)", 18},
    {&R::callduration, "callduration", "ccon", 17, "varchar(128)", 19},
    {&R::recfilepath, "recfilepath", "recfile", 18, "varchar(1024)", 21},
    {&R::others, "others", "others", 19, "varchar(2048)", 20},
}};

// Turns O'Brien into O''Brien, the form a quoted SQL literal needs. A text without quotes returns
// early and is not copied.
void DoubleQuotes(std::string& text) {
  if (text.find('\'') == std::string::npos) return;
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  text.swap(out);
}

}  // namespace

void ContactRecord::Clear() {
  *this = ContactRecord{};
}

// Changes the record in place, so a second call doubles the quotes again. Texts passed as bound
// parameters must not go through this, or the doubled quotes would be stored.
void ContactRecord::EscapeQuotes(ContactRecord& record) {
  for (const auto& field : kFields) DoubleQuotes(record.*field.member);
}

std::span<const ContactFieldInfo> ContactTextFields() {
  return kFields;
}

}  // namespace foundation
