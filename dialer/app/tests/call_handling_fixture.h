// The main window's call handling without a display: a campaign (grid, contact list, campaign
// store) as dialing_fixture.h has it, the real line table, CallProgress and EngineEvents behind a
// headless window that forwards their messages and timers, and calls that record what was asked
// of them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dialer/app/call_progress.h"
#include "dialer/app/call_window_messages.h"
#include "dialer/app/engine_events.h"
#include "dialer/app/main_window_timers.h"
#include "dialer/app/outside_events.h"
#include "dialer/controller/line_table.h"
#include "dialing_fixture.h"

namespace dialer::testing {

// Records every request; answers from the fields the test sets.
class ScriptedCalls : public CallControl {
 public:
  // One play request as it was asked for; hangUp is the caller's wish to end the call after the
  // file, and nothing here acts on it.
  struct Play {
    CallId call;
    std::string path;
    bool hangUp;
  };
  std::vector<Play> played;
  // These lists keep order and duplicates: two EndCall requests for the same call leave two
  // entries in ended, so a test can check that something was asked just once.
  std::vector<CallId> ended, greetingEndStarted, voiceStarted, voiceFinished, keyWaits;
  std::vector<std::pair<CallId, std::string>> recordings;
  std::vector<CallId> recordingsStopped;
  std::vector<std::pair<CallId, int>> failedReports;
  std::vector<std::pair<std::string, std::string>> messages;
  std::vector<std::pair<CallId, std::string>> distributed, transferred;
  std::vector<CallId> queuedForDistribution, queuedForTransfer, speechSessionsEnded;
  // A call without an entry gets the text "Unknown" from ReasonText.
  std::map<CallId, std::string> reasons;
  std::map<CallId, std::string> pressedKeys;
  // Membership is the answer: a call in transferring or distributing is reported as such. The
  // third set works the other way round, since a call counts as active until the test puts it into
  // inactive.
  std::set<CallId> transferring, distributing, inactive;
  // Result of both PlayFile and PlaySingleLineImmediate. The request is recorded before this is
  // returned, so a refused play still shows up in played or immediatePlays.
  bool playSucceeds = true;
  // The single line.
  std::vector<Play> immediatePlays;
  std::vector<bool> microphoneMutes;
  bool idle = true;

  bool PlayFile(CallId call, const std::string& path, bool hangUp) override {
    played.push_back({call, path, hangUp});
    return playSucceeds;
  }
  void EndCall(CallId call) override { ended.push_back(call); }
  // Accepted without a record, like StopPlayback and the speech playback calls below, so tests
  // cannot assert on these requests.
  bool MuteCall(bool, CallId) override { return true; }
  bool StopPlayback(CallId) override { return true; }
  void AddSpeechPlayback(CallId) override {}
  void RemoveSpeechPlayback(CallId) override {}
  bool StartVoiceDetection(CallId call) override {
    voiceStarted.push_back(call);
    return true;
  }
  bool FinishVoiceDetection(CallId call) override {
    voiceFinished.push_back(call);
    return true;
  }
  bool StartGreetingEndDetection(CallId call) override {
    greetingEndStarted.push_back(call);
    return true;
  }
  void StartKeyWaitTimer(CallId call) override { keyWaits.push_back(call); }
  bool StartRecording(CallId call, const std::string& path) override {
    recordings.emplace_back(call, path);
    return true;
  }
  bool StopRecording(CallId call) override {
    recordingsStopped.push_back(call);
    return true;
  }
  // The subscript adds an empty entry for a call with no scripted keys, so such a call reads as
  // having pressed nothing.
  std::string GetPressedKeys(CallId call) override { return pressedKeys[call]; }
  bool IsTransferring(CallId call) override { return transferring.count(call) != 0; }
  bool IsDistributing(CallId call) override { return distributing.count(call) != 0; }
  std::string ReasonText(CallId call) override {
    auto found = reasons.find(call);
    return found == reasons.end() ? "Unknown" : found->second;
  }
  bool IsCallActive(CallId call) override { return inactive.count(call) == 0; }
  void EndSpeechSession(CallId call) override { speechSessionsEnded.push_back(call); }
  void NotifySpeechPlaybackFinished(CallId) override {}
  void ReportCallFailed(CallId call, int code) override { failedReports.emplace_back(call, code); }
  bool SendInstantMessage(const std::string& to, const std::string& body) override {
    messages.emplace_back(to, body);
    return true;
  }
  void DistributeCall(CallId call, const std::string& agent) override {
    distributed.emplace_back(call, agent);
  }
  void TransferCall(CallId call, const std::string& agent) override {
    transferred.emplace_back(call, agent);
  }
  void QueueForDistribution(CallId call) override { queuedForDistribution.push_back(call); }
  void QueueForTransfer(CallId call) override { queuedForTransfer.push_back(call); }
  bool PlaySingleLineImmediate(const std::string& path, bool hangUp) override {
    // The single line request carries no call id, so 0 fills the field.
    immediatePlays.push_back({0, path, hangUp});
    return playSucceeds;
  }
  bool IsIdle() override { return idle; }
  void MuteSoftphoneMicrophone(bool mute) override { microphoneMutes.push_back(mute); }
};

// A contact window per key that shows what it was told and can hold a disposition the user chose.
class ShownContactWindows : public ContactWindows {
 public:
  // An entry stands for an open window even when its text is empty: {5, ""} makes
  // GetDisposition(5) return true with "", while a key without an entry returns false and leaves
  // the caller's text as it was.
  std::map<foundation::CallKey, std::string> chosen;  // keys with a window
  std::map<foundation::CallKey, int> states;
  std::map<foundation::CallKey, int> greetings;
  std::map<foundation::CallKey, std::string> recordingFiles;
  bool GetDisposition(foundation::CallKey key, std::string& text) override {
    auto found = chosen.find(key);
    if (found == chosen.end()) return false;
    text = found->second;
    return true;
  }
  // Only the latest state per key is kept, and it is stored whether or not the key has an entry in
  // chosen. Greetings and recording files work the same way.
  void SetCallState(foundation::CallKey key, int state) override { states[key] = state; }
  void SelectGreeting(foundation::CallKey key, int greeting) override { greetings[key] = greeting; }
  void SetRecordingFile(foundation::CallKey key, const std::string& path) override {
    recordingFiles[key] = path;
  }
};

// One object serves as the view of both CallProgress and EngineEvents, so its records mix what the
// two reported, in the order it arrived.
class CallHandlingView : public CallProgressView, public EngineEventsView {
 public:
  std::vector<std::pair<std::string, bool>> statusLines;
  std::vector<std::string> statusCheckErrors;
  std::vector<std::string> dncNumbers;
  // Runs inside the CellChanged call, so a test can look at other state, such as the contact list,
  // at the very moment a cell is reported. Left empty it is skipped, because calling an empty
  // std::function throws.
  std::function<void(int, int)> onCellChanged;
  int statusCheckHidden = 0;
  int statusCheckShown = 0;
  void CellChanged(int row, int column) override {
    if (onCellChanged) onCellChanged(row, column);
  }
  void DoNotCallRequested(const std::string& number) override { dncNumbers.push_back(number); }
  void ShowConnectStatus(const std::string& text, bool connected) override {
    statusLines.emplace_back(text, connected);
  }
  void HideStatusCheck() override { ++statusCheckHidden; }
  void ShowStatusCheck() override { ++statusCheckShown; }
  void ShowStatusCheckError(const std::string& text) override { statusCheckErrors.push_back(text); }
};

// Adds the call handling to the base fixture's campaign. A test places a call with PlaceCall,
// sends the controller's messages with Deliver, lets posted follow-ups run with Settle, then reads
// the grid, the contact list and the recorded requests.
class CallHandlingFixture : public DialingFixture {
 public:  // the tests' case tables reach the fixture from outside the test body
  void SetUp() override {
    // The base comes first: the code below uses its folder, grid, contacts, store and model.
    DialingFixture::SetUp();
    foundation::DialerSettings& s = *foundation::GetSettings();
    // Each test starts with these features off and turns on the ones it is about.
    for (foundation::SettingFlag* flag :
         {&s.vad, &s.msgimm, &s.autorec, &s.leavemsgtotam, &s.hangupamline, &s.msgtohuman,
          &s.autohnafmsg, &s.hangupnokey, &s.msgpercent, &s.droptovm, &s.sautohangupivr}) {
      *flag = false;
    }
    s.threshold = 2;
    s.recfolder = folder.Path() + "records";
    // Bare names are enough, since ScriptedCalls records paths and never opens the files.
    s.leavemsgtotamfile = "machine.wav";
    s.msgtohumanfile = "human.wav";
    s.msgimmfile = "";
    s.vxreplyfile = "";
    // The window must exist before the handlers, which take its handle when constructed. Until
    // they are made, and again during TearDown, the pointers are null, hence the checks in the
    // callback.
    progressWindow = platform::CreateMessageWindow(
        [this](platform::HWND, platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
          platform::LRESULT result = 0;
          // Timers are routed by their id in w and never reach the HandleMessage chain below.
          if (message == platform::WM_TIMER) {
            RouteMainWindowTimer(w, progress.get(), events.get(), model.get());
            return result;
          }
          // The first handler that returns true ends the chain, so a message taken by progress is
          // not seen by outside or events. What nobody handles returns 0.
          if (progress && progress->HandleMessage(message, w, l, result)) return result;
          if (outside && outside->HandleMessage(message, w, l, result)) return result;
          if (events) events->HandleMessage(message, w, l, result);
          return result;
        });
    progress = std::make_unique<CallProgress>(
        progressWindow,
        CallProgressShared{&grid, &contacts, &store, foundation::GetSettings(), &lineTable}, calls,
        *model, popups, view);
    // Made after progress because it takes a reference to it.
    events = std::make_unique<EngineEvents>(
        progressWindow,
        EngineEventsShared{&grid, &contacts, &store, foundation::GetSettings(), &lineTable}, calls,
        *progress, *model, popups, view,
        SipAccountActions{[this] { ++registerAgainCount; }, [this] { ++reRegisterCount; }});
  }
  void TearDown() override {
    // Users go before what they use: events refers to progress, and both were given the window
    // handle and the base fixture's model, so the window and the base are torn down last.
    outside.reset();
    events.reset();
    progress.reset();
    platform::DestroyMessageWindow(progressWindow);
    DialingFixture::TearDown();
  }

  // A contact with a call on a line, as MakeCall leaves it.
  foundation::CallKey PlaceCall(const std::string& name, const std::string& phone, CallId call) {
    foundation::CallKey key = AddContact(name, phone);
    // The call is entered in two places: lineTable, which CallProgress and EngineEvents share, and
    // the base fixture's lines.live. A test that drops the line by hand has to keep the two in
    // step.
    lineTable.AddLine(key, call);
    lines.live.insert(key);
    return key;
  }
  void Deliver(platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
    // Sent, not posted: the handlers have finished when this returns, but messages they posted
    // wait for Settle.
    platform::SendMessage(progressWindow, message, w, l);
  }
  // Runs what the handlers posted to themselves.
  void Settle() { platform::PumpMessagesFor(20); }
  std::string Cell(foundation::CallKey key, int column) {
    std::string text;
    // The lookup's outcome is not checked; text starts out empty and is returned as the grid
    // leaves it.
    grid.GetTextByKey(key, column, text);
    return text;
  }
  std::string ListResult(foundation::CallKey key) {
    foundation::ContactRecord record;
    // Reads the contact list's own copy of the result, so comparing it with Cell shows whether
    // list and grid agree.
    contacts.FindByKey(key, record);
    return record.callresult;
  }

  // Declared ahead of the handlers that hold pointers or references to it, as are calls, popups
  // and view; members are destroyed in reverse order, so these outlive the handlers even without
  // TearDown.
  controller::CLineTable lineTable;
  ScriptedCalls calls;
  ShownContactWindows popups;
  CallHandlingView view;
  platform::HWND progressWindow = 0;
  std::unique_ptr<CallProgress> progress;
  std::unique_ptr<EngineEvents> events;
  std::unique_ptr<OutsideEvents> outside;  // made by the tests that need it
  // Raised by the two SipAccountActions callbacks given to EngineEvents, in place of any real
  // registration.
  int registerAgainCount = 0;
  int reRegisterCount = 0;
};

}  // namespace dialer::testing
