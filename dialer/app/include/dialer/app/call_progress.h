// CallProgress: what the main window does with a call from its answer to its end, without a
// display. The window forwards the controller's call messages (progress, answer, end), the
// detection verdicts and speech-library results, the playback reports, its own message and
// recording requests and the contact windows' call requests here, and the decision timers.
//
// An answered call gets the immediate message and answer detection; a verdict picks the message
// (machine, human, screening reply) and whether the call is hung up after it; the end writes the
// result text and the duration to the grid, the contact list and the campaign store (in that
// order), keeps failed numbers for the redial phase, frees the line and paces on. A failed
// transfer or distribution leaves its call up for the failure prompt: its result is written when
// the failure is reported, its line freed when the call ends.
//
// The single line (the desktop softphone's one call, or a call an outside partner reports) comes
// with a call and key of 0: it is the current row's call, and what the line table keeps for other
// calls is kept in SingleLineState (single_line_calls.cpp).
//
// Threads: the user-interface thread only (the controller delivers its messages there); the
// entry points check it with platform::AssertWindowThread.
#pragma once

#include <ctime>
#include <functional>
#include <set>
#include <string>

#include "dialer/app/call_control.h"
#include "dialer/app/call_results.h"
#include "dialer/app/contact_windows.h"
#include "dialer/app/single_line_state.h"
#include "dialer/foundation/contact_record.h"
#include "platform/messages.h"

namespace foundation {
class ContactList;
class ContactStore;
class DialerSettings;
}  // namespace foundation
namespace dialer::controller {
class CLineTable;
struct SpeechResultMessage;
}  // namespace dialer::controller

namespace dialer {

class ContactGridModel;
class DialingModel;

struct CallProgressShared {
  ContactGridModel* grid = nullptr;
  foundation::ContactList* contacts = nullptr;
  foundation::ContactStore* store = nullptr;
  foundation::DialerSettings* settings = nullptr;
  controller::CLineTable* lines = nullptr;
  // The main window's record of the single line; CallProgress keeps its own when not given.
  SingleLineState* singleLine = nullptr;
};

// What call handling asks of the main window besides its grid.
class CallProgressView {
 public:
  virtual ~CallProgressView() = default;
  virtual void CellChanged(int /*row*/, int /*column*/) {}
  // The dial pad's number display is emptied after a finished call.
  virtual void ClearDialPadNumber() {}
  // A number the user or an agent put on the Do-Not-Call list.
  virtual void DoNotCallRequested(const std::string& /*number*/) {}
};

class CallProgress {
 public:
  // Decision timers of the legacy detector live in a range of the window's timer ids of their
  // own, so they never meet the window's fixed timers.
  static constexpr platform::UINT_PTR kDecisionTimerBase = platform::UINT_PTR{3} << 40;
  static constexpr unsigned kDecisionMs = 4000;
  static constexpr unsigned kSlowDecisionMs = 6000;  // setting "threshold" above 2
  static constexpr unsigned kSpeechDecisionMs = 2000;
  // The single line's decision timer is the window's fixed timer kDetectionTimer (101).

  // `window` receives the messages this class posts to itself and the decision timers.
  CallProgress(platform::HWND window, CallProgressShared shared, CallControl& calls,
               DialingModel& dialing, ContactWindows& popups, CallProgressView& view);

  // Handles the call messages listed in the class comment; false (result untouched) for others.
  bool HandleMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                     platform::LRESULT& result);
  // A decision timer ran out; false for any other timer.
  bool OnTimer(platform::UINT_PTR id);

  // The text of a call status code as the grid shows it (some with the pressed keys or the
  // played percentage); tells the key's contact window the code.
  std::string GetStatusText(int code, foundation::CallKey key);
  CallResultWriter& Results() { return results_; }
  SingleLineState& SingleLine() { return *singleLine_; }
  // The program folder, where "voices/screening_reply.wav" is looked for.
  void SetProgramFolder(const std::string& folder) { programFolder_ = folder; }

  // --- handlers ---
  void OnCallProgress(foundation::CallKey key);
  void OnCallConnected(foundation::CallKey key);
  void OnCallEnded(int result, foundation::CallKey key);
  void OnVadVerdict(int verdict, CallId call);
  void OnGreetingEnd(int which, CallId call);
  // A beep stopped after the call's machine message had started: the machine recorded only
  // the message's tail, so the message starts again from its beginning.
  void OnLateBeepEnd(CallId call);
  void OnSpeechBegin(CallId call);
  void OnSpeechResult(const controller::SpeechResultMessage& result);
  void OnSpeechPlaybackDone(CallId call);
  platform::LRESULT OnPlayMessage(int kind, platform::LPARAM callOrKey);
  platform::LRESULT OnStartRecording(int how, platform::LPARAM callOrKey);
  platform::LRESULT OnStopRecording(int how, platform::LPARAM callOrKey);
  void OnPlaybackProgress(int percent, CallId call);
  void OnPlaybackRunning(bool playing, CallId call);

 private:
  std::string Title(int code) const;
  // The first row that is still `candidate`'s: the window's choice of disposition, else the cell.
  std::string ChosenText(foundation::CallKey key, const std::string& text);
  // " (reason phrase)", or nothing when the call has none.
  std::string ReasonSuffix(CallId call);
  void EndFailed(foundation::CallKey key, CallId call, bool busy);
  void EndFinished(foundation::CallKey key, CallId call);
  void ArmDecisionTimer(CallId call, unsigned ms);
  bool PlayMessageFile(CallId call, const std::string& path, bool hangUp);
  std::string PresetGreeting() const;
  std::string CallNumber(foundation::CallKey key) const;
  // The call is being transferred or distributed, or its hand-over failed.
  bool IsHandedOver(CallId call) const;
  // The single line (single_line_calls.cpp).
  void OnSingleLineConnected();
  void OnSingleLineEnded(int result);
  void OnSingleLineVerdict(int verdict);
  void OnSingleLineGreetingEnd(int which);
  platform::LRESULT PlaySingleLineMessage(int hangUpOrKind, platform::LPARAM which);
  platform::LRESULT StartSingleLineRecording();

  platform::HWND window_;
  CallProgressShared shared_;
  CallControl& calls_;
  DialingModel& dialing_;
  ContactWindows& popups_;
  CallProgressView& view_;
  CallResultWriter results_;
  RecordingNamer recordings_;
  // Calls whose machine message has started: a second greeting end must not start it again.
  std::set<CallId> machineMessageCalls_;
  // Keys whose hand-over failed while their call stays up: the result is written, the line held.
  std::set<foundation::CallKey> handOverFailedKeys_;
  std::string programFolder_;
  SingleLineState ownSingleLine_;
  SingleLineState* singleLine_ = &ownSingleLine_;
  platform::UINT_PTR nextDecisionTimer_ = kDecisionTimerBase;
};

}  // namespace dialer
