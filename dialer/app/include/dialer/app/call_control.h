// CallControl: what the main window's call handling asks of the calls. In the program it is the
// session controller with the SIP client (SessionCallControl); tests that check the window's
// decisions script it.
#pragma once

#include <string>

#include "dialer/sip/sip_types.h"

namespace dialer::controller {
class CSessionController;
}  // namespace dialer::controller

namespace dialer {

using sip::CallId;

class CallControl {
 public:
  virtual ~CallControl() = default;
  // Plays a message file into the call (0: the single line) as an immediate prompt; false when
  // it does not play (the controller reports a missing file itself).
  virtual bool PlayFile(CallId call, const std::string& path, bool hangUpAfter) = 0;
  virtual void EndCall(CallId call) = 0;
  virtual bool MuteCall(bool mute, CallId call) = 0;
  virtual bool StopPlayback(CallId call) = 0;
  virtual void AddSpeechPlayback(CallId call) = 0;
  virtual void RemoveSpeechPlayback(CallId call) = 0;
  virtual bool StartVoiceDetection(CallId call) = 0;
  virtual bool FinishVoiceDetection(CallId call) = 0;
  virtual bool StartGreetingEndDetection(CallId call) = 0;
  virtual void StartKeyWaitTimer(CallId call) = 0;
  virtual bool StartRecording(CallId call, const std::string& path) = 0;
  virtual bool StopRecording(CallId call) = 0;
  virtual std::string GetPressedKeys(CallId call) = 0;
  virtual bool IsTransferring(CallId call) = 0;
  virtual bool IsDistributing(CallId call) = 0;
  // The reason phrase of the call's last SIP answer; the default text when none was stored.
  virtual std::string ReasonText(CallId call) = 0;
  // False only when the SIP client exists and the call is not one of its active calls.
  virtual bool IsCallActive(CallId call) = 0;
  virtual void EndSpeechSession(CallId call) = 0;
  virtual void NotifySpeechPlaybackFinished(CallId call) = 0;
  // Reports the call as disconnected with the SIP code, as the SIP layer would.
  virtual void ReportCallFailed(CallId call, int sipCode) = 0;
  // The machine message has started: listen for a beep that comes after it (reported as
  // WM_VAD_GREETING_END with kGreetingEndLateBeep). Not pure: stand-ins need not listen.
  virtual bool WatchForLateBeep(CallId /*call*/) { return false; }
  // --- agents ---
  virtual bool SendInstantMessage(const std::string& destination, const std::string& body) = 0;
  virtual void DistributeCall(CallId call, const std::string& agent) = 0;
  virtual void TransferCall(CallId call, const std::string& agent) = 0;
  virtual void QueueForDistribution(CallId call) = 0;
  virtual void QueueForTransfer(CallId call) = 0;
  // --- the single line (the desktop softphone's call, or one an outside partner reports) ---
  // The immediate message on the single line: the softphone's audio sender is told it is one.
  virtual bool PlaySingleLineImmediate(const std::string& path, bool hangUpAfter) {
    return PlayFile(0, path, hangUpAfter);
  }
  // No call of the channel is live.
  virtual bool IsIdle() { return true; }
  virtual void MuteSoftphoneMicrophone(bool /*mute*/) {}
};

class SessionCallControl : public CallControl {
 public:
  explicit SessionCallControl(controller::CSessionController& controller)
      : controller_(controller) {}

  bool PlayFile(CallId call, const std::string& path, bool hangUpAfter) override;
  void EndCall(CallId call) override;
  bool MuteCall(bool mute, CallId call) override;
  bool StopPlayback(CallId call) override;
  void AddSpeechPlayback(CallId call) override;
  void RemoveSpeechPlayback(CallId call) override;
  bool StartVoiceDetection(CallId call) override;
  bool FinishVoiceDetection(CallId call) override;
  bool StartGreetingEndDetection(CallId call) override;
  void StartKeyWaitTimer(CallId call) override;
  bool StartRecording(CallId call, const std::string& path) override;
  bool StopRecording(CallId call) override;
  std::string GetPressedKeys(CallId call) override;
  bool IsTransferring(CallId call) override;
  bool IsDistributing(CallId call) override;
  std::string ReasonText(CallId call) override;
  bool IsCallActive(CallId call) override;
  void EndSpeechSession(CallId call) override;
  void NotifySpeechPlaybackFinished(CallId call) override;
  bool WatchForLateBeep(CallId call) override;
  void ReportCallFailed(CallId call, int sipCode) override;
  bool SendInstantMessage(const std::string& destination, const std::string& body) override;
  void DistributeCall(CallId call, const std::string& agent) override;
  void TransferCall(CallId call, const std::string& agent) override;
  void QueueForDistribution(CallId call) override;
  void QueueForTransfer(CallId call) override;
  bool PlaySingleLineImmediate(const std::string& path, bool hangUpAfter) override;
  bool IsIdle() override;
  void MuteSoftphoneMicrophone(bool mute) override;

 private:
  controller::CSessionController& controller_;
};

}  // namespace dialer
