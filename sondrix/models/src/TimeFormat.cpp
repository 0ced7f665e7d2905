/*
 * Formats seconds as hours, minutes and seconds with up to six decimals, splitting a count of
 * whole microseconds.
 */
#include "sondrix/TimeFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace sondrix {

std::string FormatTime(double seconds) {
  const std::int64_t total = std::llrint(seconds * 1000000.0);
  const bool negative = total < 0;
  // Adding one before the negation keeps the most negative 64-bit count from overflowing.
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(total + 1)) + 1 : static_cast<std::uint64_t>(total);
  const std::uint64_t micro = magnitude % 1000000;
  const std::uint64_t whole = magnitude / 1000000;
  char text[64];
  std::snprintf(text, sizeof text, "%s%llu:%02u:%02u", negative ? "-" : "",
                static_cast<unsigned long long>(whole / 3600),
                static_cast<unsigned>(whole / 60 % 60), static_cast<unsigned>(whole % 60));
  std::string result = text;
  if (micro) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(micro));
    std::string fraction = digits;
    // Drops trailing zeros, so 500000 microseconds give ".5"; micro is not zero here, so a digit
    // remains.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    result += "." + fraction;
  }
  return result;
}

}  // namespace sondrix
