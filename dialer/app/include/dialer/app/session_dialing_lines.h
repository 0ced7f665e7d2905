// The calls of dialing as the session controller and its line table place and keep them.
#pragma once

#include "dialer/app/dialing_model.h"

namespace dialer::controller {
class CSessionController;
class CLineTable;
}  // namespace dialer::controller

namespace dialer {

using controller::CLineTable;
using controller::CSessionController;

// Keeps references to the controller and the line table and owns neither, so both must outlive
// this object. Dialing works against the DialingLines interface and names a call by its CallKey;
// it holds no line itself.
class SessionDialingLines : public DialingLines {
 public:
  SessionDialingLines(CSessionController& controller, CLineTable& lines)
      : controller_(controller), lines_(lines) {}

  // The key goes in with the dial string, and the same key later picks the call out for
  // HasLiveLine, EndCall, ReleaseLine and the playback settings.
  bool MakeCall(foundation::CallKey key, const std::string& dialString) override;
  int GetLineCount() override;
  int GetActiveCallCount() override;
  bool IsIdle() override;
  bool HasLiveLine(foundation::CallKey key) override;
  void EndCall(foundation::CallKey key) override;
  void ReleaseLine(foundation::CallKey key) override;
  void EndAllCalls() override;
  bool HasSoundDevices() override;
  void SetMessagePlayed(foundation::CallKey key, int value) override;
  void SetHangUpAfterPlayback(foundation::CallKey key) override;

 private:
  CSessionController& controller_;
  CLineTable& lines_;
};

}  // namespace dialer
