// How many long operations show the waiting box at once: each show request counts up, each hide
// request down; the box hides when the count reaches 0 (never below, so an extra hide does not
// swallow the next show).
#pragma once

namespace dialer {

class WaitingBoxCount {
 public:
  // Answers whether the box is to be shown (true) or hidden (false) after the request.
  bool Request(bool show) {
    if (show) {
      ++count_;
      return true;
    }
    if (--count_ <= 0) count_ = 0;
    return count_ > 0;
  }
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace dialer
