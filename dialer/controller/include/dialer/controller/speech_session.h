// The dialer's client of the speech library libVoxtrel.so: loading and initialising it once per
// process, one session per answered call that is fed the far end's audio, and the results carried
// to the call-session controller's window as WM_SPEECH_RESULT.
//
// When the library, one of its functions or its initialisation is missing, the dialer falls back
// to the legacy voice-activity detector: setting "vad" becomes true for the rest of the run.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "dialer/sip/sip_types.h"
#include "platform/messages.h"
#include "voxtrel.h"

namespace foundation {
class DialerSettings;
}  // namespace foundation
namespace dialer::sip {
class MyCall;
}  // namespace dialer::sip

namespace dialer::controller {

static_assert(sizeof(vx_event) == 848, "the event record crosses to the main window as 848 bytes");

// One speech result on its way to the main window: the call and a copy of the library's event.
struct SpeechResultMessage {
  dialer::sip::CallId call = 0;
  vx_event event{};
};

// Hands a copy of the result to the window's thread, where the window gets WM_SPEECH_RESULT with
// lParam lending it for the handler's call (SpeechResultOf); the handler copies what it keeps.
// A window gone first never gets it, and the copy is freed. False when the window is not there.
bool PostSpeechResult(platform::HWND window, const SpeechResultMessage& result);
// The result a WM_SPEECH_RESULT lends its handler; null for an lParam of 0.
const SpeechResultMessage* SpeechResultOf(platform::LPARAM lParam);

// What InitSpeechLibrary hands to the library, worked out from the settings.
struct SpeechInitPlan {
  std::string language;   // "en" when the setting is empty; the model folder's name may override it
  std::string rulesPath;  // "vxrules", or "rules.tsv" in the program folder
  int workers = 2;        // "vxthreads", 2 below 1
  std::string modelFolder;  // "vxmoonshinemodel", or the program folder's model for the language
  bool supported = false;   // the language is one the library's engine speaks ("en", "es")
};
SpeechInitPlan PlanSpeechInit(const foundation::DialerSettings& settings,
                              const std::string& exeFolder);

// Loads the library from `libraryPath` (default: libVoxtrel.so in the program folder) and
// initialises it once per process; later calls return the first outcome. True when ready.
bool InitSpeechLibrary(const std::string& libraryPath = {});
// Shuts the library down when it was ready.
void ShutdownSpeechLibrary();
bool IsSpeechLibraryLoaded();
// Writes a line into the library's log file while the library is loaded.
void SpeechLog(const std::string& line);

// A call's session of the speech library. Feed runs on the media clock thread while Destroy may
// run on another: the session's lock keeps a frame from reaching a destroyed handle.
class CSpeechSession : public dialer::sip::ICallSpeechSession {
 public:
  CSpeechSession() = default;
  ~CSpeechSession() override;
  CSpeechSession(const CSpeechSession&) = delete;
  CSpeechSession& operator=(const CSpeechSession&) = delete;

  // Creates the library's session for audio at `sampleRate`; results go to `window` with `call`.
  bool Start(int sampleRate, platform::HWND window, dialer::sip::CallId call);
  void Feed(const std::uint8_t* frame, std::size_t bytes) override;
  void PlaybackFinished() override;
  void Destroy();

  platform::HWND Window() const { return m_window; }
  dialer::sip::CallId Call() const { return m_call; }

 private:
  std::mutex m_lock;  // guards m_handle against Feed racing Destroy
  vx_handle m_handle = nullptr;
  platform::HWND m_window = 0;
  dialer::sip::CallId m_call = 0;
};

// The session's callback, on the library's session thread: copies the event and posts it.
void OnSpeechResult(void* user, const vx_event* event);

// A session for an answered call, posting to the window registered as "WND001"; null when it
// cannot start (the call then falls back to the legacy detector).
std::unique_ptr<dialer::sip::ICallSpeechSession> StartSpeechSession(dialer::sip::MyCall& call);

// The hooks that connect the SIP client to this client and to the window registry.
dialer::sip::SipServiceHooks MakeSpeechServiceHooks();

}  // namespace dialer::controller
