/*
 * Runs the automatic, semi-automatic and redial dialing of the contacts in the grid. A pacing
 * thread waits out the call interval and arms a window timer; the timer picks a contact on the
 * window thread and places the call, and the end of a call starts pacing again. When the contacts
 * run out, a pass goes on to the numbers waiting for redial, if there are any and the settings
 * allow it, and then stops. The pacing threads read the state while the window thread changes it,
 * so methods often work on one copy of it. Changes to the buttons are gathered in controls_ and
 * then handed to the view.
 */
#include "dialer/app/dialing_model.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>

#include "dialer/app/dialing_ids.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/foundation/window_messages.h"
#include "platform/dialogs.h"
#include "platform/window_thread.h"

namespace dialer {

using namespace ::foundation;
namespace {

constexpr const char* kCaption = "Tarvix Auto Dialer";
constexpr int kSipConnection = 2;

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n\f\v";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The title in the disposition list wins; the built-in one serves codes that the list does not
// have.
std::string StatusText(int code) {
  std::string title;
  if (GetDispositionList()->FindTitle(code, title)) return title;
  return BuiltInDisposition(code).title;
}

}  // namespace

DialingModel::DialingModel(platform::HWND timerWindow, DialingShared shared, DialingLines& lines,
                           DialingView& view)
    : timerWindow_(timerWindow), shared_(shared), lines_(lines), view_(view) {}

DialingModel::~DialingModel() {
  Close();
}

void DialingModel::Close() {
  platform::AssertWindowThread(timerWindow_);
  // Set before the threads are stopped, so that one waking up now arms no timer and StartPacing
  // starts no new one.
  closing_ = true;
  StopPacing();
  StopWaitingForLastCalls();
}

bool DialingModel::IsSip() const {
  return shared_.settings->conntype == kSipConnection;
}

int DialingModel::Concurrency() const {
  // A setting of 0 still gives one line, and one above kMaxLines gives kMaxLines.
  return std::clamp<int>(shared_.settings->concurr, 1, kMaxLines);
}

std::string DialingModel::FormatCallStart(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  std::ostringstream out;
  // Keeps the month name in English whatever the global locale is.
  out.imbue(std::locale::classic());
  out << std::put_time(&local, "%H:%M:%S  %b %d %Y");
  return out.str();
}

std::string DialingModel::DoNotCallText() {
  return StatusText(CallDoNotCall);
}

void DialingModel::Changed() {
  view_.ControlsChanged(controls_);
}

// --- pacing ----------------------------------------------------------------------------------

void DialingModel::PacingBody(Pace pace, std::stop_token stop) {
  // Runs on a pacing thread and does no dialing itself: it waits and then arms one timer, so that
  // the call is placed on the window thread. A thread serves one phase and ends once its timer is
  // armed or the state has moved on.
  const DialingState served = pace == Pace::Automatic ? DialingAutoRunning : DialingRedial;
  for (;;) {
    // Closing ends the wait of a pause, but a missing engine is waited for until a stop is
    // requested.
    while (!stop.stop_requested() && ((state_ == DialingPaused && !closing_) || !engineReady_)) {
      semaphore_.SleepFor(stop, std::chrono::milliseconds(kPausedSleepMs));
    }
    if (stop.stop_requested() || closing_) return;
    DialingState state = state_;
    if (state == served) {
      int interval = shared_.settings->callinterval;
      // An interval of 3 gives 3000 ms in both phases. An interval of 0 gives no wait in the
      // automatic phase but 10 ms in the redial phase; negative values end as 0.
      long ms = pace == Pace::Automatic
                    ? std::max(interval, 0) * 1000L
                    : static_cast<long>((interval == 0 ? 0.01 : double(interval)) * 1000);
      // A release of the semaphore, as OnDialNext and OnPopupDialNext make, can end this wait
      // early.
      semaphore_.WaitFor(stop, std::chrono::milliseconds(std::max(ms, 0L)));
      if (stop.stop_requested() || closing_) return;
      // Paused while waiting: wait for the resume instead of arming a timer nobody serves.
      if (state_ == DialingPaused) continue;
    } else if (state != DialingSemiAutoStarted) {
      // The state belongs to another phase or to no dialing, so no timer is armed. Semi-automatic
      // dialing passes this test and arms its timer without the interval.
      return;
    }
    platform::UINT_PTR timer = pace == Pace::Automatic ? kAutoDialTimer : kRedialTimer;
    platform::KillTimer(timerWindow_, timer);
    platform::SetTimer(timerWindow_, timer, pace == Pace::Automatic ? kAutoDialMs : kRedialMs);
    return;
  }
}

// Does nothing once the model is closing, so late call ends cannot bring pacing back.
void DialingModel::StartPacing(Pace pace) {
  if (closing_) return;
  PacingThreadSet& set = pace == Pace::Automatic ? autoPacing_ : redialPacing_;
  set.Start([this, pace](std::stop_token stop) { PacingBody(pace, stop); });
}

bool DialingModel::PhasePacingRunning() const {
  return redialPhase_ ? redialPacing_.IsRunning() : autoPacing_.IsRunning();
}

void DialingModel::StopPacing() {
  // The threads go before the timers, since a thread still running could arm its timer again after
  // the kill.
  autoPacing_.StopAll();
  redialPacing_.StopAll();
  platform::KillTimer(timerWindow_, kAutoDialTimer);
  platform::KillTimer(timerWindow_, kRedialTimer);
}

// Returns false for a timer that is not one of the three used here. The dialing timers repeat by
// nature, so each is killed as it fires and set again only where a retry is wanted.
bool DialingModel::OnTimer(platform::UINT_PTR id) {
  platform::AssertWindowThread(timerWindow_);
  if (id == kPassEndTimer) {
    EndPassWhenLinesFree();
    return true;
  }
  if (id == kAutoDialTimer) {
    platform::KillTimer(timerWindow_, kAutoDialTimer);
    if (IsSip() && lines_.GetLineCount() >= Concurrency()) {
      // With three lines allowed and three in use, a tick dials only if the next call was asked
      // for and fewer than four calls are active; otherwise it tries again after kLinesBusyMs.
      if (lines_.GetActiveCallCount() >= Concurrency() + 1 ||
          (!dialNextRequested_ && !dialNextNowRequested_)) {
        platform::SetTimer(timerWindow_, kAutoDialTimer, kLinesBusyMs);
        return true;
      }
    }
    DialNextContact();
    AfterTimerDial();
    return true;
  }
  if (id == kRedialTimer) {
    platform::KillTimer(timerWindow_, kRedialTimer);
    // Here a request for the next call is enough to dial with the lines full; there is no second
    // limit on active calls.
    if (IsSip() && lines_.GetLineCount() >= Concurrency() && !dialNextRequested_ &&
        !dialNextNowRequested_) {
      platform::SetTimer(timerWindow_, kRedialTimer, kLinesBusyMs);
      return true;
    }
    RedialNextPending();
    AfterTimerDial();
    return true;
  }
  return false;
}

// A request for the next call lasts for one tick, whether or not that tick placed a call.
void DialingModel::AfterTimerDial() {
  if (currentRowKey_ != 0) lines_.SetMessagePlayed(currentRowKey_, 0);
  dialNextRequested_ = false;
  dialNextNowRequested_ = false;
}

// --- picking and placing -------------------------------------------------------------------------

void DialingModel::ReadPhoneAndResult(int row, std::string& phone, std::string& result) const {
  const ContactGridModel& grid = *shared_.grid;
  // A hidden phone column reads as an empty number, and PickAndPlace then passes over the row.
  phone = grid.PhoneColumn() >= 0 ? grid.GetCellText(row, grid.PhoneColumn()) : std::string();
  if (shared_.settings->customize) phone = Trim(phone);
  result = grid.GetCellText(row, grid.DispositionColumn());
}

void DialingModel::SelectRow(int row) {
  selectedRow_ = row;
  view_.ShowRow(row);
}

// Walks the grid by key and not by row number, so rows deleted further up do not make it skip or
// repeat a contact. A firstRowKey_ of 0 means the pass has not begun; it then starts from the key
// of the header, whose next row is the first contact.
bool DialingModel::PickNextContact(std::string& phone, std::string& result) {
  ContactGridModel& grid = *shared_.grid;
  int row = 0;
  if (firstRowKey_ != 0) {
    if (currentRowKey_ == 0) return false;
    if (!grid.GetNextRowByKey(currentRowKey_, row)) {
      // No row follows the current one, so the pass goes on to redialling or ends here, and the
      // caller sees only that nothing was picked.
      FinishDialingPass();
      return false;
    }
  } else {
    // OnCallNow sets a current row without starting a pass; no pass begins until that row is
    // cleared.
    if (currentRowKey_ != 0) return false;
    firstRowKey_ = grid.GetRowKey(0);
    if (!grid.GetNextRowByKey(firstRowKey_, row)) return false;
  }
  ReadPhoneAndResult(row, phone, result);
  SelectRow(row);
  currentRowKey_ = grid.GetRowKey(row);
  return true;
}

// Goes on until a call is placed or the rows run out. The count is of rows looked at, not of
// calls: if the first row has a result, the second has no number and the third is dialled, picks
// is 3.
bool DialingModel::PickAndPlace(int& picks) {
  picks = 0;
  std::string phone, result;
  // Every picked row is checked the same way, also the one after a Do-Not-Call number.
  while (PickNextContact(phone, result)) {
    ++picks;
    // A row with any result counts as done, so a later pass does not dial it again until its
    // disposition is cleared.
    if (phone.empty() || !result.empty()) continue;
    if (shared_.settings->donotcall && shared_.dnc->Matches(phone)) {
      // The written result also keeps later passes away from this row.
      MarkDoNotCall(currentRowKey_);
      continue;
    }
    PlaceCall(currentRowKey_, phone);
    return true;
  }
  return false;
}

// The result goes to the grid, the contact list and, with a campaign open, the store. A contact
// whose row is gone from the grid still gets it in the other two.
void DialingModel::WriteResult(CallKey key, const std::string& text) {
  int row = 0;
  if (shared_.grid->FindRowByKey(key, row) &&
      shared_.grid->SetCellText(row, shared_.grid->DispositionColumn(), text)) {
    view_.CellChanged(row, shared_.grid->DispositionColumn());
  }
  shared_.contacts->SetCallResult(key, text);
  if (shared_.store->HasCampaign()) shared_.store->SetCallResult(key, text);
}

void DialingModel::MarkDoNotCall(CallKey key) {
  WriteResult(key, DoNotCallText());
}

void DialingModel::PlaceCall(CallKey key, const std::string& phone) {
  extLinePercent_ = 0;
  // The country code is put in front as it stands; the number in the grid and the list stays
  // without it.
  lines_.MakeCall(key, shared_.settings->GetCountryCode() + phone);
  std::string start = FormatCallStart(std::time(nullptr));
  shared_.contacts->SetCallStart(key, start);
  if (shared_.store->HasCampaign()) shared_.store->SetCallStart(key, start);
  ContactRecord record;
  if (shared_.contacts->FindByKey(key, record)) view_.CallPlaced(key, record);
}

void DialingModel::DialNextContact() {
  DialingState state = state_;
  if (state != DialingAutoRunning && state != DialingSemiAutoStarted) return;
  int picks = 0;
  PickAndPlace(picks);
  // With free lines, pacing starts again at once and does not wait for a call to end, so the lines
  // fill up one by one. If the pick has just ended the pass, the new thread sees the changed state
  // and returns without a timer.
  if (IsSip() && lines_.GetLineCount() < Concurrency()) StartPacing(Pace::Automatic);
}

// Dials one waiting number per tick. The number stays in the list while its call is up; the end of
// the call takes it out.
void DialingModel::RedialNextPending() {
  DialingState state = state_;
  if (state != DialingRedial && state != DialingSemiAutoStarted) return;
  PendingCallList& pending = *shared_.pending;
  if (pending.GetCount() == 0) {
    // An empty list in the redial phase means that the whole pass is over.
    FinishDialingPass();
    return;
  }
  // The first waiting number whose earlier call has ended; a number still on a line waits.
  PendingCallEntry entry;
  bool found = false;
  for (int i = 0; i < pending.GetCount(); ++i) {
    if (pending.GetAt(i, entry) && !lines_.HasLiveLine(entry.key)) {
      found = true;
      break;
    }
  }
  if (!found) return;  // the end of one of those calls paces on
  currentRowKey_ = entry.key;
  // Counts the redials made since redialFirstKey_ was set, whichever number they went to.
  // AfterFailedCall holds this count against the limit when that first number fails.
  if (redialFirstKey_ != 0) {
    ++redialAttempts_;
  } else {
    redialFirstKey_ = entry.key;
    redialAttempts_ = 1;
  }
  if (!entry.number.empty()) {
    int row = 0;
    if (shared_.grid->FindRowByKey(entry.key, row)) SelectRow(row);
    PlaceCall(entry.key, entry.number);
  } else {
    pending.RemoveByKey(entry.key);  // a number that is not shown can never be dialled
  }
  if (IsSip() && lines_.GetLineCount() < Concurrency()) StartPacing(Pace::Redial);
}

// The number is read from the grid now, so one edited since the call is redialled as edited.
// Nothing is added for key 0 or a row that is gone.
void DialingModel::AddToRedialList(CallKey key) {
  int row = 0;
  if (key == 0 || !shared_.grid->FindRowByKey(key, row)) return;
  std::string phone, result;
  ReadPhoneAndResult(row, phone, result);
  shared_.pending->AddIfAbsent(phone, key);
}

// Adds the contact and calls it outside a pass. Returns 0 while dialing runs; stopped or paused
// dialing accepts it and returns 1, even when the contact has no number to call.
platform::LRESULT DialingModel::OnCallNow(const ContactRecord& record) {
  platform::AssertWindowThread(timerWindow_);
  DialingState state = state_;
  if (state == DialingAutoRunning || state == DialingSemiAutoStarted || state == DialingRedial) {
    return 0;
  }
  ContactRecord copy = record;
  // The grid gives the contact a new key, and the list, the store and the call must all use that
  // one, or the result would not find its contact.
  copy.key = shared_.grid->AddContactRow(copy);
  int row = shared_.grid->GetRowCount() - 1;
  view_.RowAdded(row);
  shared_.contacts->Append(copy);
  if (shared_.store->HasCampaign()) shared_.store->Insert(copy);
  currentRowKey_ = copy.key;
  if (!copy.phone.empty()) {
    SelectRow(row);
    // Tells ContinuePacing that the current row came from this call and is to be cleared when it
    // ends with dialing stopped.
    callNowActive_ = true;
    PlaceCall(copy.key, copy.phone);
  }
  return 1;
}

void DialingModel::OnCallEnded(int result, CallKey key) {
  platform::AssertWindowThread(timerWindow_);
  if (key == 0) return;
  // The line is freed before anything else, since the steps below may count the lines in use.
  lines_.ReleaseLine(key);
  // Results other than 9 and 12 are all written as failed, but only 4 and 12 put the number up for
  // redial.
  int code = result == 9 ? CallSucceeded : result == 12 ? CallBusy : CallFailed;
  WriteResult(key, StatusText(code));
  bool failed = result == 4 || result == 12;
  if (redialPhase_) {
    // In the redial phase a number leaves the list whatever its result was.
    shared_.pending->RemoveByKey(key);
  } else if (failed && state_ != DialingStopped) {
    AddToRedialList(key);
  }
  ContinuePacing();
}

// During the first phase the number is put up for redial. In the redial phase only the number that
// began the count can be dropped here: with a limit of 3 it goes when it fails with the count at 3
// or more, and the next redial starts counting from 1.
void DialingModel::AfterFailedCall(CallKey key) {
  platform::AssertWindowThread(timerWindow_);
  if (!redialPhase_) {
    AddToRedialList(key);
  } else if (key == redialFirstKey_ && redialAttempts_ >= shared_.settings->redial) {
    shared_.pending->RemoveByKey(key);
    redialFirstKey_ = 0;
    redialAttempts_ = 0;
  }
}

// Outside the redial phase there is nothing to take back. Within it the number is done, and the
// next redial begins a new count.
void DialingModel::AfterFinishedCall(CallKey key) {
  platform::AssertWindowThread(timerWindow_);
  if (!redialPhase_) return;
  shared_.pending->RemoveByKey(key);
  redialFirstKey_ = 0;
  redialAttempts_ = 0;
}

// Keeps the row that the pass stood on, so that RestoreAfterOneOff can set it as the current one
// again. Without a call pending that method changes nothing.
void DialingModel::SetOneOffCall(CallKey savedRowKey) {
  oneOffPending_ = true;
  savedRowKey_ = savedRowKey;
}

void DialingModel::RestoreAfterOneOff() {
  if (!oneOffPending_) return;
  currentRowKey_ = savedRowKey_;
  oneOffPending_ = false;
  savedRowKey_ = 0;
}

// --- the pass and its end ------------------------------------------------------------------

void DialingModel::ClearDialingFields() {
  firstRowKey_ = 0;
  currentRowKey_ = 0;
  redialFirstKey_ = 0;
  redialAttempts_ = 0;
  redialPhase_ = false;
  dialNextRequested_ = false;
  dialNextNowRequested_ = false;
}

void DialingModel::FinishDialingPass() {
  DialingState state = state_;
  // The redial phase is entered at most once in a pass, which redialPhase_ ensures. With a redial
  // setting of 0 or no number waiting, the pass ends instead.
  if (state != DialingRedial && !redialPhase_ && shared_.settings->redial >= 1 &&
      shared_.pending->GetCount() >= 1) {
    platform::KillTimer(timerWindow_, kAutoDialTimer);
    autoPacing_.StopAll();
    redialPhase_ = true;
    state_ = DialingRedial;
    if (!redialPacing_.IsRunning()) StartPacing(Pace::Redial);
    return;
  }
  if (state == DialingAutoRunning || state == DialingPaused || state == DialingRedial) {
    // The state was copied above, and clearing the keys here makes the next pass start from the
    // first contact.
    ClearDialingFields();
    StopPacing();
    // Stopped first, so call ends handled meanwhile do not pace on. The pass then waits for its
    // last calls as a state, not in a loop of its own: the window's event loop goes on (paint,
    // Stop, the contact windows), and the end of each call and a check each second end the wait.
    state_ = DialingStopped;
    finishingPass_ = true;
    platform::SetTimer(timerWindow_, kPassEndTimer, kPassEndCheckMs);
    // The lines may be free already, so the first check is made now and not a timer period later.
    EndPassWhenLinesFree();
  } else if (state == DialingSemiAutoStarted) {
    ClearDialingFields();
    StopPacing();
    state_ = DialingStopped;
    // Semi-automatic dialing does not wait for its last calls as the automatic pass does; they are
    // ended here.
    lines_.EndAllCalls();
    controls_.semiAutoText = "Start Dialing";
    controls_.startEnabled = true;
    controls_.dialNextEnabled = false;
    Changed();
  }
}

void DialingModel::EndPassWhenLinesFree() {
  // Both the timer and each call end come here, so a pass already finished must be left alone.
  if (!finishingPass_) return;
  if (lines_.GetLineCount() > 0 && !lines_.IsIdle()) return;
  // The wait is over before the calls are ended, so a call end reported meanwhile does not finish
  // the pass a second time.
  StopWaitingForLastCalls();
  lines_.EndAllCalls();
  ShowAutomaticStopped();
}

void DialingModel::StopWaitingForLastCalls() {
  finishingPass_ = false;
  platform::KillTimer(timerWindow_, kPassEndTimer);
}

// Decides what follows a call by the state. A pause starts a pacing thread too, which then waits
// until the dialing is resumed.
void DialingModel::ContinuePacing() {
  switch (state_.load()) {
    case DialingAutoRunning:
    case DialingPaused:
    case DialingRedial: StartPhasePacing(); break;
    case DialingSemiAutoStarted:
      // In semi-automatic dialing the next call waits for the user, so only the button comes back.
      controls_.dialNextEnabled = true;
      Changed();
      break;
    case DialingStopped:
      EndPassWhenLinesFree();
      if (callNowActive_) {
        callNowActive_ = false;
        currentRowKey_ = 0;
        extLinePercent_ = 0;
      }
      break;
  }
}

// --- commands ------------------------------------------------------------------------------------

void DialingModel::StopDialing() {
  platform::AssertWindowThread(timerWindow_);
  StopPacing();
  StopWaitingForLastCalls();
  ClearDialingFields();
  machineAnswered_.clear();
  // Stopped before the calls are ended, so that their ends neither pace on nor add numbers to the
  // redial list.
  state_ = DialingStopped;
  lines_.EndAllCalls();
  controls_ = DialingControls();
  Changed();
}

void DialingModel::OnStartDialing() {
  platform::AssertWindowThread(timerWindow_);
  if (finishingPass_) {
    // "Stop Dialing" while the last calls of the pass finish stops as it does during the pass:
    // no new pass starts, and the calls still up are hung up (their results are written as
    // they end).
    StopWaitingForLastCalls();
    lines_.EndAllCalls();
    ShowAutomaticStopped();
    return;
  }
  // Row 0 is the header, so fewer than two rows means no contact.
  if (shared_.grid->GetRowCount() < 2) return;
  if (!view_.SaveCampaignBeforeDialing(false)) return;
  if (!engineReady_) {
    platform::ShowMessageBox(kCaption,
                             "Please make sure your have connected to your SIP VoIP Server!",
                             platform::MB_OK | platform::MB_ICONWARNING, timerWindow_);
    return;
  }
  if (IsSip() && !lines_.HasSoundDevices()) {
    platform::ShowMessageBox(
        kCaption,
        "Sorry. Not detected audio device. Please RESTART Tarvix Auto Dialer to try again!",
        platform::MB_OK | platform::MB_ICONWARNING, timerWindow_);
    return;
  }
  DialingState state = state_;
  // One command both starts and stops, as its button shows; a paused pass is stopped too.
  if (state == DialingAutoRunning || state == DialingPaused || state == DialingRedial) {
    StopDialing();
    return;
  }
  StartAutomatic();
}

// Each round is one attempt at a pass. A further round follows only when nothing could be dialled
// and the user then had the dispositions cleared.
void DialingModel::StartAutomatic() {
  for (;;) {
    controls_.barShown = true;
    controls_.barPaused = false;
    controls_.startText = "Stop Dialing";
    controls_.pauseEnabled = true;
    controls_.pauseText = "Pause Dialing";
    controls_.semiAutoEnabled = false;
    controls_.dialNextEnabled = false;
    Changed();
    machineAnswered_.clear();
    // Set before the picking, because FinishDialingPass decides by the state what the end of the
    // rows means.
    state_ = DialingAutoRunning;
    int picks = 0;
    if (PickAndPlace(picks)) {
      if (IsSip() && lines_.GetLineCount() < Concurrency()) StartPacing(Pace::Automatic);
      return;
    }
    // Numbers left from an earlier pass are being redialled: that is the dialing now.
    if (state_ == DialingRedial) return;
    StopDialing();
    // No row was looked at, so there are no dispositions worth asking about.
    if (picks == 0) return;
    int answer = platform::ShowMessageBox(
        kCaption,
        "All contacts have been dialed! You need clear the call disposition if you want to "
        "re-dial them. Do you want to clear the call disposition of all contacts?",
        platform::MB_YESNO | platform::MB_ICONINFORMATION, timerWindow_);
    if (answer != platform::IDYES) return;
    // The clearing asks once more; only a clearing made now lets the pass start again.
    dispositionsCleared_ = false;
    view_.ClearDispositions();
    if (!dispositionsCleared_) return;
  }
}

void DialingModel::ShowAutomaticStopped() {
  controls_.barShown = false;
  controls_.barPaused = false;
  controls_.startText = "Start Dialing";
  controls_.startEnabled = true;
  controls_.semiAutoEnabled = true;
  controls_.pauseEnabled = false;
  controls_.pauseText = "Pause Dialing";
  Changed();
}

void DialingModel::OnStartSemiAutoDialing() {
  platform::AssertWindowThread(timerWindow_);
  if (shared_.grid->GetRowCount() < 2) return;
  view_.SaveCampaignBeforeDialing(true);  // a cancelled save does not end the command
  if (!engineReady_) {
    platform::ShowMessageBox(kCaption,
                             "Please make sure your have connected to your SIP VoIP Server!",
                             platform::MB_OK | platform::MB_ICONWARNING, timerWindow_);
    return;
  }
  if (IsSip() && !lines_.HasSoundDevices()) {
    platform::ShowMessageBox(
        kCaption,
        "Sorry. Not detected audio device. Please RESTART Tarvix Auto Dialer to try again!",
        platform::MB_OK | platform::MB_ICONWARNING, timerWindow_);
    return;
  }
  if (state_ == DialingSemiAutoStarted) {
    StopDialing();
    return;
  }
  controls_.semiAutoText = "Stop Dialing";
  // Start and pause are switched off, which keeps the automatic commands out while this mode runs.
  controls_.startEnabled = false;
  controls_.pauseEnabled = false;
  controls_.dialNextEnabled = false;
  Changed();
  machineAnswered_.clear();
  state_ = DialingSemiAutoStarted;
  int picks = 0;
  // The outcome needs no check here: when the rows run out, FinishDialingPass has already gone on
  // to redialling or put the buttons back.
  PickAndPlace(picks);
}

void DialingModel::OnDialNext() {
  platform::AssertWindowThread(timerWindow_);
  // Stays off until a call ends and ContinuePacing turns it on again, so one press asks for one
  // call.
  controls_.dialNextEnabled = false;
  Changed();
  if (state_ == DialingSemiAutoStarted) StartPhasePacing();
  semaphore_.Release();
}

// Stops no thread and ends no call: the pacing threads see the state and wait, and calls already
// up go on. With tellBar false, barPaused is left as the caller has it.
void DialingModel::Pause(bool tellBar) {
  DialingState state = state_;
  if (state != DialingAutoRunning && state != DialingRedial) return;
  state_ = DialingPaused;
  controls_.pauseText = "Resume Dialing";
  if (tellBar) controls_.barPaused = true;
  Changed();
}

void DialingModel::Resume(bool tellBar) {
  if (state_ != DialingPaused) return;
  // The redial phase outlives the pause in redialPhase_, which tells the two running states apart
  // here.
  state_ = redialPhase_ ? DialingRedial : DialingAutoRunning;
  controls_.pauseText = "Pause Dialing";
  if (tellBar) controls_.barPaused = false;
  Changed();
  // A pause can catch the last pacing thread after it armed its timer; then nothing would dial.
  if (!PhasePacingRunning()) StartPhasePacing();
}

void DialingModel::OnPauseDialing() {
  platform::AssertWindowThread(timerWindow_);
  if (state_ == DialingPaused) {
    Resume(true);
  } else {
    Pause(true);
  }
}

platform::LRESULT DialingModel::OnPauseResumeDialing(bool pause) {
  platform::AssertWindowThread(timerWindow_);
  if (pause) {
    Pause(false);
  } else {
    Resume(false);
  }
  return 0;
}

// The bar turned its own caption before it asked: the controls keep it as the bar set it, so
// that its next press asks for the other half.
platform::LRESULT DialingModel::OnBarPauseDialing() {
  platform::AssertWindowThread(timerWindow_);
  const DialingState before = state_;
  controls_.barPaused = true;
  Pause(false);
  // Pause reports the controls only when it really pauses; otherwise the new barPaused still has
  // to reach the view.
  if (state_ == before) Changed();
  return 0;
}

platform::LRESULT DialingModel::OnBarResumeDialing() {
  platform::AssertWindowThread(timerWindow_);
  const DialingState before = state_;
  controls_.barPaused = false;
  Resume(false);
  // As with the pause, a resume that changed nothing has not reported the controls yet.
  if (state_ == before) Changed();
  return 0;
}

// Ends the given call first unless the setting keeps it up. The request lets OnTimer dial although
// the lines are full, and the release cuts short the interval that a pacing thread is waiting out.
platform::LRESULT DialingModel::OnPopupDialNext(CallKey key) {
  platform::AssertWindowThread(timerWindow_);
  if (!shared_.settings->dnohangnext) lines_.EndCall(key);
  dialNextRequested_ = true;
  if (!PhasePacingRunning()) StartPhasePacing();
  semaphore_.Release();
  return 1;
}

// Arms the timer of the current phase directly, past the pacing thread and the call interval. A
// tick that finds dialing paused or stopped places no call, since the dialing methods check the
// state themselves.
platform::LRESULT DialingModel::OnDialNextNow(bool hangUpAfterPlayback, CallKey key) {
  platform::AssertWindowThread(timerWindow_);
  if (hangUpAfterPlayback) lines_.SetHangUpAfterPlayback(key);
  dialNextNowRequested_ = true;
  if (redialPhase_) {
    platform::SetTimer(timerWindow_, kRedialTimer, kRedialMs);
  } else {
    platform::SetTimer(timerWindow_, kAutoDialTimer, kAutoDialMs);
  }
  return 1;
}

}  // namespace dialer
