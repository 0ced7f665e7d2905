// The column chooser's values, without a display: the setting "fields" holds one character per
// optional contact column ('1' shown, '0' hidden); the phone number is always shown.
#pragma once

#include <array>
#include <string>

#include "dialer/foundation/contact_columns.h"

namespace dialer {

inline constexpr int kDisplayFlagCount = foundation::kOptionalContactColumnCount;
inline constexpr int kPhoneFlag = 2;

using DisplayFlags = std::array<bool, kDisplayFlagCount>;

// Flag k is on when character k is a non-zero decimal digit; missing characters count as '0';
// the phone flag is always on.
DisplayFlags ParseDisplayFields(const std::string& fields);
// 14 characters '1'/'0' in flag order, with '1' at the phone's position whatever the flags say.
std::string FormatDisplayFields(const DisplayFlags& flags);

}  // namespace dialer
