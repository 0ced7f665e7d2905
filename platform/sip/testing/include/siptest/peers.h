// Real SIP peers for tests, all on 127.0.0.1 with ports probed free, each in its own temporary
// folder, each stopped (its whole process group) when the fixture object goes away, also when a
// test fails. Peers: kamailio (registrar + proxy, digest auth, every password "secret"), baresip
// (auto-answering callee that plays a WAV into the call and records what it hears), linphonec
// (registered agent under tmux that receives MESSAGE and calls) and any other program by argv.
//
// Typical use:
//   siptest::Kamailio kam;                         // ready when the constructor returns
//   siptest::Baresip bob(kam, "1002", wavPath);    // registered when the constructor returns
//   ... call kam.Uri("1002") ...
//   auto rec = bob.RecordedFiles();                // dump-*-dec.wav: what baresip heard
//   double level = siptest::Rms(siptest::ReadWav(rec.front()).samples);
// Constructors throw std::runtime_error when a peer does not come up (with its output).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace siptest {

// A fresh folder under $TMPDIR (or /tmp), removed with its contents at destruction.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "siptest");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A port on 127.0.0.1 that is free for UDP and TCP right now and is handed to no other test
// program of this machine for a minute (see process.cpp).
std::uint16_t FreePort();
// The first of `count` consecutive such ports (a SIP port and the ports after it).
std::uint16_t FreePortBlock(unsigned count);
// Whether the port on 127.0.0.1 is free for UDP and TCP right now.
bool PortIsFree(std::uint16_t port);
// The first (even) of `count` consecutive UDP ports on 127.0.0.1, free right now and reserved.
std::uint16_t FreePortRange(unsigned count);
// A UDP socket bound to a port of 127.0.0.1 the system chose, for a test's own small peer; -1 when
// none could be made. `port` receives the port.
int BoundLoopbackUdpSocket(std::uint16_t& port);

// Polls `condition` every 50 ms until it holds or `timeoutMs` passed; returns its last value.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// A program started by argv (no shell) in its own process group, stdout and stderr going to
// `logPath` (or /dev/null). Destruction (or Stop) sends SIGTERM to the group, then SIGKILL.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::string& logPath = {},
          const std::map<std::string, std::string>& extraEnv = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  void Stop();
  // Ends the whole group at once (SIGKILL), as a crash or power loss would: no goodbye is sent.
  void Kill();
  // Sends `sig` to the whole group (e.g. SIGSTOP / SIGCONT to freeze and thaw it).
  void Signal(int sig);
  bool Running();
  // Waits for the program to end by itself; returns its exit status or -1 on time-out.
  int Wait(int timeoutMs);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// Runs a program to its end (at most `timeoutMs`) and returns its exit status (-1: time-out).
int Run(const std::vector<std::string>& argv, int timeoutMs = 20000);

// kamailio as registrar and proxy on udp 127.0.0.1:port(); users authenticate with "secret".
class Kamailio {
 public:
  Kamailio();
  std::uint16_t port() const { return port_; }
  std::string HostPort() const;                    // "127.0.0.1:port"
  std::string Uri(const std::string& user) const;  // "sip:user@127.0.0.1:port"
  std::string Log() const;                         // its output so far (one line per request seen)
  // Freezes kamailio (SIGSTOP): its port stays bound and takes requests, nothing answers them.
  void Freeze();
  void Thaw();

 private:
  TempDir dir_{"kamailio"};
  std::uint16_t port_ = 0;
  std::string log_;
  std::unique_ptr<Process> process_;
};

// Extra settings for a baresip peer.
struct BaresipOptions {
  // Further modules from /usr/lib/baresip/modules, e.g. codecs "g722.so", "opus.so", "gsm.so" or
  // "srtp.so" (G.711 is always loaded).
  std::vector<std::string> modules;
  // Appended to the account line, e.g. ";mediaenc=srtp-mand" or ";audio_codecs=opus,PCMU".
  std::string accountParams;
};

// baresip registered at `kam` as `user`: answers every call, plays `wavPath` (8 kHz mono 16-bit)
// into it and records what it hears as dump-*-dec.wav in its folder.
class Baresip {
 public:
  Baresip(const Kamailio& kam, const std::string& user, const std::string& wavPath,
          const BaresipOptions& options = {});
  std::uint16_t sipPort() const { return sipPort_; }
  std::string ContactUri() const;  // "sip:user@127.0.0.1:sipPort"
  // Sends key strokes to its console (e.g. "5" sends DTMF 5 in a call, "b" hangs up).
  void SendKeys(const std::string& keys);
  std::string Output() const;
  bool WaitForOutput(const std::string& text, int timeoutMs) const;
  // Recordings of what baresip heard (dump-*-dec.wav), oldest first.
  std::vector<std::string> RecordedFiles() const;
  // Kills baresip outright: its calls vanish without BYE and its RTP stops.
  void Kill();

 private:
  // One start on freshly chosen ports; false when it did not register in time.
  bool Start(const Kamailio& kam, const std::string& wavPath, const BaresipOptions& options);

  TempDir dir_{"baresip"};
  std::uint16_t sipPort_ = 0, consPort_ = 0;
  std::string user_;
  std::string log_;
  std::unique_ptr<Process> process_;
};

// linphonec registered at `kam` as `user`, running under its own tmux server; auto-answers calls.
class Linphonec {
 public:
  Linphonec(const Kamailio& kam, const std::string& user);
  ~Linphonec();  // kills the tmux server and with it linphonec
  // Types a command line into linphonec (e.g. "chat sip:1001@127.0.0.1:5070 hello").
  void Command(const std::string& line);
  std::string Screen() const;  // the whole scroll-back as text
  bool WaitForScreen(const std::string& text, int timeoutMs) const;
  std::uint16_t sipPort() const { return sipPort_; }

 private:
  std::string Tmux() const;
  TempDir dir_{"linphonec"};
  std::string socket_;
  std::uint16_t sipPort_ = 0;
};

// sipp as a UAS on 127.0.0.1:port(): the built-in "uas" scenario with RTP echo (answers every
// INVITE with 200, echoes RTP, answers BYE), or a scenario given as XML text. Ready when the
// constructor returns.
class Sipp {
 public:
  explicit Sipp(const std::string& scenarioXml = {});
  std::uint16_t port() const { return port_; }
  std::string Uri(const std::string& user) const;  // "sip:user@127.0.0.1:port"
  std::string Output() const;

 private:
  TempDir dir_{"sipp"};
  std::uint16_t port_ = 0;
  std::unique_ptr<Process> process_;
};

// A callee that sipp plays: registered at `kam` as `user` (a short sipp run with digest auth whose
// Contact names the callee's port), then a sipp UAS that answers every INVITE with the scenario
// given as XML text (e.g. "486 Busy Here"). Ready when the constructor returns.
class SippCallee {
 public:
  SippCallee(const Kamailio& kam, const std::string& user, const std::string& answerXml);
  std::string Output() const { return uas_.Output(); }
  // A UAS scenario that answers an INVITE with `code` and `reason` and takes the ACK.
  static std::string RejectingScenario(int code, const std::string& reason);

 private:
  Sipp uas_;
};

struct Wav {
  unsigned sampleRate = 0;
  unsigned channels = 0;
  std::vector<std::int16_t> samples;  // interleaved 16-bit PCM
};
// Reads a 16-bit PCM WAV file; throws std::runtime_error for anything else.
Wav ReadWav(const std::string& path);
double Rms(const std::vector<std::int16_t>& samples);
// The share (0..1) of the signal's power that lies at `hz` (a Goertzel filter over the samples).
double ToneShare(const std::vector<std::int16_t>& samples, unsigned sampleRate, double hz);
// Speech made by espeak-ng, converted by sox to 8 kHz mono 16-bit and repeated five times (baresip
// hangs up when its file ends); returns the file's path.
std::string MakeSpeechWav(const std::string& dir, const std::string& text);
// A sine tone, 8 kHz mono 16-bit, made by sox.
std::string MakeToneWav(const std::string& dir, unsigned hz, double seconds);

}  // namespace siptest
