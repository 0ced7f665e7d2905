// CSipClient: the dialer's single SIP user agent. It owns the SIP library instance (endpoint), its
// transport, the one account (MyAccount) and, through the account, every call (MyCall).
//
// Life: GetSipClient creates the object, not started; SipClientStart starts the library from the
// settings ("sipport", "stunserver", "acodecs", "sipmic", "sipspk"), and RegisterAccount /
// ReRegisterAccount pass through it first; DestroySipClient shuts everything down.
//
// Threads: the operations here run on the user-interface thread. The library's SIP thread runs
// the account and call callbacks (registration, messages, call state, media state, DTMF, transfer
// status); its media clock thread runs the capture analysis and the players' end-of-file events;
// each tracked playback has its own progress thread. Callbacks report only through the callbacks
// installed here, which post window messages.
//
// Calls are named by CallId (dialer/sip/sip_types.h); an operation's call 0 means the first call of
// the account. An operation on a call that is not (or no longer) in the account's list, or not
// active, does nothing and reports false.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "dialer/sip/sip_types.h"
#include "pjsua2.hpp"
#include "platform/messages.h"

namespace foundation {
class DialerSettings;
}  // namespace foundation

namespace dialer::sip {
class MyAccount;
class MyCall;

// The callbacks the call-session controller installs (all may be empty).
struct SipCallbacks {
  SipCallStateCallback callState;
  SipRegistrationCallback registration;
  PlaybackProgressCallback progress;
  PlaybackEndCallback playbackEnd;
  VadResultCallback vadResult;
};

class CSipClient {
 public:
  explicit CSipClient(platform::HWND notifyWindow);
  ~CSipClient();
  CSipClient(const CSipClient&) = delete;
  CSipClient& operator=(const CSipClient&) = delete;

  // --- start, codecs, sound devices ---
  bool IsStarted() const { return m_started; }
  // Appends the library's codec ids joined by ';' (G.711 shown as "G711 uLaw/8000/1" and
  // "G711 aLaw/8000/1"). Always true.
  bool GetCodecList(std::string& out);
  // True when a process owns the UDP (TCP) port, after telling the user in a message box.
  bool CheckUdpPortOwner(int port);
  bool CheckTcpPortOwner(int port);
  // Hangs up every call, removes the account, destroys the library and shuts the speech
  // library down. Done by DestroySipClient.
  void Shutdown();

  // The callbacks every new call takes, and the registration callback of the account.
  void InstallCallbacks(SipCallbacks callbacks);
  // The speech-library client and the window registry (see SipServiceHooks).
  void SetServiceHooks(SipServiceHooks hooks);
  const SipServiceHooks& Hooks() const { return m_hooks; }
  bool IsSpeechLibraryReady() const { return m_speechLibraryReady; }

  // Identity of the running start.
  int PortInUse() const { return m_portInUse; }
  int UdpTransportId() const { return m_udpTransport; }
  int TcpTransportId() const { return m_tcpTransport; }
  int TlsTransportId() const { return m_tlsTransport; }
  pj::Endpoint* Endpoint() { return m_endpoint.get(); }
  MyAccount* Account() { return m_account.get(); }

  // --- instant messages ---
  // Sends `body` as a text/plain MESSAGE to a user, number or URI. False when the message could
  // not be sent (too long, no account, library error).
  bool SendInstantMessage(const std::string& target, const std::string& body);

  // --- calls ---
  // A new call object of the account with the installed callbacks; 0 without a valid account.
  CallId NewCall();
  // Places the call to a number, user or URI. False when it could not be placed (the error
  // callback has the reason).
  bool MakeCall(CallId call, const std::string& number);
  // Transfers the call (0: the first call) to `target` by REFER; progress reaches `callback`.
  bool BlindTransfer(CallId call, const std::string& target, TransferStatusCallback callback);
  // Calls `target` for a consultation that is joined with `mainCall` once answered. Returns the
  // new call's id (also when placing it failed: its end is then reported to `callback`); 0
  // without an account.
  CallId ConsultCall(CallId mainCall, const std::string& target, ConsultCallback callback);
  // Hangs up one call; 0 hangs up every active call.
  void HangUp(CallId call);
  // Sends DTMF digits (at most 5 bytes) in the call (0: the first call) and, unless setting
  // "mutemstrans" is on, posts WM_DTMF_DIGIT for the first digit to the controller's window.
  bool SendDtmf(const std::string& digits, CallId call);
  bool IsCallActive(CallId call);
  bool HasActiveCall();
  int GetActiveCallCount();

  // --- per-call media ---
  bool PlayFile(CallId call, const std::string& path, bool trackProgress, bool muteMicrophone,
                bool muteSpeaker);
  bool StopPlayback(CallId call, bool reconnectMicrophone, bool reconnectSpeaker);
  bool StartRecording(CallId call, const std::string& wavPath);
  bool StopRecording(CallId call);
  bool ConnectMicrophone(CallId call);
  bool DisconnectMicrophone(CallId call);
  // Microphone and speaker both off / both on.
  bool MuteCall(CallId call);
  bool UnmuteCall(CallId call);

  // --- answer detection ---
  bool StartVoiceDetection(CallId call, bool muteMicrophone);
  bool FinishVoiceDetection(CallId call, bool reconnectMicrophone);
  bool StartGreetingEndDetection(CallId call, bool muteMicrophone);
  // The machine message has started: a beep that comes after it is reported (VadLateBeepEnd).
  bool WatchForLateBeep(CallId call);
  // The speech-library session of a call.
  bool EndSpeechSession(CallId call);
  bool NotifySpeechPlaybackFinished(CallId call);

  // --- used by MyAccount and MyCall ---
  const SipCallbacks& Callbacks() const { return m_callbacks; }
  void ReportError(const std::string& text, CallId call);
  void Log(const std::string& line);
  platform::HWND ControllerWindow() const;

 private:
  friend bool SipClientStart();
  friend void ApplyCodecPriorities(const std::string& codecs);
  friend bool ListSoundDevices(std::string& capture, std::string& playback);
  friend int SelectSoundDevices(const std::string& capture, const std::string& playback);
  friend void RegisterAccount(SipErrorCallback errorCallback);
  friend void ReRegisterAccount(SipErrorCallback errorCallback);

  bool Start();
  void DestroyLibrary();
  void CreateTransports(foundation::DialerSettings& settings);
  void Register(bool always_use_proxy);
  void RefuseRegistration(const std::string& error, const std::string& reason);
  // The call for an operation: the given one when it is in the list and active, else (0) the
  // first call when active; null otherwise.
  std::shared_ptr<MyCall> ActiveCall(CallId call);

  platform::HWND m_notifyWindow;
  std::atomic<bool> m_started{false};
  std::atomic<bool> m_speechLibraryReady{false};
  std::unique_ptr<pj::Endpoint> m_endpoint;
  pj::EpConfig m_epConfig;
  pj::TransportConfig m_transportConfig;
  std::unique_ptr<MyAccount> m_account;
  int m_udpTransport = -1, m_tcpTransport = -1, m_tlsTransport = -1;
  foundation::DialerSettings* m_settings = nullptr;
  SipCallbacks m_callbacks;
  SipErrorCallback m_errorCallback;
  SipServiceHooks m_hooks;
  int m_portInUse = 5060;
  std::string m_stunText, m_codecText, m_microphoneName, m_speakerName;
};

// The singleton: created (not started) on first use.
CSipClient* GetSipClient(platform::HWND notifyWindow = 0);
// The singleton or null; never creates it.
CSipClient* FindSipClient();
// Shuts the singleton down and deletes it; nothing when there is none.
void DestroySipClient();

// Starts or restarts the library from the settings; a second start with unchanged "sipport" and
// "stunserver" does nothing. True when the client is started afterwards. Needs the singleton.
bool SipClientStart();
// Gives every codec priority 0, then the ';'-separated codecs 255, 254, ... in order. An empty
// text changes nothing.
void ApplyCodecPriorities(const std::string& codecs);
// Appends the sound devices' names, each followed by ';': devices with input channels to
// `capture`, devices with output channels to `playback`. Nearly every device here does both (the
// sound server's, ALSA's default, the null device), and such a device is listed under both.
// Nothing is listed while the library is not started. Always true.
bool ListSoundDevices(std::string& capture, std::string& playback);
// The listing rule of ListSoundDevices for `count` devices; names longer than 260 bytes are left
// out.
void AppendSoundDeviceNames(const pjmedia_aud_dev_info* devices, unsigned count,
                            std::string& capture, std::string& playback);
// Selects the named devices (the defaults when a name matches none); 0 = success.
int SelectSoundDevices(const std::string& capture, const std::string& playback);

// Starts the client and (re)registers the account from the settings. ReRegisterAccount also
// re-applies "acodecs" and always routes through the proxy.
void RegisterAccount(SipErrorCallback errorCallback);
void ReRegisterAccount(SipErrorCallback errorCallback);

// "sip:" + user + "@" + lower-cased domain, with users or domains that already hold "sip:" or
// "@" used as they stand.
std::string BuildSipUri(const std::string& domain, const std::string& user);

// The SIP stack's fixed text limits (bytes of UTF-8 without the terminating zero).
inline constexpr size_t kSipTextLimit = 259;
inline constexpr size_t kSipBodyLimit = 8191;
inline constexpr size_t kSipDtmfLimit = 5;

}  // namespace dialer::sip
