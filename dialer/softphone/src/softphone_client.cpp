/*
 * Drives a softphone through its text command interface. Outgoing commands go into the shared
 * command queue, which the API connection is given; incoming texts reach a hidden message window,
 * where ParseNotification splits them and updates the call table, the record list and the client's
 * own fields. Changes are then posted to the notification window. Commands are accepted only after
 * the softphone has reported a successful attach. Timers on the same window check that it still
 * answers and ask for call states. ConferenceCall waits for events that those notifications set,
 * so its waits keep pumping messages.
 */
#include "dialer/softphone/softphone_client.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>

#include "dialer/foundation/locked_queues.h"
#include "dialer/foundation/shared_lists.h"
#include "platform/text.h"
#include "platform/window_thread.h"
#include "api_connection.h"
#include "dialer/softphone/audio_bridge.h"
#include "dialer/softphone/softphone_call_table.h"
#include "dialer/softphone/command_queue.h"
#include "dialer/foundation/window_messages.h"

using namespace dialer::audio;

namespace dialer::softphone {

using namespace foundation;

using namespace dialer::softphone;
using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

namespace {

std::string Upper(const std::string& s) {
  return platform::ToUpperUtf8(s);
}

// Unknown words give 0. Both the connection status and the user status are translated here.
int ConnectionStatusCode(const std::string& word) {
  static const std::map<std::string, int> codes = {
      {"OFFLINE", 2}, {"ONLINE", 3}, {"SKYPEME", 4},   {"AWAY", 5},
      {"NA", 6},      {"DND", 7},    {"INVISIBLE", 8}, {"LOGGEDOUT", 1}};
  auto it = codes.find(word);
  return it == codes.end() ? 0 : it->second;
}

// Error codes that make OnError give up a conference call in progress. Both ranges include their
// end values.
bool EndsPendingConference(int code) {
  static const int codes[] = {11, 12, 19, 20, 21, 24, 41, 91, 92, 93, 94, 95};
  for (int c : codes)
    if (c == code) return true;
  return (code >= 97 && code <= 102) || (code >= 555 && code <= 560);
}

// A call target goes into a command line as one word: blanks or control characters would let it
// carry a second command or argument.
bool IsSafeCallTarget(const std::string& target) {
  if (target.empty()) return false;
  // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and
  // fail the test against 0x20.
  for (unsigned char c : target)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

std::string NewUuidText() {
  std::ifstream in("/proc/sys/kernel/random/uuid");
  std::string uuid;
  if (in && std::getline(in, uuid) && !uuid.empty()) return uuid;
  // Fallback when the kernel file cannot be read. The fixed digits 4 and a give the text the form
  // of a random UUID; its 36 characters and the terminator fit the buffer.
  std::random_device random;
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-4%03x-a%03x-%08x%04x", random(), random() & 0xFFFF,
                random() & 0xFFF, random() & 0xFFF, random(), random() & 0xFFFF);
  return text;
}

// A slot of -1 keeps its sign, so the receiver gets -1 back by casting to a signed type.
WPARAM SlotParam(int slot) {
  return static_cast<WPARAM>(static_cast<int64_t>(slot));
}

// The text pair list's set-by-first-text: replaces the pair whose first text is `first`, or
// appends one.
void SetTextPair(const std::string& first, const std::string& second) {
  SkypeTextPairList* list = GetSkypeTextPairList();
  for (int i = 0; i < list->GetCount(); ++i) {
    TextPair pair;
    if (list->GetAt(i, pair) && pair.first == first) {
      list->ReplaceAt(i, TextPair{first, second});
      return;
    }
  }
  list->Append(TextPair{first, second});
}

}  // namespace

// Gives each name a number that stays the same for the life of the process: the first name gets
// 0xC000, the second 0xC001. Numbers depend on the order of registration, so they mean nothing to
// another process.
UINT RegisterSoftphoneMessage(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, UINT> numbers;
  std::lock_guard hold(lock);
  auto it = numbers.find(name);
  if (it != numbers.end()) return it->second;
  UINT number = 0xC000 + static_cast<UINT>(numbers.size());
  numbers.emplace(name, number);
  return number;
}

std::string DefaultSoftphoneApiSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An empty variable is treated like a missing one. The fallback folder carries the user id,
  // which keeps the sockets of different users apart.
  std::string folder = (runtime && *runtime) ? std::string(runtime) + "/tarvix/"
                                             : "/tmp/tarvix-" + std::to_string(::getuid()) + "/";
  return folder + "softphone-api.sock";
}

CSkypeClient::CSkypeClient()
    : queue_(GetSkypeCommandQueue()),
      table_(GetSkypeCallTable()),
      infoList_(GetSkypeCallInfoList()),
      ports_(GetSkypePortPair()),
      attachState_(GetSoftphoneAttachState()),
      attachMessage_(RegisterSoftphoneMessage("SkypeControlAPIAttach")),
      discoverMessage_(RegisterSoftphoneMessage("SkypeControlAPIDiscover")),
      apiSocketPath_(DefaultSoftphoneApiSocketPath()) {
  // Until the attach succeeds, Push drops commands instead of piling them up.
  queue_->SetAccepting(false);
  // 3 is the state before any answer; the window procedure later stores 0 for attached, 1 for
  // pending and 2 for refused.
  attachState_->store(3);
  GetSkypeTextPairList();
}

// Also destroys the shared queue, table and lists, so pointers to them held elsewhere are dead
// afterwards. Close comes first because the connection was given the queue and must stop before
// the queue is deleted.
CSkypeClient::~CSkypeClient() {
  Close();
  if (automationThread_.joinable()) automationThread_.join();
  for (platform::UINT_PTR id : {kKeepAliveTimer, kStatusPollTimer, kActiveCallsTimer})
    StopTimer(id);
  DestroySkypeCommandQueue();
  DestroySkypeCallTable();
  DestroySkypeCallInfoList();
  DestroySkypeTextPairList();
  DestroySoftphoneAttachState();
}

// True means that the window exists, not that the softphone has answered; that comes later as an
// attach message. A repeated call returns at once and keeps the first notification window.
bool CSkypeClient::Attach(HWND notifyWindow, bool /*flag*/) {
  if (windowCreated_) return true;
  if (attachMessage_ == 0 || discoverMessage_ == 0) return false;
  className_ = "ISkypeWnd" + NewUuidText();
  window_ = platform::CreateMessageWindow([this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == platform::WM_TIMER) {
      SkypeClientTimerProc(wp);
      return 0;
    }
    if (m == foundation::WM_SOFTPHONE_INBOX) {
      std::string text;
      HWND api = 0;
      // Takes every waiting text, since one inbox message may stand for several. The connection is
      // tested again each time because handling a text can run a caller's callback.
      while (connection_ && connection_->TakeText(text, api)) {
        // The structure points into the local string. That works because the window procedure is
        // called directly and copies the text before it returns.
        CopyData data{0, static_cast<UINT>(text.size()), text.data()};
        SkypeClientWindowProc(w, WM_COPYDATA, api, reinterpret_cast<LPARAM>(&data));
      }
      return 0;
    }
    return SkypeClientWindowProc(w, m, wp, lp);
  });
  if (window_ == 0) return false;
  notifyWindow_ = notifyWindow;
  windowCreated_ = true;
  if (!apiSocketPath_.empty()) {
    // Started last, because the connection is given the window and needs it to exist.
    connection_ =
        std::make_unique<SkypeApiConnection>(apiSocketPath_, window_, attachMessage_, queue_);
    connection_->Start();
  }
  return true;
}

void CSkypeClient::Close() {
  // Pending commands are dropped even if no window was ever created.
  queue_->Clear();
  if (!windowCreated_) return;
  // The connection stops before its window is destroyed, so it has no dead window to post to.
  if (connection_) connection_->Stop();
  connection_.reset();
  platform::DestroyMessageWindow(window_);
  window_ = 0;
  // The timers were set on the window just destroyed, so only their flags need clearing.
  for (bool& running : timerRunning_) running = false;
  windowCreated_ = false;
}

void CSkypeClient::ResetCallState() {
  // The call table and the call-info list have no lock: they are the user-interface thread's.
  platform::AssertWindowThread(window_);
  infoList_->Reset();
  // Must run before ResetSlot, which erases the ids needed for the hang-up commands. It also pumps
  // messages for 200 ms, and notifications handled then can still set the fields below, which is
  // why they are cleared afterwards.
  table_->HangUpAll();
  routedCalls_.clear();
  table_->ResetSlot(-1);
  currentCallId_.clear();
  newCallId_.clear();
  lastPlacedId_.clear();
  participant0_.clear();
  participant1_.clear();
  durationText_ = "0";
  incoming_ = false;
  videoStreams_ = 0;
  transferInProgress_ = false;
  pendingCallback_ = nullptr;
}

// Unlike ResetCallState, this keeps the slots and the current ids.
void CSkypeClient::HangUpAll(bool sendKeys) {
  table_->HangUpAll();
  if (sendKeys) SendHangUpKeys();
}

void CSkypeClient::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
  // Without a notification window the event is simply dropped.
  if (notifyWindow_) platform::PostMessage(notifyWindow_, message, wParam, lParam);
}

void CSkypeClient::Push(const std::string& text) {
  queue_->Push(text);
}

void CSkypeClient::RestartTimer(platform::UINT_PTR id, UINT periodMs) {
  // The flag records whether the timer was really set, so StopTimer kills only timers that exist.
  timerRunning_[id] = window_ != 0 && platform::SetTimer(window_, id, periodMs) != 0;
}

void CSkypeClient::StopTimer(platform::UINT_PTR id) {
  if (timerRunning_[id] && window_) platform::KillTimer(window_, id);
  timerRunning_[id] = false;
}

// ---- commands

bool CSkypeClient::PlaceCall(const std::string& target) {
  if (!IsSafeCallTarget(target)) return false;
  // Stored after the check and before the push, so Redial can use the target even if the queue
  // refuses the command now.
  lastTarget_ = target;
  return queue_->Push("CALL " + target);
}

void CSkypeClient::Redial() {
  if (lastTarget_.empty()) return;
  Push("CALL " + lastTarget_);
}

// The result does not confirm the hold. Confirmation comes as a hold status, which sets callHeld_.
bool CSkypeClient::HoldCall(const std::string& id) {
  Push("ALTER CALL " + id + " HOLD");
  platform::PumpMessagesFor(200);
  return true;
}

bool CSkypeClient::SetMute(bool on) {
  Push(on ? "SET MUTE ON" : "SET MUTE OFF");
  platform::PumpMessagesFor(200);
  return true;
}

void CSkypeClient::QueryCallStatus(const std::string& id) {
  Push("GET CALL " + id + " STATUS");
}
void CSkypeClient::QueryCallType(const std::string& id) {
  Push("GET CALL " + id + " TYPE");
}
void CSkypeClient::QueryCallPartner(const std::string& id) {
  Push("GET CALL " + id + " PARTNER_HANDLE");
}
void CSkypeClient::QueryCallTarget(const std::string& id) {
  Push("GET CALL " + id + " TARGET_IDENTITY");
}
void CSkypeClient::QueryConferenceCount(const std::string& id) {
  Push("GET CALL " + id + " CONF_PARTICIPANTS_COUNT");
}
void CSkypeClient::QueryConferenceParticipant(const std::string& id, const std::string& n) {
  Push("GET CALL " + id + " CONF_PARTICIPANT " + n);
}
void CSkypeClient::QueryCallVideo(const std::string& id) {
  Push("GET CALL " + id + " VIDEO_RECEIVE_STATUS");
  Push("GET CALL " + id + " VIDEO_SEND_STATUS");
}
void CSkypeClient::QueryUserFullName(const std::string& handle) {
  std::string trimmed = platform::Trim(handle);
  if (!trimmed.empty()) Push("GET USER " + trimmed + " FULLNAME");
}
void CSkypeClient::SearchActiveCalls() {
  Push("SEARCH ACTIVECALLS ");
}

// Points the call's audio at the configured ports. While a transfer is in progress only the output
// is set. The pauses pump messages, so other notifications may be handled before this returns.
void CSkypeClient::RouteCallAudio(const std::string& id) {
  if (!transferInProgress_) {
    Push("ALTER CALL " + id + " SET_INPUT SOUNDCARD=\"default\"");
    platform::PumpMessagesFor(100);
    Push("ALTER CALL " + id + " SET_CAPTURE_MIC PORT=\"" + ports_->CaptureMicPort() + "\"");
    platform::PumpMessagesFor(100);
  }
  Push("ALTER CALL " + id + " SET_OUTPUT SOUNDCARD=\"default\"  PORT=\"" + ports_->OutputPort() +
       "\"");
  // Keeps the id in a blank-separated list, at most once.
  AppendCallId(id);
}

void CSkypeClient::AppendCallId(const std::string& id) {
  // Whole ids only: "7" is not contained in "17".
  std::string padded = " " + routedCalls_ + " ";
  if (padded.find(" " + id + " ") != std::string::npos) return;
  if (!routedCalls_.empty()) routedCalls_ += ' ';
  routedCalls_ += id;
}

void CSkypeClient::QueryCallDetails(const std::string& id) {
  // Nothing is asked while a slot is live.
  if (table_->AnyLive()) return;
  QueryCallPartner(id);
  QueryCallType(id);
  QueryCallStatus(id);
  QueryConferenceCount(id);
  QueryCallVideo(id);
}

// ---- window and timers

void CSkypeClient::OnAttached() {
  missedKeepAlives_ = 0;
  // Must come before the queries below, because a closed queue refuses them.
  queue_->SetAccepting(true);
  Push("GET SKYPEVERSION");
  Push("GET CONNSTATUS");
  Push("GET USERSTATUS");
  Push("GET CURRENTUSERHANDLE");
  Post(WM_SKYPE_CONNECTED, 0, 0);
}

LRESULT CSkypeClient::SkypeClientWindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    // Text counts only if it comes from the window named in the attach message; before that
    // message apiWindow_ is 0 and everything is ignored.
    if (apiWindow_ == 0 || wParam != apiWindow_) return 0;
    const CopyData* data = reinterpret_cast<const CopyData*>(lParam);
    if (!data || !data->lpData) return 1;
    const char* bytes = static_cast<const char*>(data->lpData);
    // The text ends at the first zero byte, or at cbData if the sender left out the terminator.
    std::string text(bytes, strnlen(bytes, data->cbData));
    if (Upper(text) == "PONG")
      pongReceived_ = true;
    else if (!text.empty())
      ParseNotification(text);
    return 1;
  }
  // lParam carries the outcome: 0 attached, 1 waiting for permission, 2 refused. For 0, wParam
  // names the window that later texts come from.
  if (message == attachMessage_ && attachMessage_ != 0) {
    switch (lParam) {
      case 0:
        apiWindow_ = static_cast<HWND>(wParam);
        OnAttached();
        attachState_->store(0);
        // Counts as an answer already received, so the first timer tick sends a PING instead of
        // recording a miss.
        pongReceived_ = true;
        StopTimer(kKeepAliveTimer);
        RestartTimer(kKeepAliveTimer, 5000);
        Post(WM_SKYPE_ATTACHED, 0, 0);
        StopTimer(kActiveCallsTimer);
        // This timer is not stopped when it fires, so active calls are searched for every second.
        RestartTimer(kActiveCallsTimer, 1000);
        break;
      case 1:
        attachState_->store(1);
        Post(WM_SKYPE_AUTH_PENDING, 0, 0);
        break;
      case 2:
        attachState_->store(2);
        queue_->SetAccepting(false);
        Post(WM_SKYPE_ATTACH_REFUSED, 0, 0);
        break;
      default: break;
    }
    return 1;
  }
  return 0;
}

void CSkypeClient::SkypeClientTimerProc(platform::UINT_PTR timerId) {
  switch (timerId) {
    case kKeepAliveTimer:
      // A tick after an answer sends the next PING. Without an answer the next three ticks count
      // 1, 2 and 3, and the fourth gives up; at 5000 ms per tick that is 20 seconds after the
      // PING.
      if (pongReceived_) {
        pongReceived_ = false;
        Push("PING");
        missedKeepAlives_ = 0;
      } else if (missedKeepAlives_ < 3) {
        ++missedKeepAlives_;
      } else {
        missedKeepAlives_ = 0;
        StopTimer(kKeepAliveTimer);
        queue_->SetAccepting(false);
        // Reports the same code, 2, that the word OFFLINE translates to.
        Post(WM_SKYPE_STATUS, 2, 0);
      }
      break;
    case kStatusPollTimer:
      // Fires once per start. OnCallStatus starts it again when a reply arrives, so polling goes
      // on as long as statuses come in.
      StopTimer(kStatusPollTimer);
      for (int i = 0; i < CSkypeCallTable::kSlotCount; ++i) {
        int s = table_->StatusAt(i);
        std::string id = table_->IdAt(i);
        // The same statuses that may open a slot in the call table; calls in other states are not
        // asked about again.
        if (!id.empty() && (s == 1 || s == 2 || s == 3 || s == 5 || s == 6 || s == 7))
          QueryCallStatus(id);
      }
      break;
    case kActiveCallsTimer: SearchActiveCalls(); break;
    default: break;
  }
}

// ---- notifications

void CSkypeClient::ParseNotification(const std::string& raw) {
  std::string text = platform::Trim(raw);
  size_t blank = text.find(' ');
  // A notification needs a keyword and a value, so single words are ignored.
  if (text.empty() || blank == std::string::npos) return;
  std::string keyword = Upper(text.substr(0, blank));
  std::string rest = platform::Trim(text.substr(blank + 1));

  if (keyword == "CONNSTATUS") {
    connectionStatus_ = ConnectionStatusCode(Upper(rest));
    Post(WM_SKYPE_STATUS, static_cast<WPARAM>(connectionStatus_), 0);
  } else if (keyword == "USERSTATUS") {
    Post(WM_SKYPE_STATUS, static_cast<WPARAM>(ConnectionStatusCode(Upper(rest))), 0);
  } else if (keyword == "CURRENTUSERHANDLE") {
    currentUserHandle_ = rest;
    Post(WM_SKYPE_USER_HANDLE, 0, 0);
  } else if (keyword == "ERROR") {
    size_t b = rest.find(' ');
    if (b == std::string::npos) return;
    OnError(std::atoi(rest.substr(0, b).c_str()));
  } else if (keyword == "SKYPEVERSION") {
    // Keeps at most 259 characters of the version text.
    versionText_ = rest.substr(0, 259);
    Post(WM_SKYPE_VERSION, 0, 0);
    ApplyVersion(versionText_);
  } else if (keyword == "SILENT_MODE") {
    std::string mode = Upper(rest);
    if (mode == "ON")
      Post(WM_SKYPE_SILENT_MODE_ON, 0, 0);
    else if (mode == "OFF")
      Post(WM_SKYPE_SILENT_MODE_OFF, 0, 0);
  } else if (keyword == "CALLS") {
    // The search runs every second, so an unchanged list is dropped here; otherwise each reply
    // would query all calls again.
    if (platform::EqualsNoCase(rest, lastCallsList_)) return;
    lastCallsList_ = rest;
    size_t start = 0;
    while (true) {
      size_t comma = rest.find(',', start);
      std::string piece =
          rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      // "12,15" asks for the status of 12 and then of 15. An empty piece ends the scan.
      if (piece.empty()) break;
      QueryCallStatus(piece);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  } else if (keyword == "CALL") {
    OnCallNotification(rest);
  }
}

void CSkypeClient::OnError(int code) {
  if (code == 96) return;
  if (EndsPendingConference(code) && pendingCallback_) {
    // Waking callPlaced_ ends the wait in ConferenceCall at once, and the flag tells it that the
    // wake-up means failure.
    if (!conferenceError_) {
      conferenceError_ = true;
      callPlaced_.Set();
    }
    // Moved out before the call, so the callback can start another conference without its new
    // callback being cleared. It also keeps ConferenceCall from reporting the same failure a
    // second time.
    SkypeCallCallback callback = std::move(pendingCallback_);
    pendingCallback_ = nullptr;
    callback(15, {});
  }
  Post(WM_SKYPE_ERROR, static_cast<WPARAM>(code), 0);
}

// Sets two behaviours by version. Polling is switched on for 6.22 and later 6.x, for 7.0 and for
// 8.0, and off for 7.1 or 8.1. Redialling missed calls is switched on from 7.9 and for every major
// version above 7. Below 6.22 neither flag is changed. A version without a dot counts as minor 0.
void CSkypeClient::ApplyVersion(const std::string& version) {
  size_t dot = version.find('.');
  int major = std::atoi(version.substr(0, dot).c_str());
  int minor = 0;
  if (dot != std::string::npos) {
    size_t next = version.find('.', dot + 1);
    minor = std::atoi(
        version.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1)
            .c_str());
  }
  if (major > 6) statusPolling_ = true;
  if (major < 6) return;
  if (minor >= 22) statusPolling_ = true;
  if (major >= 7) {
    if (minor >= 1) statusPolling_ = false;
    if (minor >= 9) redialOnMissed_ = true;
    if (major > 7) redialOnMissed_ = true;
  }
}

// Expects an id, a property and a value, as in "42 STATUS RINGING", and ignores anything shorter.
// The value is the whole remainder, blanks included.
void CSkypeClient::OnCallNotification(const std::string& rest) {
  size_t first = rest.find(' ');
  if (first == std::string::npos) return;
  std::string id = rest.substr(0, first);
  size_t second = rest.find(' ', first + 1);
  if (second == std::string::npos) return;
  std::string property = Upper(rest.substr(first + 1, second - first - 1));
  std::string value = rest.substr(second + 1);

  if (property == "STATUS") {
    OnCallStatus(id, Upper(value));
  } else if (property == "PARTNER_HANDLE") {
    SetTextPair(id, value);
    // Opens a slot if the call is new, while the record list below changes only records it already
    // has.
    int slot = table_->SetPartner(id, value);
    infoList_->SetPartner(id, value);
    QueryUserFullName(value);
    lastPartner_ = value;
    // The last argument tells the receiver what changed: 1 for the partner, 2 for the status.
    Post(WM_SKYPE_CALL_CHANGED, SlotParam(slot), 1);
  } else if (property == "DTMF") {
    std::string digit = platform::Trim(value);
    if (digit.size() != 1) return;
    int slot = table_->FindOrAdd(id);
    // The cast keeps a byte above 0x7F from arriving as a negative number.
    Post(WM_SKYPE_DTMF, SlotParam(slot), static_cast<unsigned char>(digit[0]));
  } else if (property == "DURATION") {
    durationText_ = value;
    QueryCallDetails(id);
  } else if (property == "CONF_PARTICIPANTS_COUNT") {
    // Only the first two participants are asked for, since there are just two fields to hold them.
    if (table_->AnyLive() && std::atoi(value.c_str()) > 1) {
      QueryConferenceParticipant(id, "0");
      QueryConferenceParticipant(id, "1");
    }
  } else if (property == "CONF_PARTICIPANT") {
    size_t b = value.find(' ');
    if (b == std::string::npos) return;
    std::string n = value.substr(0, b);
    std::string handle = value.substr(b + 1);
    // Only the first word is the handle; without a further blank the whole text is taken.
    handle = handle.substr(0, handle.find(' '));
    (n == "0" ? participant0_ : participant1_) = handle;
  } else if (property == "TYPE") {
    if (value.empty()) return;
    if (platform::EqualsNoCase(value, "INCOMING_P2P")) {
      Post(WM_SKYPE_INCOMING_P2P, 0, 0);
      incoming_ = true;
    } else if (platform::EqualsNoCase(value, "INCOMING_PSTN")) {
      Post(WM_SKYPE_INCOMING_PSTN, 0, 0);
      incoming_ = true;
    } else {
      incoming_ = false;
    }
  } else if (property == "VIDEO_RECEIVE_STATUS" || property == "VIDEO_SEND_STATUS" ||
             property == "VIDEO_STATUS") {
    if (platform::EqualsNoCase(value, "RUNNING"))
      ++videoStreams_;
    else if (platform::EqualsNoCase(value, "STOPPING"))
      --videoStreams_;
  } else if (property == "PSTN_STATUS") {
    size_t b = value.find(' ');
    // The first word is cut off and the rest kept as the reason: "404 not found" gives "not
    // found". A single word is kept whole.
    GetCallReasonTexts()->Set(nullptr, b == std::string::npos ? value : value.substr(b + 1));
    if (platform::ToLowerUtf8(value).find("failure") != std::string::npos) {
      int slot = table_->UpdateStatus(id, SkypeStatusFailed);
      Post(WM_SKYPE_CALL_CHANGED, SlotParam(slot), 2);
    }
  }
}

// Translates the status word, wakes a waiting ConferenceCall where needed, then stores and posts
// the new status. The table keeps the previous status until UpdateStatus near the end, and several
// decisions before that depend on it. An unknown word goes on as SkypeStatusNone.
void CSkypeClient::OnCallStatus(const std::string& id, const std::string& value) {
  int index = SkypeStatusNone;
  bool ended = false;
  auto placed = [&] {
    // The id is stored before the event is set, because ConferenceCall reads it as soon as its
    // wait ends.
    lastPlacedId_ = id;
    callPlaced_.Set();
  };
  if (value == "UNPLACED") {
    index = SkypeStatusUnplaced;
    QueryCallType(id);
  } else if (value == "ROUTING" || value == "EARLYMEDIA" || value == "RINGING") {
    index = value == "ROUTING"      ? SkypeStatusRouting
            : value == "EARLYMEDIA" ? SkypeStatusEarlyMedia
                                    : SkypeStatusRinging;
    QueryCallType(id);
    placed();
  } else if (value == "INPROGRESS") {
    index = SkypeStatusInProgress;
    // Polling repeats INPROGRESS for the same call. Audio is routed and details are asked for only
    // when the table does not show the call as in progress yet.
    if (!(statusPolling_ && table_->StatusOf(id) == SkypeStatusInProgress)) {
      RouteCallAudio(id);
      QueryCallType(id);
      QueryCallTarget(id);
      QueryCallPartner(id);
    }
    placed();
  } else if (value == "ONHOLD" || value == "LOCALHOLD") {
    index = SkypeStatusOnHold;
    // Releases the hold wait in ConferenceCall.
    callHeld_.Set();
  } else if (value == "REMOTEHOLD") {
    index = SkypeStatusRemoteHold;
    callHeld_.Set();
  } else if (value == "FINISHED") {
    // A call that ends without having been in progress or on hold was never connected, so it
    // counts as failed.
    int current = table_->StatusOf(id);
    index = (current == SkypeStatusInProgress || current == SkypeStatusOnHold) ? SkypeStatusFinished
                                                                               : SkypeStatusFailed;
    ended = true;
  } else if (value == "MISSED") {
    index = SkypeStatusMissed;
    ended = true;
  } else if (value == "REFUSED") {
    index = SkypeStatusRefused;
    ended = true;
  } else if (value == "BUSY") {
    index = SkypeStatusBusy;
    ended = true;
  } else if (value == "CANCELLED") {
    index = SkypeStatusCancelled;
    ended = true;
  } else if (value == "FAILED") {
    index = SkypeStatusFailed;
    ended = true;
  } else if (value == "TRANSFERRING") {
    index = SkypeStatusTransferring;
    ended = true;
  }
  if (ended) lastEndedId_ = id;

  // On versions marked by ApplyVersion, a call missed within a second of taking its slot is
  // dialled again. The slot is removed first, and the notification window hears nothing of this
  // attempt.
  if (value == "MISSED" && redialOnMissed_ && table_->SecondsSinceStart(id) <= 1) {
    table_->Remove(id);
    Redial();
    return;
  }
  if (statusPolling_) {
    StopTimer(kStatusPollTimer);
    RestartTimer(kStatusPollTimer, 1000);
  }
  // With polling on, most replies repeat a known status; stopping here spares the window repeated
  // posts.
  if (statusPolling_ && table_->StatusOf(id) == index) return;
  // SetStatus changes only existing records, so the record has to be added first.
  infoList_->AddIfMissing(id);
  infoList_->SetStatus(id, index);
  // The slot is -1 if the call is unknown and its status may not open one; the message is posted
  // all the same.
  int slot = table_->UpdateStatus(id, index);
  Post(WM_SKYPE_CALL_CHANGED, SlotParam(slot), 2);
  OnPendingCallStatus(id, index);
}

// Tells the conference callback how the second call is going: 6 with the partner's name once it is
// answered, the status itself if the new call ends, or 9 if the original call ends.
void CSkypeClient::OnPendingCallStatus(const std::string& id, int index) {
  if (index == SkypeStatusInProgress) {
    bool newCallAnswered = !newCallId_.empty() && !currentCallId_.empty() && newCallId_ == id;
    if (newCallAnswered || table_->MoreThanOneInProgress()) {
      std::string partner = table_->PartnerOf(id);
      // The table may not have the partner's name yet, so the record list serves as a second
      // source.
      if (partner.empty()) infoList_->FindPartner(id, partner);
      // The callback stays in place here, so a later end of either call can still be reported.
      if (pendingCallback_) pendingCallback_(6, partner);
    }
    return;
  }
  if (index == 4 || (index >= 9 && index <= 13)) {
    if (!newCallId_.empty() && newCallId_ == id) {
      // Cleared before the call, so an end is reported once and the callback may install a new
      // one.
      SkypeCallCallback callback = std::move(pendingCallback_);
      pendingCallback_ = nullptr;
      newCallId_.clear();
      if (callback) callback(index, {});
    } else if (platform::EqualsNoCase(id, currentCallId_)) {
      SkypeCallCallback callback = std::move(pendingCallback_);
      pendingCallback_ = nullptr;
      if (callback) callback(9, {});
    }
  }
}

// Holds the current call, places a second one and joins the two. True means that the join command
// was queued; the outcome follows through the callback. If the target is already the partner of
// the current call, it returns false without storing the callback.
bool CSkypeClient::ConferenceCall(const std::string& rawTarget, SkypeCallCallback callback) {
  conferenceError_ = false;
  pendingCallback_ = nullptr;
  std::string target = platform::Trim(rawTarget);
  if (currentCallId_.empty()) {
    std::string partner;
    // With no current call on record, the earliest connected call becomes the one to hold.
    table_->EarliestConnected(currentCallId_, partner);
  }
  if (platform::EqualsNoCase(target, table_->PartnerOf(currentCallId_))) return false;
  // Ends other live calls, so that the conference joins just the current call and the new one.
  if (table_->LiveCount() > 1) table_->HangUpOthers(currentCallId_);

  // Reset before the command, so an earlier hold cannot satisfy the wait.
  callHeld_.Reset();
  HoldCall(currentCallId_);
  // The notification that sets the event is handled by message pumping, so a plain wait would run
  // its full time. After two seconds the work goes on without confirmation.
  platform::WaitPumpingMessages(callHeld_, 2000);

  // Installed only now, so an error during the hold is not reported through this callback.
  pendingCallback_ = std::move(callback);
  callPlaced_.Reset();
  PlaceCall(target);
  bool signalled = platform::WaitPumpingMessages(callPlaced_, 3000);
  auto report = [this](int code) {
    if (pendingCallback_) pendingCallback_(code, {});
  };
  if (signalled && !conferenceError_) {
    newCallId_ = lastPlacedId_;
    if (currentCallId_.empty()) return false;
    // Takes the first call off hold before the join.
    Push("set call " + currentCallId_ + " status inprogress");
    platform::PumpMessagesFor(200);
    newCallId_ = platform::Trim(newCallId_);
    // The id can be empty because the new call ended during the pumping above. Its end has then
    // been reported and the callback cleared, so this report does nothing.
    if (newCallId_.empty()) {
      // Checks that the new call has not ended in the meantime before joining it.
      report(4);
    } else if (table_->IsActive(newCallId_)) {
      Push("set call " + newCallId_ + " join_conference " + currentCallId_);
      return true;
    } else {
      report(4);
    }
    return false;
  }
  // The new call did not come about, so the held call is resumed. If OnError has already reported
  // 15, the callback is gone and 4 is not sent.
  Push("set call " + currentCallId_ + " status inprogress");
  report(4);
  return false;
}

// ---- singleton

namespace {
std::mutex g_clientLock;
CSkypeClient* g_client = nullptr;
}  // namespace

// Tries to attach on every call, which costs nothing once the window exists. The client is
// returned even if attaching fails.
CSkypeClient* GetSkypeClient(HWND notifyWindow, bool flag) {
  CSkypeClient* client = GetSkypeClientInstance();
  client->Attach(notifyWindow, flag);
  return client;
}

CSkypeClient* GetSkypeClientInstance() {
  std::lock_guard hold(g_clientLock);
  if (!g_client) g_client = new CSkypeClient();
  return g_client;
}

// The destructor also destroys the shared queue, table and lists. The lock is held throughout, so
// no other thread can fetch the client while it is being taken down.
void DestroySkypeClient() {
  std::lock_guard hold(g_clientLock);
  if (!g_client) return;
  g_client->Close();
  delete g_client;
  g_client = nullptr;
}

}  // namespace dialer::softphone
