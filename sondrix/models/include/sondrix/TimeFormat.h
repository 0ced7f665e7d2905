// The clock time text of the time ruler and the navigation bar.
#pragma once

#include <string>

namespace sondrix {

// Seconds as "h:mm:ss" with the fraction's significant digits (microseconds): 61.5 gives
// "0:01:01.5", -0.25 gives "-0:00:00.25". The text does not depend on the user's locale.
std::string FormatTime(double seconds);

}  // namespace sondrix
