// Texts handed to the SIP stack: UTF-8 with a fixed byte limit. A text over the limit is refused
// (the caller reports it) instead of being passed on empty.
#pragma once

#include <string>

namespace dialer::sip {

namespace sip_text {

// True and `out` = text when it fits in `limit` bytes; false (out empty) otherwise.
inline bool Fit(const std::string& text, size_t limit, std::string& out) {
  if (text.size() > limit) {
    out.clear();
    return false;
  }
  out = text;
  return true;
}

// The message the error callback gets for a refused text.
inline std::string TooLong(const std::string& what, size_t limit) {
  return "The " + what + " is too long for the SIP stack (more than " + std::to_string(limit) +
         " bytes).";
}

std::string Lower(const std::string& text);
bool Contains(const std::string& text, const char* part);

}  // namespace sip_text

}  // namespace dialer::sip
