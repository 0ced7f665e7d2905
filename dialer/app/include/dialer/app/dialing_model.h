// DialingModel: the dialing state machine of the main window, without a display. It decides when
// the next number may be dialled (start, pause, resume, stop, Dial Next, the redial phase), walks
// the contact grid for the next callable row, skips and marks Do-Not-Call numbers, and places
// calls through DialingLines. The main window forwards its dialing buttons, its dialing messages
// and its timers 102/103 here and renders DialingControls.
//
// Threads: every operation runs on the user-interface thread (its entry points check it with
// platform::AssertWindowThread on the timer window). The pacing threads only read the
// state and arm the window's timers; everything that changes a list, the store or a window runs
// in the timer handlers on the user-interface thread.
#pragma once

#include <atomic>
#include <ctime>
#include <set>
#include <string>

#include "dialer/app/contact_grid_model.h"
#include "dialer/app/pacing.h"
#include "dialer/foundation/contact_record.h"
#include "platform/messages.h"

namespace foundation {
class ContactList;
class ContactStore;
class DialerSettings;
class DncNumberList;
class PendingCallList;
}  // namespace foundation

namespace dialer {

enum DialingState : int {
  DialingAutoRunning = 768,
  DialingSemiAutoStarted = 769,
  DialingPaused = 770,
  DialingStopped = 771,
  DialingRedial = 772,
};

// The dialing buttons of the main window and the dialing-control bar as the state wants them.
struct DialingControls {
  std::string startText = "Start Dialing";  // 1037
  bool startEnabled = true;
  std::string pauseText = "Pause Dialing";  // 1058
  bool pauseEnabled = false;
  std::string semiAutoText = "Start Dialing";  // 1096
  bool semiAutoEnabled = true;
  bool dialNextEnabled = false;  // 1097
  bool barShown = false;
  bool barPaused = false;
  bool operator==(const DialingControls&) const = default;
};

// What dialing needs of the calls: the session controller and its line table in the program.
class DialingLines {
 public:
  virtual ~DialingLines() = default;
  // Places a call to the dial string under the key; false when it could not be started.
  virtual bool MakeCall(foundation::CallKey key, const std::string& dialString) = 0;
  virtual int GetLineCount() = 0;
  virtual int GetActiveCallCount() = 0;
  virtual bool IsIdle() = 0;
  // True while a call of the key is on a line.
  virtual bool HasLiveLine(foundation::CallKey key) = 0;
  virtual void EndCall(foundation::CallKey key) = 0;
  // The call of the key has ended: its line is freed.
  virtual void ReleaseLine(foundation::CallKey key) = 0;
  virtual void EndAllCalls() = 0;
  virtual bool HasSoundDevices() = 0;
  virtual void SetMessagePlayed(foundation::CallKey key, int value) = 0;
  virtual void SetHangUpAfterPlayback(foundation::CallKey key) = 0;
};

// What dialing asks of the main window (all on the user-interface thread).
class DialingView {
 public:
  virtual ~DialingView() = default;
  virtual void ControlsChanged(const DialingControls&) {}
  // Select the whole row and scroll it into view.
  virtual void ShowRow(int /*row*/) {}
  virtual void CellChanged(int /*row*/, int /*column*/) {}
  virtual void RowAdded(int /*row*/) {}
  // Runs the command that clears every contact's result; it asks the user first and reports a
  // clearing through DialingModel::OnDispositionsCleared.
  virtual void ClearDispositions() {}
  // A campaign with contacts but no file is saved first; false when the user cancelled.
  virtual bool SaveCampaignBeforeDialing(bool /*semiAuto*/) { return true; }
  // A call was placed for the contact (the contact window opens here).
  virtual void CallPlaced(foundation::CallKey /*key*/,
                          const foundation::ContactRecord& /*record*/) {}
};

// The shared objects dialing reads and writes.
struct DialingShared {
  ContactGridModel* grid = nullptr;
  foundation::ContactList* contacts = nullptr;
  foundation::ContactStore* store = nullptr;  // may have no campaign open
  foundation::PendingCallList* pending = nullptr;
  foundation::DncNumberList* dnc = nullptr;
  foundation::DialerSettings* settings = nullptr;
};

class DialingModel {
 public:
  static constexpr unsigned kAutoDialMs = 50;
  static constexpr unsigned kRedialMs = 60;
  static constexpr unsigned kLinesBusyMs = 1000;
  static constexpr unsigned kPausedSleepMs = 3000;
  // How often the end of a pass looks whether its last calls have ended (each call's end looks
  // too).
  static constexpr unsigned kPassEndCheckMs = 1000;
  static constexpr int kMaxLines = 60;

  // `timerWindow` receives WM_TIMER 102, 103 and 104, which its owner hands to OnTimer.
  DialingModel(platform::HWND timerWindow, DialingShared shared, DialingLines& lines,
               DialingView& view);
  ~DialingModel();
  DialingModel(const DialingModel&) = delete;
  DialingModel& operator=(const DialingModel&) = delete;

  // --- buttons and messages ---
  void OnStartDialing();          // 1037
  void OnStartSemiAutoDialing();  // 1096
  void OnDialNext();              // 1097
  void OnPauseDialing();          // 1058
  // Stops dialing from whatever state it is in (the bar's "Stop Dialing").
  void StopDialing();
  platform::LRESULT OnPauseResumeDialing(bool pause);          // WM_PAUSE_RESUME_DIALING
  platform::LRESULT OnBarPauseDialing();                       // WM_BAR_PAUSE_DIALING
  platform::LRESULT OnBarResumeDialing();                      // WM_BAR_RESUME_DIALING
  platform::LRESULT OnPopupDialNext(foundation::CallKey key);  // WM_POPUP_DIAL_NEXT
  platform::LRESULT OnDialNextNow(bool hangUpAfterPlayback,
                                  foundation::CallKey key);              // WM_DIAL_NEXT_NOW
  platform::LRESULT OnCallNow(const foundation::ContactRecord& record);  // WM_CALL_NOW
  // Timers 102, 103 and 104; false for any other timer.
  bool OnTimer(platform::UINT_PTR id);

  // --- picking and placing ---
  bool PickNextContact(std::string& phone, std::string& result);
  void DialNextContact();
  void RedialNextPending();
  void AddToRedialList(foundation::CallKey key);
  void FinishDialingPass();
  void ContinuePacing();
  // The end of a call: writes the result text, keeps failed and busy numbers for the redial
  // phase, takes a redialled number off the redial list, and paces on.
  void OnCallEnded(int result, foundation::CallKey key);

  // --- after a call's result was written (call handling) ---
  // A failed or busy call: outside the redial phase its number waits for that phase; in it, the
  // number leaves the redial list once the pass's first number had `redial` attempts.
  void AfterFailedCall(foundation::CallKey key);
  // A finished call: in the redial phase its number leaves the redial list.
  void AfterFinishedCall(foundation::CallKey key);
  // A one-off call moved the row position away from the campaign's; its end puts it back.
  void SetOneOffCall(foundation::CallKey savedRowKey);
  void RestoreAfterOneOff();
  // The contact grid's commands: where the picker goes on ("Call Phone" moves the current row,
  // "Start Dialing From Here" sets both, clearing the dispositions forgets both).
  void SetRowKeys(foundation::CallKey first, foundation::CallKey current) {
    firstRowKey_ = first;
    currentRowKey_ = current;
  }
  // Every contact's result was cleared: the picker starts again from the top, and a Start that
  // offered the clearing goes on dialling.
  void OnDispositionsCleared() {
    SetRowKeys(0, 0);
    dispositionsCleared_ = true;
  }
  bool DispositionsCleared() const { return dispositionsCleared_; }
  // Rows whose current call an answering machine answered: its end is written as the machine's
  // result. The mark goes when that call ends, however it ends, and every start and stop of
  // dialing forgets all marks.
  void MarkMachineAnswered(foundation::CallKey key) { machineAnswered_.insert(key); }
  // Whether the row's call was answered by a machine; the mark goes.
  bool TakeMachineAnswered(foundation::CallKey key) { return machineAnswered_.erase(key) != 0; }
  bool IsMachineAnswered(foundation::CallKey key) const { return machineAnswered_.count(key) != 0; }
  foundation::CallKey RedialFirstKey() const { return redialFirstKey_; }
  int RedialAttempts() const { return redialAttempts_; }

  // --- state ---
  void SetEngineReady(bool ready) { engineReady_ = ready; }
  bool IsEngineReady() const { return engineReady_; }
  // The window is being destroyed: pacing ends and nothing new is dialled.
  void Close();
  DialingState GetState() const { return state_.load(); }
  const DialingControls& Controls() const { return controls_; }
  bool InRedialPhase() const { return redialPhase_; }
  foundation::CallKey FirstRowKey() const { return firstRowKey_; }
  foundation::CallKey CurrentRowKey() const { return currentRowKey_; }
  int SelectedRow() const { return selectedRow_; }
  bool IsCallNowActive() const { return callNowActive_; }
  bool IsAutoPacingRunning() const { return autoPacing_.IsRunning(); }
  bool IsRedialPacingRunning() const { return redialPacing_.IsRunning(); }
  // The local time as a call's start time: "%H:%M:%S  %b %d %Y" (English month).
  static std::string FormatCallStart(std::time_t when);
  // The text stored for a Do-Not-Call number ("DNC Number" unless the user renamed it).
  static std::string DoNotCallText();

 private:
  enum class Pace { Automatic, Redial };
  bool IsSip() const;
  int Concurrency() const;
  void ReadPhoneAndResult(int row, std::string& phone, std::string& result) const;
  void SelectRow(int row);
  // Picks rows until one can be dialled and places its call; counts the picks made.
  bool PickAndPlace(int& picks);
  void PlaceCall(foundation::CallKey key, const std::string& phone);
  void MarkDoNotCall(foundation::CallKey key);
  void WriteResult(foundation::CallKey key, const std::string& text);
  void StartPacing(Pace pace);
  void StartPhasePacing() { StartPacing(redialPhase_ ? Pace::Redial : Pace::Automatic); }
  bool PhasePacingRunning() const;
  void PacingBody(Pace pace, std::stop_token stop);
  void StopPacing();
  void ClearDialingFields();
  void StartAutomatic();
  // The automatic mode's controls once it stopped: "Start Dialing", the bar hidden.
  void ShowAutomaticStopped();
  // The pass has run out of numbers: once its last lines are free (or the controller is idle),
  // every call is hung up and the automatic mode shows stopped.
  void EndPassWhenLinesFree();
  void StopWaitingForLastCalls();
  void Pause(bool tellBar);
  void Resume(bool tellBar);
  void AfterTimerDial();
  void Changed();

  platform::HWND timerWindow_;
  DialingShared shared_;
  DialingLines& lines_;
  DialingView& view_;
  DialingControls controls_;

  std::atomic<DialingState> state_{DialingStopped};
  std::atomic<bool> engineReady_{false};
  std::atomic<bool> closing_{false};
  PacingSemaphore semaphore_;
  PacingThreadSet autoPacing_;
  PacingThreadSet redialPacing_;

  bool redialPhase_ = false;
  foundation::CallKey firstRowKey_ = 0;
  foundation::CallKey currentRowKey_ = 0;
  foundation::CallKey redialFirstKey_ = 0;
  int redialAttempts_ = 0;
  bool dialNextRequested_ = false;
  bool dialNextNowRequested_ = false;
  bool callNowActive_ = false;
  int extLinePercent_ = 0;
  int selectedRow_ = 0;
  bool oneOffPending_ = false;
  foundation::CallKey savedRowKey_ = 0;
  bool dispositionsCleared_ = false;
  std::set<foundation::CallKey> machineAnswered_;
  // The pass is over and its last calls are finishing (the Start button still reads "Stop
  // Dialing", timer 104 looks each second); a press of it during that wait ends the wait.
  bool finishingPass_ = false;
};

}  // namespace dialer
