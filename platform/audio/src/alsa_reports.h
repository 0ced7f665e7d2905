// ALSA reports its errors through one process-wide handler, by default a line on standard error
// each. Asking ALSA what devices there are, or opening one that is not there (the default device
// on a machine without a sound card), makes it report every device definition it cannot resolve:
// "cannot find card '0'" a dozen times and more. Those are answers to our questions, and the
// caller already hears of a failure through its result. Inside a QuietAlsaReports scope the
// reports of the scope's thread are kept instead of printed (the first one adds detail to an
// error text); reports outside a scope are printed as ALSA prints them.
#pragma once

#include <string>

namespace platform::audio {

class QuietAlsaReports {
 public:
  QuietAlsaReports();
  ~QuietAlsaReports();
  QuietAlsaReports(const QuietAlsaReports&) = delete;
  QuietAlsaReports& operator=(const QuietAlsaReports&) = delete;

  // The first report kept, without ALSA's source-file prefix; empty when there was none.
  const std::string& First() const { return first_; }
  void Keep(const std::string& report);

 private:
  QuietAlsaReports* outer_;
  std::string first_;
};

}  // namespace platform::audio
