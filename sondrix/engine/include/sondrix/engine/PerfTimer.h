// A timer for measuring short durations: it remembers the moment it was built.
#pragma once

#include <chrono>

namespace sondrix::engine {

class CPerfTimer {
 public:
  CPerfTimer() : m_start(Seconds()) {}
  void Reset() { m_start = Seconds(); }
  // Milliseconds since the timer was built (or last reset).
  double Elapsed() const { return (Seconds() - m_start) * 1000.0; }

 private:
  // Seconds on the monotonic clock, standing in for the high-resolution counter.
  static double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }

  double m_start;
};

}  // namespace sondrix::engine
