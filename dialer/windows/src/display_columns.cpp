/*
 * Converts the shown-column flags to and from a text with one digit per column; the phone column
 * is on in both directions.
 */
#include "dialer/windows/display_columns.h"

namespace dialer {

DisplayFlags ParseDisplayFields(const std::string& fields) {
  DisplayFlags flags{};
  for (int k = 0; k < kDisplayFlagCount; ++k) {
    // Columns beyond the end of a short text are off.
    flags[k] = static_cast<size_t>(k) < fields.size() && fields[k] >= '1' && fields[k] <= '9';
  }
  flags[kPhoneFlag] = true;
  return flags;
}

std::string FormatDisplayFields(const DisplayFlags& flags) {
  std::string fields(kDisplayFlagCount, '0');
  for (int k = 0; k < kDisplayFlagCount; ++k) {
    if (flags[k] || k == kPhoneFlag) fields[k] = '1';
  }
  return fields;
}

}  // namespace dialer
