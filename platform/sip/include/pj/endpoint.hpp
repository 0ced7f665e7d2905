// The library instance: configuration records, transports, logging and thread registration.
//
// Threading: libCreate() starts the SIP thread, which owns every protocol object and runs the event
// loop. Public operations of Endpoint, Account, Buddy and Call may be called from any thread: they
// are carried out on the SIP thread and, where pjsua2's call is synchronous, the caller waits. All
// callbacks (onRegState, onInstantMessage, onIncomingCall, onCallState, onCallMediaState,
// onDtmfDigit, onCallTransferStatus, the log writer) run on the SIP thread; a callback may call the
// layer again (that runs inline) and may delete its own Call object in onCallState.
#pragma once

#include <memory>
#include <string>

#include "pj/media.hpp"
#include "pj/types.hpp"

namespace pj {

struct LogEntry {
  int level = 0;
  std::string msg;
  long threadId = 0;
  std::string threadName;
};

// Receives every log line at or below LogConfig::level, on the thread that wrote it.
class LogWriter {
 public:
  virtual ~LogWriter() = default;
  virtual void write(const LogEntry& entry) = 0;
};

struct LogConfig {
  unsigned msgLogging = 1;    // log every SIP message sent and received (level 4)
  unsigned level = 5;         // 0 = nothing; 1 errors ... 5 details
  unsigned consoleLevel = 4;  // unused: output goes to the writer only
  unsigned decor = 0;
  std::string filename;  // unused
  unsigned fileFlags = 0;
  LogWriter* writer = nullptr;  // not owned; must outlive libDestroy()
};

struct UaConfig {
  // Calls at once, incoming and outgoing. The default covers the dialer's most lines (60) with a
  // consult leg each for transfers and distribution, and some to spare.
  unsigned maxCalls = 128;
  unsigned threadCnt = 1;  // the layer always runs one SIP thread
  bool mainThreadOnly = false;
  // The name servers asked for host names in SIP addresses: "address" (port 53) or
  // "address:port" ("[IPv6 address]:port"); empty: the system's (resolv.conf). libInit() throws
  // for an entry that is no such address. Addresses in SIP URIs are never looked up.
  StringVector nameserver;
  StringVector outboundProxies;
  std::string userAgent;    // empty: "Tarvix SIP layer"
  StringVector stunServer;  // kept; STUN is not used on this layer
  bool stunIgnoreFailure = true;
};

struct MediaConfig {
  unsigned clockRate = 16000;  // the bridge's rate: 8000, 16000, 32000 or 48000 Hz
  unsigned sndClockRate = 0;   // sound devices run at the bridge's rate
  unsigned channelCount = 1;
  unsigned audioFramePtime = 20;
  unsigned maxMediaPorts = 254;
  unsigned ptime = 20;
  bool noVad = false;
  unsigned ecTailLen = 200;
  unsigned rtpPortMin = 16384;  // local RTP ports are picked from this range
  unsigned rtpPortMax = 32767;
  // A confirmed call whose far end should be sending (neither side holds) but from which no RTP
  // came for this long is ended with BYE, as a callee that vanished. 0 turns the check off.
  unsigned rtpTimeoutSec = 60;
};

struct EpConfig {
  UaConfig uaConfig;
  LogConfig logConfig;
  MediaConfig medConfig;
};

struct TlsConfig {
  std::string CaListFile;
  std::string certFile;
  std::string privKeyFile;  // with no certFile: outgoing TLS only
  std::string password;
};

struct TransportConfig {
  unsigned port = 0;  // 0 = any free port
  unsigned portRange = 0;
  std::string publicAddress;
  std::string boundAddress;  // empty: the default source address of this host (127.0.0.1 if none)
  TlsConfig tlsConfig;
};

struct TransportInfo {
  TransportId id = PJSUA_INVALID_ID;
  pjsip_transport_type_e type = PJSIP_TRANSPORT_UNSPECIFIED;
  std::string typeName;
  std::string localName;  // "address:port"
};

struct CodecInfo {
  std::string codecId;  // "PCMU/8000/1"
  pj_uint8_t priority = 128;
  std::string desc;
};
typedef std::vector<CodecInfo*> CodecInfoVector;

class Endpoint {
 public:
  // The single instance; throws pj::Error when none was constructed.
  static Endpoint& instance();

  Endpoint();  // throws when another Endpoint exists
  virtual ~Endpoint();

  void libCreate();  // starts the SIP thread
  void libInit(const EpConfig& prmEpConfig);
  void libStart();  // starts the media clock
  // Hangs up every call, un-registers every account (waiting at most half a second for the
  // answers, so that an unreachable registrar does not hold up the program's end), closes
  // transports and stops the threads. Safe to call twice.
  void libDestroy(unsigned prmFlags = 0);
  int libGetState() const;  // 0 null, 1 created, 2 initialised, 3 running

  // Thread registration is kept for callers written against pjsua2; every thread may call the
  // layer, so these only record the name.
  void libRegisterThread(const std::string& name);
  bool libIsThreadRegistered();

  TransportId transportCreate(pjsip_transport_type_e type, const TransportConfig& cfg);
  IntVector transportEnum();
  TransportInfo transportGetInfo(TransportId id);
  void transportClose(TransportId id);

  void hangupAllCalls();

  // Codecs: PCMU, PCMA, G722, opus, speex (16 and 8 kHz) and GSM; priority 0 disables a codec,
  // the enabled ones are offered from the highest priority down.
  const CodecInfoVector& codecEnum();
  // Sets every codec whose id starts with codec_id (case-insensitive, e.g. "speex" sets both
  // Speex rates). Throws PJ_ENOTFOUND when none matches.
  void codecSetPriority(const std::string& codec_id, pj_uint8_t priority);

  // Sound devices of the bridge (after libStart).
  AudDevManager& audDevManager();

  void utilLogWrite(int prmLevel, const std::string& prmSender, const std::string& prmMsg);
  std::string utilStrError(pj_status_t prmErr);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  CodecInfoVector codecs_;
  std::unique_ptr<AudDevManager> audDevManager_;
};

}  // namespace pj
