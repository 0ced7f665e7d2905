/*
 * Keeps the state behind a contact window: which buttons are enabled, their captions, the status
 * line, the disposition and whether there are unsaved edits. Call events arrive through
 * SetCallState and the Set and Show methods, and button presses through the On methods. Nothing is
 * sent from here: the On methods return ContactPost entries for the caller to post in the given
 * order. m_edited ties the editing side together, since it decides whether TakeEdits yields a
 * record and whether the close timer may remove the window.
 */
#include "dialer/windows/contact_window_model.h"

#include <algorithm>

#include "dialer/foundation/window_messages.h"

namespace dialer {

using foundation::ContactRecord;
using namespace foundation;

namespace {

using B = ContactButton;

// The kinds of WM_PLAY_MESSAGE a contact window posts.
constexpr platform::WPARAM kPlayFromContactWindow = 2;
// Sent by OnMsgDrop, so that the receiver can tell a dropped message from one started with the
// play button.
constexpr platform::WPARAM kPlayMessageDrop = 5;
// wParam of the recording messages from a contact window.
constexpr platform::WPARAM kRecordingFromContactWindow = 2;
// Disposition codes that may mute the microphone.
constexpr int kDispositionMachine = 9;
constexpr int kDispositionHuman = 10;
// Dispositions shown with a suffix (the transfer's result and its reason).
constexpr int kDispositionTransferSucceeded = 14;
constexpr int kDispositionTransferFailed = 15;

// Fills the first "%s" with `first` and the next with `last`: "Calling '%s %s' ..." with Ann and
// Lee becomes "Calling 'Ann Lee' ...".
std::string Replace2(const char* pattern, const std::string& first, const std::string& last) {
  std::string text = pattern;
  for (const std::string* value : {&first, &last}) {
    const auto at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, *value);
  }
  return text;
}

}  // namespace

// The fixed greetings take ids from 100 up and a preset takes its own index, so an id below 100 is
// a preset's position in sources.presets.
std::vector<GreetingItem> BuildGreetingItems(const GreetingSources& sources) {
  std::vector<GreetingItem> items;
  if (sources.machine) items.push_back({"Greeting for answering machine", 100});
  if (sources.human) items.push_back({"Greeting for human answering", 101});
  if (sources.immediate) items.push_back({"Greeting for playing immediately", 102});
  if (sources.screeningReply) items.push_back({"Greeting for screening reply", 103});
  for (size_t i = 0; i < sources.presets.size(); ++i) {
    items.push_back({sources.presets[i], static_cast<int>(i)});
  }
  return items;
}

// Splits at semicolons and drops empty pieces, which do not count towards the limit: "a;;b" gives
// "a" and "b".
std::vector<std::string> PresetNoteItems(const std::string& setting) {
  constexpr size_t kMaxItems = 24;
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= setting.size() && items.size() < kMaxItems) {
    size_t end = setting.find(';', start);
    if (end == std::string::npos) end = setting.size();
    if (end > start) items.push_back(setting.substr(start, end - start));
    // After the last piece this is setting.size() + 1, which ends the loop.
    start = end + 1;
  }
  return items;
}

int ReselectGreeting(int remembered, int count) {
  if (count <= 0) return -1;
  return remembered >= 0 && remembered < count ? remembered : 0;
}

// Unlike ReselectGreeting this never falls back to the first entry: an index that no longer fits,
// or a list of fewer than two entries, leaves nothing selected (-1).
int ReselectDisposition(int remembered, int count) {
  return remembered >= 0 && count > 1 && remembered < count ? remembered : -1;
}

ContactWindowModel::ContactWindowModel() {
  m_enabled.fill(true);
}

// The contact's key travels in lParam, so the post refers to the contact held at the time of the
// press.
ContactPost ContactWindowModel::Post(platform::UINT message, platform::WPARAM wParam) const {
  return {message, wParam, static_cast<platform::LPARAM>(m_contact.key)};
}

// withDisposition also switches on view mode, in which BeginCallBack and EndCallBack leave dialing
// alone. Without it the disposition text already shown stays.
void ContactWindowModel::ShowContact(const ContactRecord& record, bool withDisposition,
                                     const ContactWindowOptions& options) {
  m_contact = record;
  if (withDisposition) m_disposition = record.callresult;
  m_muted = m_recording = m_playing = false;
  Enable(B::kRecord, !options.autoRecord);
  m_viewMode = withDisposition;
}

// Clearing m_dispositionChosen lets ShowDisposition and SetDispositionText write again for the new
// contact. Button states and the edited flag are left as they are.
void ContactWindowModel::LoadContact(const ContactRecord& record) {
  m_contact = record;
  m_muted = m_recording = m_playing = m_dispositionChosen = false;
}

// Sets the status line and buttons for a call state and returns what else the window has to do. A
// state not listed here changes nothing and returns a default CallStateEffects, without the
// handled mark set below.
CallStateEffects ContactWindowModel::SetCallState(int state, const std::string& first,
                                                  const std::string& last,
                                                  const ContactWindowOptions& options) {
  CallStateEffects effects;
  effects.handled = true;
  // With automatic recording the Record button is not offered, so a connected call must not enable
  // it.
  const bool record = !options.autoRecord;
  switch (state) {
    case kStateConnected:
    case kStateMachine:
    case kStateHuman:
      m_status = Replace2(state == kStateMachine ? "Call Connected To %s %s's Answering Machine"
                                                 : "Call Connected To %s %s",
                          first, last);
      for (B b : {B::kPlayMsg, B::kMute, B::kEndCall, B::kDialPad, B::kDoNotCall, B::kDialNext}) {
        Enable(b, true);
      }
      if (record) Enable(B::kRecord, true);
      if (options.sipMode) Enable(B::kMsgDrop, true);
      effects.resetProgress = state == kStateConnected;
      effects.showScript = effects.connectedSound = true;
      break;
    case kStateFinished:
      m_status = Replace2("Call Finished With %s %s", first, last);
      // Do Not Call and Dial Next are not in this list, so they keep their state after the call
      // has ended.
      for (B b : {B::kPlayMsg, B::kRecord, B::kMute, B::kEndCall, B::kDialPad, B::kMsgDrop}) {
        Enable(b, false);
      }
      effects.callEnded = true;
      break;
    case kStateFailed:
    case kStateBusy:
      m_status =
          Replace2(state == kStateFailed ? "Call To %s %s Has Failed!" : "%s %s's Phone is Busy",
                   first, last);
      Enable(B::kDoNotCall, true);
      Enable(B::kDialNext, true);
      for (B b : {B::kPlayMsg, B::kRecord, B::kMute, B::kEndCall, B::kDialPad}) Enable(b, false);
      if (options.sipMode) Enable(B::kMsgDrop, false);
      effects.callEnded = true;
      break;
    case kStateEditing:
      m_status = Replace2("Edit Contact '%s %s'", first, last);
      for (B b : {B::kPlayMsg, B::kRecord, B::kMute, B::kEndCall, B::kDialPad, B::kDoNotCall,
                  B::kDialNext, B::kMsgDrop}) {
        Enable(b, false);
      }
      effects.resetProgress = true;
      break;
    case kStateCalling:
      m_status = Replace2("Calling '%s %s' ...", first, last);
      for (B b : {B::kEndCall, B::kDoNotCall, B::kDialNext}) Enable(b, true);
      for (B b : {B::kPlayMsg, B::kRecord, B::kMute, B::kDialPad}) Enable(b, false);
      if (options.sipMode) Enable(B::kMsgDrop, false);
      effects.resetProgress = true;
      // A new call may show automatic dispositions again, even if a person picked one during the
      // previous call.
      m_dispositionChosen = false;
      break;
    case kStateDistributing: m_status = "Call Distributing..."; break;
    default: return {};
  }
  // Resets the toggles after the switch, so that the captions of a finished, failed or busy call
  // read "Play Msg", "Record" and "Mute" again.
  if (effects.callEnded) EndOfCall();
  return effects;
}

void ContactWindowModel::EndOfCall() {
  m_muted = m_recording = m_playing = false;
}

std::string ContactWindowModel::Caption(ContactButton button) const {
  switch (button) {
    case B::kPlayMsg: return m_playing ? "Stop Msg" : "Play Msg";
    case B::kRecord: return m_recording ? "Stop" : "Record";
    case B::kMute: return m_muted ? "Unmute" : "Mute";
    default: return {};
  }
}

// The end of playing also enables the play button, because OnMsgDrop disables it while its message
// runs.
void ContactWindowModel::SetPlaying(bool playing) {
  m_playing = playing;
  if (!playing) Enable(B::kPlayMsg, true);
}

void ContactWindowModel::SetRecording() {
  m_recording = true;
}

// Counts as an edit, so that the path reaches the saved record through TakeEdits and WithEdits.
void ContactWindowModel::SetRecordingFile(const std::string& path) {
  m_recordingFile = path;
  m_edited = true;
  Enable(B::kSaveInfo, true);
}

// Shows an automatic disposition and returns true when it has also muted the microphone state. A
// disposition chosen by a person wins: the call then changes nothing, and the muting is skipped
// too.
bool ContactWindowModel::ShowDisposition(int code, const std::string& title,
                                         const std::string& suffix,
                                         const ContactWindowOptions& options) {
  if (m_dispositionChosen) return false;
  m_disposition = title;
  if (code == kDispositionTransferSucceeded || code == kDispositionTransferFailed) {
    m_disposition += suffix;
  }
  if ((options.vadMuteMic && code == kDispositionMachine) ||
      (options.muteMic && code == kDispositionHuman)) {
    m_muted = true;
    return true;
  }
  return false;
}

void ContactWindowModel::SetDispositionText(const std::string& text) {
  if (!m_dispositionChosen) m_disposition = text;
}

void ContactWindowModel::Edited() {
  m_edited = true;
  Enable(B::kSaveInfo, true);
}

// Remembers each field once, however often it is changed, until TakeEdits empties the list.
void ContactWindowModel::Edited(ContactText field) {
  Edited();
  if (!ChangedByPerson(field)) m_changedByPerson.push_back(field);
}

bool ContactWindowModel::ChangedByPerson(ContactText field) const {
  return std::find(m_changedByPerson.begin(), m_changedByPerson.end(), field) !=
         m_changedByPerson.end();
}

void ContactWindowModel::DispositionPicked(const std::string& title) {
  m_disposition = title;
  m_dispositionChosen = true;
  Edited();
}

void ContactWindowModel::DispositionTyped(const std::string& text) {
  DispositionPicked(text);
}

// Hands the edits over once: the flag is cleared, so a second call returns false until something
// is edited again. With key 0 the flag and the list are cleared as well, but `out` stays
// untouched.
bool ContactWindowModel::TakeEdits(const ContactRecord& edits, ContactRecord& out) {
  if (!m_edited) return false;
  m_edited = false;
  m_changedByPerson.clear();
  if (m_contact.key == 0) return false;
  m_contact = WithEdits(edits);
  out = m_contact;
  return true;
}

// Leaves m_edited set, so the same edits can still be collected by TakeEdits later.
ContactRecord ContactWindowModel::ContactForCallBack(const ContactRecord& edits) const {
  return m_edited ? WithEdits(edits) : m_contact;
}

// Starts from the held contact so that its key and the fields not listed here survive. The
// recording path and the disposition come from the model, whatever `edits` holds for them.
ContactRecord ContactWindowModel::WithEdits(const ContactRecord& edits) const {
  ContactRecord contact = m_contact;
  for (ContactText field :
       {&ContactRecord::fname, &ContactRecord::lname, &ContactRecord::phone, &ContactRecord::email,
        &ContactRecord::website, &ContactRecord::fax, &ContactRecord::company,
        &ContactRecord::jobtitle, &ContactRecord::street, &ContactRecord::city,
        &ContactRecord::state, &ContactRecord::country, &ContactRecord::zip, &ContactRecord::note,
        &ContactRecord::others}) {
    contact.*field = edits.*field;
  }
  contact.recfilepath = m_recordingFile;
  contact.callresult = m_disposition;
  return contact;
}

std::vector<ContactPost> ContactWindowModel::OnSaveInfo() {
  // Only the button changes here; m_edited stays set until TakeEdits collects the edits.
  Enable(B::kSaveInfo, false);
  return {Post(WM_POPUP_SAVE_CONTACT)};
}

std::vector<ContactPost> ContactWindowModel::OnEndCall() {
  return {Post(WM_POPUP_END_CALL)};
}

std::vector<ContactPost> ContactWindowModel::OnMute() {
  // The state flips first, so the message names the new state: an unmuted call becomes muted and
  // posts WM_POPUP_MUTE.
  m_muted = !m_muted;
  return {Post(m_muted ? WM_POPUP_MUTE : WM_POPUP_UNMUTE)};
}

std::vector<ContactPost> ContactWindowModel::OnRecord() {
  m_recording = !m_recording;
  return {Post(m_recording ? WM_START_CALL_RECORDING : WM_STOP_CALL_RECORDING,
               kRecordingFromContactWindow)};
}

std::vector<ContactPost> ContactWindowModel::OnPlayMsg() {
  if (m_playing) {
    m_playing = false;
    Enable(B::kPlayMsg, true);
    return {Post(WM_POPUP_STOP_MESSAGE)};
  }
  m_playing = true;
  return {Post(WM_PLAY_MESSAGE, kPlayFromContactWindow)};
}

std::vector<ContactPost> ContactWindowModel::OnDoNotCall() {
  Enable(B::kDoNotCall, false);
  return {Post(WM_POPUP_DO_NOT_CALL)};
}

std::vector<ContactPost> ContactWindowModel::OnDialNext() {
  Enable(B::kSaveInfo, false);
  // Saving is posted ahead of dialing, so that this contact's edits are dealt with before the next
  // call.
  return {Post(WM_POPUP_SAVE_CONTACT), Post(WM_POPUP_DIAL_NEXT)};
}

// Drops a message and moves on to the next call. If a message is already playing, only
// WM_DIAL_NEXT_NOW goes out, with wParam 1; otherwise the message is started first and wParam is
// 0.
std::vector<ContactPost> ContactWindowModel::OnMsgDrop() {
  if (!IsEnabled(B::kMsgDrop)) return {};
  std::vector<ContactPost> posts;
  if (m_playing) {
    posts.push_back(Post(WM_DIAL_NEXT_NOW, 1));
  } else {
    posts.push_back(Post(WM_PLAY_MESSAGE, kPlayMessageDrop));
    m_playing = true;
    posts.push_back(Post(WM_DIAL_NEXT_NOW, 0));
  }
  // Disabling the drop button makes the check at the top refuse a second press.
  for (B b : {B::kPlayMsg, B::kMsgDrop, B::kDialNext}) Enable(b, false);
  return posts;
}

std::vector<ContactPost> ContactWindowModel::OnClose() {
  return {Post(WM_POPUP_CLOSED)};
}

// Until EndCallBack, m_busy makes OnCloseTimer restart, so the window is not removed while a
// call-back is being arranged. The two calls belong in pairs, or dialing stays paused.
std::vector<ContactPost> ContactWindowModel::BeginCallBack() {
  m_busy = true;
  if (m_viewMode) return {};
  return {{WM_PAUSE_RESUME_DIALING, 1, 0}};
}

std::vector<ContactPost> ContactWindowModel::EndCallBack(bool scheduled) {
  std::vector<ContactPost> posts;
  if (scheduled) {
    Edited(&ContactRecord::note);  // the call-back's time went into the notes
    posts.push_back({WM_CALLBACKS_CHANGED, 0, 0});
  }
  m_busy = false;
  if (!m_viewMode) posts.push_back({WM_PAUSE_RESUME_DIALING, 0, 0});
  return posts;
}

// The order matters: a busy window restarts the timer even when it has edits, and unsaved edits
// keep it open whoever holds the keyboard.
CloseTimerAction ContactWindowModel::OnCloseTimer(bool holdsKeyboard) const {
  if (m_busy) return CloseTimerAction::kRestart;
  if (m_edited) return CloseTimerAction::kKeepOpen;
  return holdsKeyboard ? CloseTimerAction::kRestart : CloseTimerAction::kRemove;
}

}  // namespace dialer
