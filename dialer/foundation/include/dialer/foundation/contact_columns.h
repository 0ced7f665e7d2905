// The optional contact columns of the dialer's tables (the contact grid and the scheduled
// call-backs): their titles and the record texts they show, in the order of the characters of
// the setting "fields" (one character per column, a non-zero digit shows it). Without the
// setting, the first three are shown.
#pragma once

#include <iterator>
#include <string>

#include "dialer/foundation/contact_record.h"

namespace foundation {

struct OptionalContactColumn {
  const char* title;
  std::string ContactRecord::*member;
};

inline constexpr OptionalContactColumn kOptionalContactColumns[] = {
    {"First Name", &ContactRecord::fname},
    {"Last Name", &ContactRecord::lname},
    {"Phone Number", &ContactRecord::phone},
    {"Email", &ContactRecord::email},
    {"Company", &ContactRecord::company},
    {"Job Title", &ContactRecord::jobtitle},
    {"Street Address", &ContactRecord::street},
    {"City", &ContactRecord::city},
    {"State/Province", &ContactRecord::state},
    {"Country/Region", &ContactRecord::country},
    {"ZIP/Postal Code", &ContactRecord::zip},
    {"Website", &ContactRecord::website},
    {"Fax", &ContactRecord::fax},
    {"Other", &ContactRecord::others},
};
inline constexpr int kOptionalContactColumnCount =
    static_cast<int>(std::size(kOptionalContactColumns));

}  // namespace foundation
