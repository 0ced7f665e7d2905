// Identities and callback types shared by the dialer's SIP layer (CSipClient, MyAccount, MyCall)
// and the code that drives it (the call-session controller, the main window).
//
// A call is named by its CallId everywhere outside the SIP layer: in callbacks, posted window
// messages, timers and queues. Ids count up from 1 and are never reused in a process, so a
// message about a call that has ended can never be mistaken for a newer call. 0 means "no call"
// (and, where an operation says so, "the first call of the account").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dialer/audio/legacy_answer_detector.h"  // VadResult
#include "platform/messages.h"

namespace dialer::sip {

using CallId = std::uint64_t;

// (call, library call state 0..6, last SIP status code); 5 = answered, 6 = ended.
using SipCallStateCallback = std::function<void(CallId call, int state, int statusCode)>;
// (registered, status text, SIP code).
using SipRegistrationCallback =
    std::function<void(bool registered, const std::string& statusText, int code)>;
// (error text, call or 0).
using SipErrorCallback = std::function<void(const std::string& errorText, CallId call)>;
// (call, percent played 0..100).
using PlaybackProgressCallback = std::function<void(CallId call, int percent)>;
// (call): a message file played to its end.
using PlaybackEndCallback = std::function<void(CallId call)>;
// (call, verdict of the legacy answer detector).
using VadResultCallback = std::function<void(CallId call, dialer::audio::VadResult result)>;
// (call, status code of the transfer's NOTIFY).
using TransferStatusCallback = std::function<void(CallId call, int statusCode)>;
// (main call, consult call, consult call's state, last status code).
using ConsultCallback =
    std::function<void(CallId mainCall, CallId consultCall, int state, int statusCode)>;

// The call's value in the containers and components that key calls by an opaque pointer
// (CallReasonTexts, CToneDecoder): the never-reused id, not the object's address.
inline const void* CallToken(CallId id) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id));
}

// A call's session with the speech library. The speech-library client implements it; the call
// owns it from the answer until the call ends or the session is ended.
class ICallSpeechSession {
 public:
  virtual ~ICallSpeechSession() = default;
  // One captured frame (media clock thread).
  virtual void Feed(const std::uint8_t* frame, std::size_t bytes) = 0;
  // The dialer's playback into the call ended.
  virtual void PlaybackFinished() = 0;
};

class MyCall;

// What the SIP layer needs from the speech-library client and the window registry. Every hook
// may stay empty: then no speech library is used, nothing is logged and no window is found.
struct SipServiceHooks {
  // Loads and initialises the speech library; called at the start of every SipClientStart, it
  // does its work once per process. Returns whether the library is ready.
  std::function<bool()> initSpeechLibrary;
  // Shuts the speech library down (at CSipClient::Shutdown, when it was ready).
  std::function<void()> shutdownSpeechLibrary;
  // Starts a session for an answered call; null when it cannot (the call then falls back to the
  // legacy detector). Runs on the SIP thread.
  std::function<std::unique_ptr<ICallSpeechSession>(MyCall& call)> startSpeechSession;
  // Writes one line to the speech library's log (only while the library is loaded).
  std::function<void(const std::string& line)> log;
  // The window registered as "WND001" (the controller's hidden window); 0 when none.
  std::function<platform::HWND()> findControllerWindow;
};

}  // namespace dialer::sip
