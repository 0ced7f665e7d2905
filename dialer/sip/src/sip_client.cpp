// CSipClient: the singleton, the start of the library from the settings and the shutdown.
#include "dialer/sip/SIPClient.h"

#include <chrono>
#include <thread>

#include "dialer/foundation/dialer_settings.h"
#include "dialer/sip/account.h"
#include "dialer/sip/call.h"
#include "platform/text.h"
#include "sip_text.h"

using namespace dialer::audio;

namespace dialer::sip {

using namespace foundation;

namespace {
CSipClient* g_client = nullptr;
}

// Only the first call uses notifyWindow; later calls return the existing client with the window it
// has.
CSipClient* GetSipClient(platform::HWND notifyWindow) {
  if (!g_client) g_client = new CSipClient(notifyWindow);
  return g_client;
}

CSipClient* FindSipClient() {
  return g_client;
}

void DestroySipClient() {
  if (!g_client) return;
  // g_client is still set here, so FindSipClient keeps finding the client until Shutdown is done.
  // The destructor's second Shutdown then finds nothing left to free.
  g_client->Shutdown();
  delete g_client;
  g_client = nullptr;
}

CSipClient::CSipClient(platform::HWND notifyWindow) : m_notifyWindow(notifyWindow) {}

CSipClient::~CSipClient() {
  Shutdown();
}

void CSipClient::InstallCallbacks(SipCallbacks callbacks) {
  m_callbacks = std::move(callbacks);
}

void CSipClient::SetServiceHooks(SipServiceHooks hooks) {
  m_hooks = std::move(hooks);
}

void CSipClient::ReportError(const std::string& text, CallId call) {
  if (m_errorCallback) m_errorCallback(text, call);
}

void CSipClient::Log(const std::string& line) {
  if (m_hooks.log) m_hooks.log(line);
}

platform::HWND CSipClient::ControllerWindow() const {
  return m_hooks.findControllerWindow ? m_hooks.findControllerWindow() : 0;
}

bool SipClientStart() {
  CSipClient* client = FindSipClient();
  return client && client->Start();
}

// Starts the library from the current settings. A started client with the same port and STUN
// server (case ignored) returns true at once, so changed codecs or sound devices alone are not
// applied here; a change of either restarts the library.
bool CSipClient::Start() {
  DialerSettings& settings = *GetSettings();
  m_settings = &settings;
  // The speech library is initialised once per process, before the SIP library.
  if (m_hooks.initSpeechLibrary && m_hooks.initSpeechLibrary()) m_speechLibraryReady = true;

  const int sipPort = settings.sipport;
  if (m_started) {
    if (sipPort == m_portInUse && platform::EqualsNoCase(settings.stunserver.Get(), m_stunText))
      return true;
    m_started = false;
    DestroyLibrary();
  }
  m_codecText = settings.acodecs.Get();
  m_microphoneName = settings.sipmic.Get();
  m_speakerName = settings.sipspk.Get();

  // Comes after DestroyLibrary, as on a restart the dialer's own socket could otherwise be
  // reported as the port's owner. The result is also false when the first owner cannot be read,
  // and the start then goes on.
  if (CheckUdpPortOwner(sipPort)) return false;
  // Holds the port from the settings, even if CreateTransports moves UDP to a higher one, because
  // the next Start compares it with the setting.
  m_portInUse = sipPort;

  // Library errors are reported and the start goes on, as far as it can; it counts as started
  // only when the library runs and a transport listens.
  bool running = true;
  // Runs one library step; a pj::Error is reported and clears running, which makes the later
  // libInit and libStart be skipped.
  auto attempt = [&](auto&& step) {
    try {
      step();
    } catch (const pj::Error& e) {
      running = false;
      ReportError(e.info(), 0);
    }
  };
  if (!m_endpoint) attempt([&] { m_endpoint = std::make_unique<pj::Endpoint>(); });
  if (!m_endpoint) return false;
  if (m_endpoint->libGetState() != 0) m_endpoint->libDestroy();  // left by an abandoned start
  attempt([&] { m_endpoint->libCreate(); });

  m_stunText = settings.stunserver.Get();
  m_epConfig = pj::EpConfig();
  if (!m_stunText.empty()) {
    std::string stun;
    // A refused STUN text is reported and the start goes on without a STUN server. m_stunText
    // keeps the full text, so an unchanged setting does not force a restart next time.
    if (sip_text::Fit(m_stunText, kSipTextLimit, stun))
      m_epConfig.uaConfig.stunServer = {stun};
    else
      ReportError(sip_text::TooLong("STUN server", kSipTextLimit), 0);
  }
  m_epConfig.logConfig.level = 0;
  m_epConfig.logConfig.msgLogging = 0;
  // Both rates are equal, so audio needs no resampling between the library's mixer and the sound
  // device.
  m_epConfig.medConfig.clockRate = 16000;
  m_epConfig.medConfig.sndClockRate = 16000;
  m_epConfig.medConfig.noVad = true;
  if (running) attempt([&] { m_endpoint->libInit(m_epConfig); });
  if (running) attempt([&] { m_endpoint->libStart(); });
  if (!running) return false;

  m_codecText = settings.acodecs.Get();
  ApplyCodecPriorities(m_codecText);
  m_microphoneName = settings.sipmic.Get();
  m_speakerName = settings.sipspk.Get();
  // The status is ignored: calls can be set up even if the chosen sound devices cannot be opened.
  SelectSoundDevices(m_microphoneName, m_speakerName);

  CreateTransports(settings);
  // The library numbers transports from 0, and a further type is tried only after the one before
  // failed, so the one created has id 0. Returning here leaves the library up with m_started
  // false; the next Start destroys it before libCreate.
  if (m_udpTransport != 0 && m_tcpTransport != 0 && m_tlsTransport != 0) return false;
  m_started = true;
  return true;
}

// Settles for one transport: UDP first, then TCP, then TLS. All three ids stay -1 when none can be
// created or the TCP port has a known owner, and Start then fails.
void CSipClient::CreateTransports(DialerSettings& settings) {
  const int sipPort = settings.sipport;
  m_udpTransport = m_tcpTransport = m_tlsTransport = -1;
  m_transportConfig = pj::TransportConfig();
  m_transportConfig.port = static_cast<unsigned>(sipPort);
  auto create = [&](pjsip_transport_type_e type) {
    try {
      return m_endpoint->transportCreate(type, m_transportConfig);
    } catch (const pj::Error&) {
      return -1;  // a transport that cannot be created counts as none
    }
  };
  m_udpTransport = create(PJSIP_TRANSPORT_UDP);
  // Up to six further ports: with 5060 set, UDP is tried on 5060 and then on 5061 to 5066.
  for (int retry = 0; m_udpTransport == -1 && retry < 6; ++retry) {
    ++m_transportConfig.port;
    m_udpTransport = create(PJSIP_TRANSPORT_UDP);
  }
  if (m_udpTransport == 0) return;
  if (CheckTcpPortOwner(sipPort)) return;
  m_tcpTransport = create(PJSIP_TRANSPORT_TCP);
  if (m_tcpTransport != 0) m_tlsTransport = create(PJSIP_TRANSPORT_TLS);
}

// Keeps the Endpoint object, so Start can call libCreate on it again; Shutdown is what frees it.
void CSipClient::DestroyLibrary() {
  if (m_account) m_account->ForgetCalls();
  if (m_endpoint) m_endpoint->libDestroy();
}

// Blocks the caller for a second if the client was started. It can run twice, as what it releases
// is reset on the way.
void CSipClient::Shutdown() {
  if (m_started) {
    // Cleared before the hangups, so that ending the calls no longer reports to their receivers.
    m_callbacks = SipCallbacks();
    m_errorCallback = nullptr;
    m_notifyWindow = 0;
    if (m_account) m_account->HangupAllCalls();
    // Leaves the library time to send the hangups before it is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    if (m_account) m_account->SetRegistrationCallback(nullptr);
    m_account.reset();
    m_started = false;
  }
  // Frees the account of a client whose start did not finish. The account must go before
  // DestroyLibrary, as its destructor still uses the library.
  m_account.reset();
  DestroyLibrary();
  m_endpoint.reset();
  if (m_speechLibraryReady && m_hooks.shutdownSpeechLibrary) m_hooks.shutdownSpeechLibrary();
  m_speechLibraryReady = false;
}

}  // namespace dialer::sip
