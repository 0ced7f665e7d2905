// Level conversions between linear amplitude and decibels.
#pragma once

#include <cmath>

namespace sondrix::engine {

inline double LinearToDecibels(double x) {
  return 20 * std::log10(x);
}

inline double DecibelsToLinear(double dB) {
  return std::pow(10.0, dB / 20);
}

// -100 dB for 0, negative values and NaN.
inline double SafeLinearToDecibels(double x) {
  return x > 0 ? 20 * std::log10(x) : -100;
}

}  // namespace sondrix::engine
