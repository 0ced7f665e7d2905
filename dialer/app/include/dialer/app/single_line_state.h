// What the main window keeps about the single line (the desktop softphone's one call, or an
// outside partner's): whether its immediate message started and how far it played, whether the
// detection window is armed, whether the answer was shown, and when it was answered.
#pragma once

#include <chrono>

namespace dialer {

struct SingleLineState {
  bool extLinePlayed = false;
  int extLinePercent = 0;
  bool vadTimerArmed = false;
  bool answerShown = false;
  std::chrono::system_clock::time_point extLineStart{};

  // Stopping or finishing a dialing pass forgets the detection and the answer.
  void ClearDetection() {
    vadTimerArmed = false;
    answerShown = false;
  }
};

}  // namespace dialer
