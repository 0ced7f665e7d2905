// The contact window without a display: its call states, buttons, posted messages, edits,
// greetings, dispositions and close timer.
#include "dialer/windows/contact_window_model.h"

#include <gtest/gtest.h>

#include <string>

#include "dialer/foundation/window_messages.h"

namespace dialer {
namespace {

using namespace foundation;
using B = ContactButton;

ContactRecord Bob(CallKey key = 42) {
  ContactRecord c;
  c.fname = "Bob";
  c.lname = "Stone";
  c.phone = "5550100";
  c.callresult = "Sale";
  c.key = key;
  return c;
}

// Which buttons are enabled, as a string of nine '1'/'0' in ContactButton order.
std::string Enabled(const ContactWindowModel& model) {
  std::string s;
  for (int i = 0; i < kContactButtonCount; ++i) {
    s += model.IsEnabled(static_cast<B>(i)) ? '1' : '0';
  }
  return s;
}

TEST(ContactWindowModel, StateTable) {
  struct Case {
    int state;
    bool sipMode, autoRecord;
    std::string before;  // buttons before (order: Play Rec Mute End Pad DNC Next Drop Save)
    std::string status, after;
    bool script, ended, resetProgress;
  };
  const std::string none = "000000000", all = "111111111";
  const Case cases[] = {
      {0, true, false, none, "Call Connected To Bob Stone", "111111110", true, false, true},
      {0, false, true, none, "Call Connected To Bob Stone", "101111100", true, false, true},
      {2, true, false, none, "Call Connected To Bob Stone's Answering Machine", "111111110", true,
       false, false},
      {3, true, false, none, "Call Connected To Bob Stone", "111111110", true, false, false},
      // Finished: Do Not Call and Dial Next keep what they had.
      {1, true, false, all, "Call Finished With Bob Stone", "000001101", false, true, false},
      {1, true, false, none, "Call Finished With Bob Stone", "000000000", false, true, false},
      {4, true, false, none, "Call To Bob Stone Has Failed!", "000001100", false, true, false},
      {5, false, false, all, "Bob Stone's Phone is Busy", "000001111", false, true, false},
      {7, true, false, all, "Edit Contact 'Bob Stone'", "000000001", false, false, true},
      {8, true, false, all, "Calling 'Bob Stone' ...", "000101101", false, false, true},
      {8, false, false, none, "Calling 'Bob Stone' ...", "000101100", false, false, true},
      {10, true, false, all, "Call Distributing...", all, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ContactWindowModel model;
    model.ShowContact(Bob(), false, {});
    // Put the buttons in the "before" state through the states themselves.
    for (int i = 0; i < kContactButtonCount; ++i) ASSERT_TRUE(model.IsEnabled(static_cast<B>(i)));
    if (c.before == none) {
      ContactWindowOptions sip;
      model.SetCallState(7, "", "", sip);  // all call buttons off
      model.MarkSaved();
      ASSERT_EQ(Enabled(model), none);
    }
    ContactWindowOptions options;
    options.sipMode = c.sipMode;
    options.autoRecord = c.autoRecord;
    const CallStateEffects effects = model.SetCallState(c.state, "Bob", "Stone", options);
    EXPECT_TRUE(effects.handled);
    EXPECT_EQ(model.StatusText(), c.status);
    EXPECT_EQ(Enabled(model), c.after);
    EXPECT_EQ(effects.showScript, c.script);
    EXPECT_EQ(effects.connectedSound, c.script);
    EXPECT_EQ(effects.callEnded, c.ended);
    EXPECT_EQ(effects.resetProgress, c.resetProgress);
  }
  // An unknown state changes nothing.
  ContactWindowModel model;
  model.SetCallState(0, "Bob", "Stone", {});
  EXPECT_FALSE(model.SetCallState(6, "Bob", "Stone", {}).handled);
  EXPECT_EQ(model.StatusText(), "Call Connected To Bob Stone");
}

TEST(ContactWindowModel, ButtonsToggleTheirCaptionsAndPostWithTheKey) {
  ContactWindowModel model;
  model.ShowContact(Bob(42), false, {});
  model.SetCallState(0, "Bob", "Stone", {});
  using P = std::vector<ContactPost>;
  EXPECT_EQ(model.OnMute(), (P{{WM_POPUP_MUTE, 0, 42}}));
  EXPECT_EQ(model.Caption(B::kMute), "Unmute");
  EXPECT_EQ(model.OnMute(), (P{{WM_POPUP_UNMUTE, 0, 42}}));
  EXPECT_EQ(model.Caption(B::kMute), "Mute");
  EXPECT_EQ(model.OnRecord(), (P{{WM_START_CALL_RECORDING, 2, 42}}));
  EXPECT_EQ(model.Caption(B::kRecord), "Stop");
  EXPECT_EQ(model.OnRecord(), (P{{WM_STOP_CALL_RECORDING, 2, 42}}));
  EXPECT_EQ(model.OnPlayMsg(), (P{{WM_PLAY_MESSAGE, 2, 42}}));
  EXPECT_EQ(model.Caption(B::kPlayMsg), "Stop Msg");
  EXPECT_EQ(model.OnPlayMsg(), (P{{WM_POPUP_STOP_MESSAGE, 0, 42}}));
  EXPECT_EQ(model.OnEndCall(), (P{{WM_POPUP_END_CALL, 0, 42}}));
  EXPECT_EQ(model.OnDoNotCall(), (P{{WM_POPUP_DO_NOT_CALL, 0, 42}}));
  EXPECT_FALSE(model.IsEnabled(B::kDoNotCall));
  EXPECT_EQ(model.OnDialNext(), (P{{WM_POPUP_SAVE_CONTACT, 0, 42}, {WM_POPUP_DIAL_NEXT, 0, 42}}));
  EXPECT_FALSE(model.IsEnabled(B::kSaveInfo));
  EXPECT_EQ(model.OnClose(), (P{{WM_POPUP_CLOSED, 0, 42}}));

  // The end of the call puts the captions back.
  model.OnMute();
  model.OnRecord();
  model.OnPlayMsg();
  model.SetCallState(1, "Bob", "Stone", {});
  EXPECT_EQ(model.Caption(B::kMute), "Mute");
  EXPECT_EQ(model.Caption(B::kRecord), "Record");
  EXPECT_EQ(model.Caption(B::kPlayMsg), "Play Msg");
}

TEST(ContactWindowModel, MessageDrop) {
  using P = std::vector<ContactPost>;
  ContactWindowModel idle;
  idle.ShowContact(Bob(7), false, {});
  idle.SetCallState(0, "Bob", "Stone", {});
  EXPECT_EQ(idle.OnMsgDrop(), (P{{WM_PLAY_MESSAGE, 5, 7}, {WM_DIAL_NEXT_NOW, 0, 7}}));
  EXPECT_EQ(idle.Caption(B::kPlayMsg), "Stop Msg");
  for (B b : {B::kPlayMsg, B::kMsgDrop, B::kDialNext}) EXPECT_FALSE(idle.IsEnabled(b));
  EXPECT_TRUE(idle.OnMsgDrop().empty());  // the button is disabled now

  ContactWindowModel playing;
  playing.ShowContact(Bob(7), false, {});
  playing.SetCallState(0, "Bob", "Stone", {});
  playing.SetPlaying(true);
  EXPECT_EQ(playing.OnMsgDrop(), (P{{WM_DIAL_NEXT_NOW, 1, 7}}));
}

TEST(ContactWindowModel, EditsAreHandedOverOnceAndOnlyWithAKey) {
  ContactWindowModel model;
  model.ShowContact(Bob(), true, {});
  EXPECT_EQ(model.Disposition(), "Sale");
  EXPECT_TRUE(model.InViewMode());
  ContactRecord out;
  ContactRecord edits = Bob();
  edits.email = "bob@example.org";
  edits.note = "call later";
  EXPECT_FALSE(model.TakeEdits(edits, out));  // nothing changed: Save Info stores nothing

  model.Edited();
  model.SetRecordingFile("/rec/42.wav");
  model.DispositionTyped("Interested");
  ASSERT_TRUE(model.TakeEdits(edits, out));
  EXPECT_EQ(out.email, "bob@example.org");
  EXPECT_EQ(out.note, "call later");
  EXPECT_EQ(out.recfilepath, "/rec/42.wav");
  EXPECT_EQ(out.callresult, "Interested");
  EXPECT_EQ(out.key, 42u);
  EXPECT_FALSE(model.TakeEdits(edits, out));  // handed over already

  ContactWindowModel keyless;
  keyless.ShowContact(Bob(0), false, {});
  keyless.Edited();
  EXPECT_FALSE(keyless.TakeEdits(edits, out));
  EXPECT_FALSE(keyless.IsEdited());
}

// The calls show the contact again while the person may be at work in its window (its answer,
// its verdict, the next call of the same contact): each field the person changed and has not
// handed over stays theirs, the others show the contact as it is now, and the edited mark stays,
// so that the change is handed over as any other edit.
TEST(ContactWindowModel, AContactShownAgainKeepsThePersonsChanges) {
  using Refill = void (*)(ContactWindowModel&, const ContactRecord&);
  const std::pair<const char*, Refill> refills[] = {
      {"shown again",
       [](ContactWindowModel& m, const ContactRecord& r) { m.ShowContact(r, false, {}); }},
      {"loaded again", [](ContactWindowModel& m, const ContactRecord& r) { m.LoadContact(r); }},
  };
  for (const auto& [what, refill] : refills) {
    SCOPED_TRACE(what);
    ContactWindowModel model;
    model.ShowContact(Bob(), false, {});
    model.SetCallState(kStateCalling, "Bob", "Stone", {});
    model.Edited(&ContactRecord::fname);
    model.Edited(&ContactRecord::note);
    ContactRecord now = Bob();
    now.email = "bob@example.org";
    refill(model, now);
    for (ContactText field : {&ContactRecord::fname, &ContactRecord::note}) {
      EXPECT_TRUE(model.ChangedByPerson(field));
    }
    EXPECT_FALSE(model.ChangedByPerson(&ContactRecord::email));
    EXPECT_TRUE(model.IsEdited());

    // The window's edits: the person's text where they typed, the contact's elsewhere.
    ContactRecord shown = now;
    shown.fname = "BobAt2";
    shown.note = "Wants a call";
    ContactRecord out;
    ASSERT_TRUE(model.TakeEdits(shown, out));
    EXPECT_EQ(out.fname, "BobAt2");
    EXPECT_EQ(out.note, "Wants a call");
    EXPECT_EQ(out.email, "bob@example.org");
    // Handed over, the change is the contact's: the next show refreshes the field.
    EXPECT_FALSE(model.ChangedByPerson(&ContactRecord::fname));
  }

  // A scheduled call-back's time goes into the notes for the person: theirs too.
  ContactWindowModel callBack;
  callBack.ShowContact(Bob(), false, {});
  callBack.BeginCallBack();
  callBack.EndCallBack(/*scheduled=*/true);
  EXPECT_TRUE(callBack.ChangedByPerson(&ContactRecord::note));
}

TEST(ContactWindowModel, ATypedDispositionOutlivesTheCallsStatus) {
  ContactWindowModel model;
  model.ShowContact(Bob(), false, {});
  model.SetCallState(8, "Bob", "Stone", {});
  EXPECT_FALSE(model.ShowDisposition(2, "Answered", "", {}));
  EXPECT_EQ(model.Disposition(), "Answered");
  model.DispositionTyped("Call me in May");
  model.ShowDisposition(4, "Failed", "", {});
  model.SetDispositionText("Busy");
  EXPECT_EQ(model.Disposition(), "Call me in May");
  // The next call clears the choice.
  model.SetCallState(8, "Bob", "Stone", {});
  model.ShowDisposition(14, "Transfer succeeded", " to 201", {});
  EXPECT_EQ(model.Disposition(), "Transfer succeeded to 201");
  model.SetCallState(8, "Bob", "Stone", {});
  ContactWindowOptions mute;
  mute.vadMuteMic = true;
  EXPECT_TRUE(model.ShowDisposition(9, "Answering machine", " ignored", mute));
  EXPECT_EQ(model.Disposition(), "Answering machine");
  EXPECT_EQ(model.Caption(B::kMute), "Unmute");
  EXPECT_FALSE(model.ShowDisposition(10, "Human", "", mute));  // only "mutemic" mutes a human
}

TEST(ContactWindowModel, CallBackPausesDialingOutsideViewModeAndTheCloseTimerWaits) {
  using P = std::vector<ContactPost>;
  ContactWindowModel model;
  model.ShowContact(Bob(), false, {});
  EXPECT_EQ(model.OnCloseTimer(/*holdsKeyboard=*/false), CloseTimerAction::kRemove);
  EXPECT_EQ(model.BeginCallBack(), (P{{WM_PAUSE_RESUME_DIALING, 1, 0}}));
  EXPECT_TRUE(model.IsBusy());
  EXPECT_EQ(model.OnCloseTimer(/*holdsKeyboard=*/false), CloseTimerAction::kRestart);
  EXPECT_EQ(model.EndCallBack(true),
            (P{{WM_CALLBACKS_CHANGED, 0, 0}, {WM_PAUSE_RESUME_DIALING, 0, 0}}));
  EXPECT_FALSE(model.IsBusy());
  // The scheduled call-back is an unsaved change: the window stays open.
  EXPECT_EQ(model.OnCloseTimer(/*holdsKeyboard=*/false), CloseTimerAction::kKeepOpen);

  ContactWindowModel viewing;
  viewing.ShowContact(Bob(), true, {});
  EXPECT_TRUE(viewing.BeginCallBack().empty());
  EXPECT_TRUE(viewing.EndCallBack(false).empty());
}

// The close timer's answer. A window that holds the person's keyboard is in use, even while the
// person pauses: it waits until the person has left it, so that its close never hands the keys to
// another window. A change not yet saved keeps the window open whatever else holds.
TEST(ContactWindowModel, TheCloseTimerWaitsWhileTheWindowIsInUse) {
  struct Case {
    const char* what;
    bool callBackOpen, edited, holdsKeyboard;
    CloseTimerAction expected;
  };
  using A = CloseTimerAction;
  const Case cases[] = {
      {"saved and left by the person", false, false, false, A::kRemove},
      {"saved, the person's keyboard still in it", false, false, true, A::kRestart},
      {"its call-back dialog open", true, false, false, A::kRestart},
      {"an unsaved change, left", false, true, false, A::kKeepOpen},
      {"an unsaved change, the keyboard in it", false, true, true, A::kKeepOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContactWindowModel model;
    model.ShowContact(Bob(), false, {});
    if (c.callBackOpen) model.BeginCallBack();
    if (c.edited) model.Edited();
    EXPECT_EQ(model.OnCloseTimer(c.holdsKeyboard), c.expected);
  }
}

TEST(ContactWindowModel, GreetingAndDispositionLists) {
  GreetingSources sources;
  sources.machine = sources.human = sources.immediate = sources.screeningReply = true;
  sources.presets = {"Promo", "Survey"};
  const std::vector<GreetingItem> items = BuildGreetingItems(sources);
  EXPECT_EQ(items, (std::vector<GreetingItem>{{"Greeting for answering machine", 100},
                                              {"Greeting for human answering", 101},
                                              {"Greeting for playing immediately", 102},
                                              {"Greeting for screening reply", 103},
                                              {"Promo", 0},
                                              {"Survey", 1}}));
  sources.human = sources.immediate = false;
  EXPECT_EQ(BuildGreetingItems(sources)[1], (GreetingItem{"Greeting for screening reply", 103}));

  EXPECT_EQ(PresetNoteItems("No answer;;Sale;"), (std::vector<std::string>{"No answer", "Sale"}));
  EXPECT_TRUE(PresetNoteItems("").empty());
  EXPECT_EQ(
      PresetNoteItems(std::string(30, ';') + "a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;r;s;t;u;v;w;x;y;z")
          .size(),
      24u);

  EXPECT_EQ(ReselectGreeting(3, 6), 3);
  EXPECT_EQ(ReselectGreeting(6, 6), 0);
  EXPECT_EQ(ReselectGreeting(-1, 2), 0);
  EXPECT_EQ(ReselectGreeting(0, 0), -1);
  EXPECT_EQ(ReselectDisposition(2, 25), 2);
  EXPECT_EQ(ReselectDisposition(-1, 25), -1);
  EXPECT_EQ(ReselectDisposition(0, 1), -1);
  EXPECT_EQ(ReselectDisposition(25, 25), -1);
}

}  // namespace
}  // namespace dialer
