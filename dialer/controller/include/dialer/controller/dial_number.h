// Cleaning a number before it is dialled.
#pragma once

#include <string>

namespace dialer::controller {

// Removes the blanks, dots, commas, dashes, underscores, brackets, quotes and semicolons that
// people write into telephone numbers (ASCII and their typographic and full-width forms),
// lower-cases the rest and, unless it holds "sip:", removes every ':'. UTF-8 in and out.
std::string CleanDialNumber(const std::string& number);

}  // namespace dialer::controller
