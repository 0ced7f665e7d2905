// What the contact window decides, without a display: the status line and the buttons each call
// state gives, the captions and flags its buttons toggle, the messages they post to the main
// window, which edits it hands over, its greeting and disposition choices and what its close
// timer does. CDlgContactMsg shows this state and posts the messages.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialer/foundation/contact_record.h"
#include "platform/messages.h"

namespace dialer {

// The buttons whose state follows the call.
enum class ContactButton {
  kPlayMsg,
  kRecord,
  kMute,
  kEndCall,
  kDialPad,
  kDoNotCall,
  kDialNext,
  kMsgDrop,
  kSaveInfo,
};
inline constexpr int kContactButtonCount = 9;

// Call states a contact window shows (the main window's call handling sends them).
enum ContactWindowState : int {
  kStateConnected = 0,
  kStateFinished = 1,
  kStateMachine = 2,
  kStateHuman = 3,
  kStateFailed = 4,
  kStateBusy = 5,
  kStateEditing = 7,
  kStateCalling = 8,
  kStateDistributing = 10,
};

// The settings the window follows, read when they are needed.
struct ContactWindowOptions {
  bool autoRecord = false;     // "autorec": the program records every call
  bool sipMode = true;         // "conntype" 2
  bool beepConnected = false;  // "beepconnected"
  bool vadMuteMic = false;     // "vadmutemic"
  bool muteMic = false;        // "mutemic"
  bool hideWindow = false;     // "donotpopcinfo"
};

// What a call state asks of the window besides its status line and buttons.
struct CallStateEffects {
  bool handled = false;  // false: an unknown state, nothing changes
  bool resetProgress = false;
  bool showScript = false;
  bool connectedSound = false;
  bool callEnded = false;  // captions back, flags cleared, the dial pad's display emptied
};

// A message for the main window.
struct ContactPost {
  platform::UINT message = 0;
  platform::WPARAM wParam = 0;
  platform::LPARAM lParam = 0;
  bool operator==(const ContactPost&) const = default;
};

struct GreetingItem {
  std::string text;
  int value = 0;  // 100..103 for the fixed greetings, else the index in the greeting list
  bool operator==(const GreetingItem&) const = default;
};

// The greeting combo's items: the fixed greetings the settings enable, then the presets.
struct GreetingSources {
  bool machine = false;         // "leavemsgtotam"
  bool human = false;           // "msgtohuman"
  bool immediate = false;       // "msgimm"
  bool screeningReply = false;  // "vxreplyfile" not empty
  std::vector<std::string> presets;
};
std::vector<GreetingItem> BuildGreetingItems(const GreetingSources& sources);
// The index selected after a rebuild: the remembered one while it is inside the list, else 0;
// -1 for an empty list.
int ReselectGreeting(int remembered, int count);
// The disposition selected after a rebuild: the remembered one only when it was set, the list
// has more than one item and it is inside it; else -1.
int ReselectDisposition(int remembered, int count);

// The preset notes of the setting "notes": the non-empty texts between ';', at most 24.
std::vector<std::string> PresetNoteItems(const std::string& setting);

enum class CloseTimerAction { kRestart, kRemove, kKeepOpen };

// One of the contact's texts that the window shows in an edit.
using ContactText = std::string foundation::ContactRecord::*;

class ContactWindowModel {
 public:
  static constexpr platform::UINT kCloseTimer = 105;
  static constexpr unsigned kCloseDelayMs = 3000;

  ContactWindowModel();

  // --- the contact ---
  // ShowContact: the record with, when asked, its disposition; starts the window's view mode.
  // The calls show their contact again while the person may be at work in its window (the
  // answer, the verdict, the contact's next call): what the person changed and has not handed
  // over yet stays, with the edited mark (see ChangedByPerson).
  void ShowContact(const foundation::ContactRecord& record, bool withDisposition,
                   const ContactWindowOptions& options);
  // LoadContact: the record only; view mode, disposition and Record stay as they are.
  void LoadContact(const foundation::ContactRecord& record);
  const foundation::ContactRecord& Contact() const { return m_contact; }
  foundation::CallKey Key() const { return m_contact.key; }

  // --- call state ---
  // `first` and `last` are the names the window's edits show.
  CallStateEffects SetCallState(int state, const std::string& first, const std::string& last,
                                const ContactWindowOptions& options);
  const std::string& StatusText() const { return m_status; }

  // --- the program's requests ---
  void SetPlaying(bool playing);
  void SetRecording();
  void MarkSaved() { Enable(ContactButton::kSaveInfo, false); }
  void SetRecordingFile(const std::string& path);
  // Answers true when the microphone is to be shown muted as well.
  bool ShowDisposition(int code, const std::string& title, const std::string& suffix,
                       const ContactWindowOptions& options);
  void SetDispositionText(const std::string& text);
  const std::string& Disposition() const { return m_disposition; }
  bool DispositionChosen() const { return m_dispositionChosen; }

  // --- the user's changes ---
  void Edited();
  // The person changed the edit of `field` (typed or pasted into it; a preset note or a
  // call-back's time went into the notes).
  void Edited(ContactText field);
  // Whether the edit of `field` holds the person's change, not yet handed over: the contact
  // shown again leaves that edit as it is and refreshes only the others.
  bool ChangedByPerson(ContactText field) const;
  void DispositionPicked(const std::string& title);
  void DispositionTyped(const std::string& text);
  void NoteAppended() { Edited(&foundation::ContactRecord::note); }
  // The contact with the edits (`edits` holds the 15 texts the window shows), when there is
  // something new for a contact with a key. Clears the edited flag and the person's changes:
  // they are handed over.
  bool TakeEdits(const foundation::ContactRecord& edits, foundation::ContactRecord& out);
  // The contact the call-back dialog gets: with the edits when there are any, else the stored
  // one. Nothing is handed over: the edits stay the person's until the contact is saved.
  foundation::ContactRecord ContactForCallBack(const foundation::ContactRecord& edits) const;

  // --- buttons: the messages they post ---
  std::vector<ContactPost> OnSaveInfo();
  std::vector<ContactPost> OnEndCall();
  std::vector<ContactPost> OnMute();
  std::vector<ContactPost> OnRecord();
  std::vector<ContactPost> OnPlayMsg();
  std::vector<ContactPost> OnDoNotCall();
  std::vector<ContactPost> OnDialNext();
  // Only while the button is enabled; the posts of a message drop.
  std::vector<ContactPost> OnMsgDrop();
  std::vector<ContactPost> OnClose();
  // Call Back: the posts before and after the schedule dialog; `scheduled` when it ended with OK.
  std::vector<ContactPost> BeginCallBack();
  std::vector<ContactPost> EndCallBack(bool scheduled);
  bool IsBusy() const { return m_busy; }

  // `holdsKeyboard`: the window is the active one. A person who pauses in it has not finished:
  // the timer waits until the person has left it, so that its close never hands the keyboard to
  // another window.
  CloseTimerAction OnCloseTimer(bool holdsKeyboard) const;

  bool IsEnabled(ContactButton button) const { return m_enabled[Index(button)]; }
  // The captions that change: Play Msg, Record and Mute.
  std::string Caption(ContactButton button) const;
  bool IsEdited() const { return m_edited; }
  bool IsMuted() const { return m_muted; }
  bool IsRecording() const { return m_recording; }
  bool IsPlaying() const { return m_playing; }
  bool InViewMode() const { return m_viewMode; }
  const std::string& RecordingFile() const { return m_recordingFile; }

 private:
  static int Index(ContactButton button) { return static_cast<int>(button); }
  void Enable(ContactButton button, bool on) { m_enabled[Index(button)] = on; }
  ContactPost Post(platform::UINT message, platform::WPARAM wParam = 0) const;
  void EndOfCall();
  // The stored contact with the edits, the recording file and the disposition.
  foundation::ContactRecord WithEdits(const foundation::ContactRecord& edits) const;

  foundation::ContactRecord m_contact;
  std::string m_status;
  std::string m_disposition;
  std::string m_recordingFile;
  bool m_edited = false;
  std::vector<ContactText> m_changedByPerson;
  bool m_muted = false;
  bool m_recording = false;
  bool m_playing = false;
  bool m_viewMode = false;
  bool m_dispositionChosen = false;
  bool m_busy = false;
  std::array<bool, kContactButtonCount> m_enabled{};
};

}  // namespace dialer
