#include "foundation/contact_record.h"

#include <array>

namespace {

using R = ContactRecord;

const std::array<ContactFieldInfo, 21> kFields = {{
    {&R::fname, "fname", "fname", 1},
    {&R::lname, "lname", "lname", 2},
    {&R::phone, "phone", "phone", 3},
    {&R::mobilephone, "mobilephone", "", -1},
    {&R::otherphone, "otherphone", "", -1},
    {&R::email, "email", "email", 4},
    {&R::website, "website", "website", 5},
    {&R::fax, "fax", "fax", 6},
    {&R::company, "company", "company", 7},
    {&R::jobtitle, "jobtitle", "job", 8},
    {&R::street, "street", "street", 9},
    {&R::city, "city", "city", 10},
    {&R::state, "state", "state", 11},
    {&R::country, "country", "country", 12},
    {&R::zip, "zip", "zip", 13},
    {&R::note, "note", "notes", 14},
    {&R::callresult, "callresult", "cstatus", 15},
    {&R::callstart, "callstart", "ctime", 16},
    {&R::callduration, "callduration", "ccon", 17},
    {&R::recfilepath, "recfilepath", "recfile", 18},
    {&R::others, "others", "others", 19},
}};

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

void ContactRecord::EscapeQuotes(ContactRecord& record) {
  for (const auto& field : kFields) DoubleQuotes(record.*field.member);
}

std::span<const ContactFieldInfo> ContactTextFields() {
  return kFields;
}
