// OutsideEvents: what the main window does, without a display, with the reports of the single
// line's outside channels: an outside partner that watches the single line's call (answered
// WM_EXT_CALL_ANSWERED, ringing or gone WM_EXT_CALL_RINGING, one voice-activity frame
// WM_EXT_VOICE_FRAME) and the desktop softphone (its status WM_SKYPE_STATUS, a call it finished
// WM_SKYPE_CALL_FINISHED, attached WM_SKYPE_ATTACHED, waiting for the user's authorisation
// WM_SKYPE_AUTH_PENDING).
//
// The partner's reports become the controller's own call messages for the single line
// (WM_CALL_PROGRESS, WM_CALL_CONNECTED, WM_CALL_ENDED with a key of 0), which CallProgress
// handles.
//
// Threads: the user-interface thread only; the entry points check it with
// platform::AssertWindowThread.
#pragma once

#include <cstdint>

#include "platform/messages.h"

namespace dialer::controller {
class CSessionController;
}  // namespace dialer::controller

namespace dialer {

class CallProgress;
class DialingModel;
class EngineEventsView;

// What the events ask of the single line's channel: the controller's single-line fields and the
// desktop softphone's audio bridge.
class OutsideChannel {
 public:
  virtual ~OutsideChannel() = default;
  virtual void MarkExternalCallAnswered() = 0;
  virtual bool IsExternalCallAnswered() = 0;
  virtual std::int32_t SingleLineStatus() = 0;
  virtual void SetSingleLineStatus(std::int32_t status) = 0;
  // One frame (0 silence, 1 voice) for the audio bridge; nothing when there is no bridge.
  virtual void VoiceFrame(int frame) = 0;
};

class SessionOutsideChannel : public OutsideChannel {
 public:
  explicit SessionOutsideChannel(controller::CSessionController& controller)
      : controller_(controller) {}
  void MarkExternalCallAnswered() override;
  bool IsExternalCallAnswered() override;
  std::int32_t SingleLineStatus() override;
  void SetSingleLineStatus(std::int32_t status) override;
  void VoiceFrame(int frame) override;

 private:
  controller::CSessionController& controller_;
};

class OutsideEvents {
 public:
  static constexpr const char* kSoftphoneUnavailable = "Skype is unavailable...";
  static constexpr const char* kSoftphoneConnected = "Connected to Skype";

  // `window` receives the call messages this class posts for the single line.
  OutsideEvents(platform::HWND window, CallProgress& progress, DialingModel& dialing,
                OutsideChannel& channel, EngineEventsView& view);

  // The messages named above (result 0); false for any other message.
  bool HandleMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                     platform::LRESULT& result);

  // An outside partner: L not 0 the call was answered, 0 it ended.
  void OnExternalAnswered(platform::LPARAM answered);
  // An outside partner: L not 0 the call rings, 0 it is gone.
  void OnExternalRinging(platform::LPARAM ringing);
  void OnSoftphoneStatus(platform::WPARAM status);
  // The desktop softphone finished the call of `key` (0: the current row's).
  void OnSoftphoneCallFinished(platform::LPARAM key);

 private:
  platform::HWND window_;
  CallProgress& progress_;
  DialingModel& dialing_;
  OutsideChannel& channel_;
  EngineEventsView& view_;
};

}  // namespace dialer
