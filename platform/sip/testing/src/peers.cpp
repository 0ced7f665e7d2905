/*
 * Runs real SIP programs as test peers on the loopback address. A fixture picks free ports, fills
 * in a configuration or scenario, starts the program and polls for a sign that it is ready,
 * throwing with some of the program's output when none comes. Kamailio has to be up before a
 * Baresip, Linphonec or SippCallee is made, since these register with it. Kamailio and Baresip
 * retry when another program took their port, while Sipp and Linphonec try once. Tests later watch
 * the peers through the log files or the tmux screen they write to.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "siptest/peers.h"

namespace siptest {

namespace {

// Sends OPTIONS to 127.0.0.1:port and reports whether a 200 came back within 300 ms.
bool AnswersOptions(std::uint16_t port) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  // 300000 microseconds: without an answer recv fails after 0.3 s, and the caller's polling sends
  // a fresh probe.
  timeval tv{0, 300000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding to port 0 lets the system choose a port, which getsockname then reads back for the Via
  // and From headers.
  bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  socklen_t len = sizeof local;
  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
  std::string host = "127.0.0.1:" + std::to_string(port);
  std::string me = "127.0.0.1:" + std::to_string(ntohs(local.sin_port));
  // The request URI has no user part, because the kamailio configuration below answers only such
  // an OPTIONS with 200, and does so without asking for credentials.
  std::string req = "OPTIONS sip:" + host + " SIP/2.0\r\n" + "Via: SIP/2.0/UDP " + me +
                    ";branch=z9hG4bK" + std::to_string(getpid()) + std::to_string(rand()) +
                    ";rport\r\n" + "From: <sip:probe@" + me + ">;tag=probe\r\nTo: <sip:" + host +
                    ">\r\n" + "Call-ID: probe-" + std::to_string(rand()) +
                    "\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\n" + "Content-Length: 0\r\n\r\n";
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(fd, req.data(), req.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  char buf[2048];
  ssize_t n = recv(fd, buf, sizeof buf - 1, 0);
  close(fd);
  // The length is tested first, as a failed recv gives -1, which must not become a string length.
  // rfind with position 0 only matches at the start.
  return n > 0 && std::string(buf, n).rfind("SIP/2.0 200", 0) == 0;
}

// Replaces every occurrence, searching from the start again each time. `value` must therefore not
// contain `key`, or the loop would not end.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
  for (size_t pos; (pos = text.find(key)) != std::string::npos;)
    text.replace(pos, key.size(), value);
  return text;
}

// The folder of kamailio's modules: /usr/lib/<multiarch>/kamailio/modules/ on Debian, whatever the
// machine's architecture; /usr/lib/kamailio/modules/ on systems without multiarch folders.
std::string KamailioModuleFolder() {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // With an error code, a folder that cannot be opened gives an empty range instead of an
  // exception, and the fixed path at the end is used.
  for (const auto& entry : fs::directory_iterator("/usr/lib", ignored)) {
    const fs::path modules = entry.path() / "kamailio" / "modules";
    if (fs::exists(modules / "tm.so", ignored)) return modules.string() + "/";
  }
  return "/usr/lib/kamailio/modules/";
}

// The order of the routing steps matters. The OPTIONS probe is answered before any authentication,
// and requests with a To tag are routed within their dialog, without a new challenge. A REGISTER
// is stored only once its digest is right, and a new request from a local user must authenticate
// before the location lookup; an unregistered callee gives 404. Registrations live in memory only
// (db_mode 0), so each start begins with none.
const char kKamailioConfig[] = R"(#!KAMAILIO
debug=2
log_stderror=yes
fork=yes
children=2
listen=udp:127.0.0.1:@PORT@
alias="127.0.0.1:@PORT@"
mpath="@MODULES@"
loadmodule "tm.so"
loadmodule "sl.so"
loadmodule "rr.so"
loadmodule "pv.so"
loadmodule "maxfwd.so"
loadmodule "textops.so"
loadmodule "siputils.so"
loadmodule "xlog.so"
loadmodule "sanity.so"
loadmodule "usrloc.so"
loadmodule "registrar.so"
loadmodule "auth.so"
modparam("usrloc", "db_mode", 0)
modparam("registrar", "gruu_enabled", 0)
modparam("rr", "enable_full_lr", 1)

request_route {
    if (!mf_process_maxfwd_header("10")) { sl_send_reply("483","Too Many Hops"); exit; }
    xlog("L_INFO", "REQ $rm $ru from $fu ($si:$sp) expires=$hdr(Expires) contact=$hdr(Contact)\n");
    if (is_method("OPTIONS") && uri==myself && $rU==$null) { sl_send_reply("200","OK"); exit; }
    if (has_totag()) {
        if (loose_route()) { t_relay(); exit; }
        if (is_method("ACK")) { if (t_check_trans()) { t_relay(); } exit; }
        if (is_method("BYE|INFO|REFER|NOTIFY|MESSAGE|INVITE|UPDATE") && uri!=myself) { t_relay(); exit; }
        sl_send_reply("404","Not here"); exit;
    }
    if (is_method("CANCEL")) { if (t_check_trans()) t_relay(); exit; }
    t_check_trans();
    if (is_method("REGISTER")) {
        if (!pv_www_authenticate("$td", "secret", "0")) { www_challenge("$td", "0"); exit; }
        if (!save("location")) sl_reply_error();
        exit;
    }
    if (from_uri==myself && !is_method("ACK")) {
        if (!pv_proxy_authenticate("$fd", "secret", "0")) { proxy_challenge("$fd", "0"); exit; }
        consume_credentials();
    }
    if (is_method("INVITE|SUBSCRIBE|REFER")) record_route();
    if (!lookup("location")) { sl_send_reply("404","Not Found"); exit; }
    t_relay();
}
)";

// Sound comes from the WAV file and goes to no device; sndfile writes the recordings below
// snd_path, where RecordedFiles looks for them. The cons module listens on the UDP port that
// SendKeys writes to. The text must end with a newline, because Start appends further module
// lines.
const char kBaresipConfig[] = R"(poll_method		epoll
sip_listen		127.0.0.1:@SIPPORT@
sip_trans_def		udp
audio_path		/usr/share/baresip
audio_player		none
audio_source		aufile,@WAV@
audio_alert		none
ausrc_srate		8000
auplay_srate		8000
ausrc_channels		1
rtp_ports		@RTPMIN@-@RTPMAX@
rtp_timeout		0
module_path		/usr/lib/baresip/modules
module			g711.so
module			aufile.so
module			sndfile.so
module_app		account.so
module_app		menu.so
module			cons.so
cons_listen		127.0.0.1:@CONSPORT@
snd_path		@WORK@
)";

const char kLinphoneConfig[] = R"([sip]
sip_port=@SIPPORT@
sip_tcp_port=0
sip_tls_port=0
default_proxy=0
guess_hostname=1
register_only_when_network_is_up=0
ipv6=0
auto_net_state_mon=0
contact=sip:linphone@unknown-host
auto_send_ringing=1
media_encryption=none
user_agent=Linphonec/5.1.65

[rtp]
audio_rtp_port=@RTPMIN@-@RTPMAX@
audio_jitt_comp=60

[sound]
echocancellation=0

[net]
mtu=1300
download_bw=0
upload_bw=0

[proxy_0]
reg_proxy=<sip:127.0.0.1:@KPORT@;transport=udp>
reg_identity=sip:@USER@@127.0.0.1:@KPORT@
reg_expires=600
reg_sendregister=1
publish=0
dial_escape_plus=0

[audio_codec_0]
mime=PCMU
rate=8000
enabled=1

[audio_codec_1]
mime=PCMA
rate=8000
enabled=1

[misc]
prefer_basic_chat_room=1

[video]
capture=0
display=0
show_local=0

[auth_info_0]
username=@USER@
realm=127.0.0.1
domain=127.0.0.1
passwd=secret
)";

}  // namespace

namespace {
// A port found free can be taken by a program of a test running beside this one before the peer
// binds it: a start that failed for that reason is tried again on other ports.
constexpr int kStartAttempts = 4;

// Matches the end of the system's message "Address already in use". Failures without these words
// are not retried, so a wrong configuration is reported at the first attempt.
bool LostAPortRace(const std::string& output) {
  return output.find("in use") != std::string::npos;
}
}  // namespace

Kamailio::Kamailio() {
  std::string cfg = dir_.path() + "/kamailio.cfg";
  log_ = dir_.path() + "/kamailio.log";
  for (int attempt = 1;; ++attempt) {
    port_ = FreePort();
    WriteFile(cfg, Replace(Replace(kKamailioConfig, "@PORT@", std::to_string(port_)), "@MODULES@",
                           KamailioModuleFolder()));
    // The log decides whether to retry, so text from an earlier attempt must not be left in it.
    std::filesystem::remove(log_);
    // -DD keeps the main process in the foreground, so that process_ follows the real program, and
    // -E sends its log to stderr and thus to log_. Working folder, runtime folder and pid file lie
    // in the fixture's own folder, which keeps parallel instances apart.
    process_ = std::make_unique<Process>(
        std::vector<std::string>{"kamailio", "-f", cfg, "-DD", "-E", "-m", "64", "-M", "8", "-w",
                                 dir_.path(), "-Y", dir_.path(), "-P",
                                 dir_.path() + "/kamailio.pid"},
        log_);
    // Waiting also ends when the program dies, which saves the rest of the 10 seconds. The second
    // Running() tells the two outcomes apart.
    if (WaitFor([this] { return AnswersOptions(port_) || !process_->Running(); }, 10000) &&
        process_->Running())
      return;
    process_.reset();
    const std::string output = ReadFile(log_);
    // Attempts 1 to 3 may be followed by another on a new port; the fourth failure is final.
    if (attempt == kStartAttempts || !LostAPortRace(output))
      throw std::runtime_error("kamailio did not start:\n" + output);
  }
}

std::string Kamailio::HostPort() const {
  return "127.0.0.1:" + std::to_string(port_);
}
std::string Kamailio::Uri(const std::string& user) const {
  return "sip:" + user + "@" + HostPort();
}
std::string Kamailio::Log() const {
  return ReadFile(log_);
}

// The signal has to reach the whole process group, because kamailio's forked children handle the
// requests.
void Kamailio::Freeze() {
  process_->Signal(SIGSTOP);
}

void Kamailio::Thaw() {
  process_->Signal(SIGCONT);
}

Sipp::Sipp(const std::string& scenarioXml) {
  std::vector<std::string> argv{"sipp"};
  if (scenarioXml.empty()) {
    argv.insert(argv.end(), {"-sn", "uas", "-rtp_echo"});
  } else {
    WriteFile(dir_.path() + "/scenario.xml", scenarioXml);
    argv.insert(argv.end(), {"-sf", dir_.path() + "/scenario.xml"});
  }
  port_ = FreePort();
  // The media port is the first of a range of four reserved ports, apart from the SIP port.
  argv.insert(argv.end(),
              {"-i", "127.0.0.1", "-p", std::to_string(port_), "-mi", "127.0.0.1", "-mp",
               std::to_string(FreePortRange(4)), "-nostdin", "-max_socket", "1024"});
  process_ = std::make_unique<Process>(argv, dir_.path() + "/sipp.log");
  // A port that is no longer free is taken as the sign that sipp is listening. Running() rules out
  // the case where sipp ended because another program holds that port.
  if (!WaitFor([&] { return !PortIsFree(port_) || !process_->Running(); }, 10000) ||
      !process_->Running())
    throw std::runtime_error("sipp did not start:\n" + Output());
}

std::string Sipp::Uri(const std::string& user) const {
  return "sip:" + user + "@127.0.0.1:" + std::to_string(port_);
}

std::string Sipp::Output() const {
  return ReadFile(dir_.path() + "/sipp.log");
}

namespace {

// Registers [service] with the contact port @CONTACTPORT@, answering kamailio's challenge.
const char kSippRegisterScenario[] = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="register">
  <send retrans="500">
    <![CDATA[
      REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
      From: <sip:[service]@[remote_ip]:[remote_port]>;tag=[pid]SIPpTag00[call_number]
      To: <sip:[service]@[remote_ip]:[remote_port]>
      Call-ID: [call_id]
      CSeq: 1 REGISTER
      Contact: <sip:[service]@127.0.0.1:@CONTACTPORT@>
      Max-Forwards: 70
      Expires: 600
      Content-Length: 0

    ]]>
  </send>
  <recv response="401" auth="true"/>
  <send retrans="500">
    <![CDATA[
      REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
      From: <sip:[service]@[remote_ip]:[remote_port]>;tag=[pid]SIPpTag00[call_number]
      To: <sip:[service]@[remote_ip]:[remote_port]>
      Call-ID: [call_id]
      CSeq: 2 REGISTER
      Contact: <sip:[service]@127.0.0.1:@CONTACTPORT@>
      [authentication]
      Max-Forwards: 70
      Expires: 600
      Content-Length: 0

    ]]>
  </send>
  <recv response="200"/>
</scenario>
)";

}  // namespace

// The [last_...] keywords copy the headers of the received INVITE, and the To header gets a tag of
// its own. With 486 and "Busy Here" the status line reads "SIP/2.0 486 Busy Here".
std::string SippCallee::RejectingScenario(int code, const std::string& reason) {
  return R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="reject">
  <recv request="INVITE"/>
  <send>
    <![CDATA[
      SIP/2.0 )" +
         std::to_string(code) + " " + reason + R"(
      [last_Via:]
      [last_From:]
      [last_To:];tag=[pid]SIPpTag01[call_number]
      [last_Call-ID:]
      [last_CSeq:]
      Content-Length: 0

    ]]>
  </send>
  <recv request="ACK"/>
</scenario>
)";
}

// The answering sipp starts first, in the initializer, because its port goes into the registered
// Contact. It can then already take calls when the registration is made.
SippCallee::SippCallee(const Kamailio& kam, const std::string& user, const std::string& answerXml)
    : uas_(answerXml) {
  TempDir dir{"sipp-register"};
  WriteFile(dir.path() + "/register.xml",
            Replace(kSippRegisterScenario, "@CONTACTPORT@", std::to_string(uas_.port())));
  // One call (-m 1) runs the scenario once, and exit status 0 means that it reached the final 200.
  // sipp's own limit of 10 s lies below the 15 s given to Run, so that sipp can still write its
  // error file. The registration asks for 600 s and is not renewed here.
  const int status = Run({"sipp",
                          kam.HostPort(),
                          "-sf",
                          dir.path() + "/register.xml",
                          "-m",
                          "1",
                          "-i",
                          "127.0.0.1",
                          "-p",
                          std::to_string(FreePort()),
                          "-s",
                          user,
                          "-au",
                          user,
                          "-ap",
                          "secret",
                          "-nostdin",
                          "-timeout",
                          "10s",
                          "-timeout_error",
                          "-trace_err",
                          "-error_file",
                          dir.path() + "/errors.log"},
                         15000);
  if (status != 0) {
    throw std::runtime_error("sipp did not register " + user + " (status " +
                             std::to_string(status) + "):\n" +
                             ReadFile(dir.path() + "/errors.log"));
  }
}

Baresip::Baresip(const Kamailio& kam, const std::string& user, const std::string& wavPath,
                 const BaresipOptions& options)
    : user_(user) {
  log_ = dir_.path() + "/baresip.log";
  for (int attempt = 1;; ++attempt) {
    std::filesystem::remove(log_);
    if (Start(kam, wavPath, options)) return;
    const std::string output = Output();
    // Stops the failed instance before the next attempt picks new ports and rewrites the
    // configuration.
    process_.reset();
    if (attempt == kStartAttempts || !LostAPortRace(output))
      throw std::runtime_error("baresip did not register:\n" + output);
  }
}

bool Baresip::Start(const Kamailio& kam, const std::string& wavPath,
                    const BaresipOptions& options) {
  // Its TLS transport listens on the port after the SIP port.
  do sipPort_ = FreePort();
  while (!PortIsFree(static_cast<std::uint16_t>(sipPort_ + 1)));
  // The console port is kept in a member because SendKeys needs it later.
  consPort_ = FreePort();
  std::uint16_t rtp = FreePortRange(20);
  std::string cfg = kBaresipConfig;
  cfg = Replace(cfg, "@SIPPORT@", std::to_string(sipPort_));
  cfg = Replace(cfg, "@CONSPORT@", std::to_string(consPort_));
  cfg = Replace(cfg, "@RTPMIN@", std::to_string(rtp));
  // The upper bound is inclusive: 20 ports from 20000 on end at 20019.
  cfg = Replace(cfg, "@RTPMAX@", std::to_string(rtp + 19));
  cfg = Replace(cfg, "@WAV@", wavPath);
  cfg = Replace(cfg, "@WORK@", dir_.path() + "/dump");
  for (const auto& m : options.modules) cfg += "module\t\t\t" + m + "\n";
  WriteFile(dir_.path() + "/config", cfg);
  // The recording folder named by snd_path is created before baresip starts.
  std::filesystem::create_directories(dir_.path() + "/dump");
  // accountParams is appended as it stands, so it has to bring its own leading semicolon.
  WriteFile(dir_.path() + "/accounts",
            "<sip:" + user_ + "@" + kam.HostPort() +
                ";transport=udp>;auth_pass=secret;answermode=auto;regint=600" +
                options.accountParams + "\n");
  process_ = std::make_unique<Process>(
      std::vector<std::string>{"baresip", "-f", dir_.path(), "-n", "127.0.0.1", "-v"}, log_);
  // A lost port race ends the wait early, so the result depends on a second look for "200 OK", the
  // answer to the registration.
  return WaitFor(
             [&] {
               return Output().find("200 OK") != std::string::npos || LostAPortRace(Output());
             },
             10000) &&
         Output().find("200 OK") != std::string::npos;
}

std::string Baresip::ContactUri() const {
  return "sip:" + user_ + "@127.0.0.1:" + std::to_string(sipPort_);
}

void Baresip::SendKeys(const std::string& keys) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(consPort_);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A single datagram carries all the keys; no reply is awaited, so effects have to be observed
  // through Output().
  sendto(fd, keys.data(), keys.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  close(fd);
}

std::string Baresip::Output() const {
  return ReadFile(log_);
}

// Searches the whole log from its beginning, so text written before the call counts as well.
bool Baresip::WaitForOutput(const std::string& text, int timeoutMs) const {
  return WaitFor([&] { return Output().find(text) != std::string::npos; }, timeoutMs);
}

std::vector<std::string> Baresip::RecordedFiles() const {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "/dump", ec)) {
    std::string name = e.path().filename().string();
    // The length check keeps substr within the name: "-dec.wav" has 8 characters. A missing folder
    // gives an empty list.
    if (name.rfind("dump", 0) == 0 && name.size() > 8 && name.substr(name.size() - 8) == "-dec.wav")
      files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// process_ and the log stay in place, so Output() and RecordedFiles() can still be used
// afterwards.
void Baresip::Kill() {
  process_->Kill();
}

Linphonec::Linphonec(const Kamailio& kam, const std::string& user) {
  sipPort_ = FreePort();
  std::uint16_t rtp = FreePortRange(20);
  std::string cfg = kLinphoneConfig;
  cfg = Replace(cfg, "@SIPPORT@", std::to_string(sipPort_));
  cfg = Replace(cfg, "@RTPMIN@", std::to_string(rtp));
  cfg = Replace(cfg, "@RTPMAX@", std::to_string(rtp + 19));
  cfg = Replace(cfg, "@KPORT@", std::to_string(kam.port()));
  cfg = Replace(cfg, "@USER@", user);
  WriteFile(dir_.path() + "/linphonerc", cfg);
  // HOME points to the fixture's folder, so linphonec's data stays out of the real user's home.
  std::filesystem::create_directories(dir_.path() + "/.local/share/linphone");
  socket_ = dir_.path() + "/tmux.sock";
  // tmux gives linphonec the terminal it insists on; its server has its own socket per fixture.
  int rc = Run({"tmux",
                "-S",
                socket_,
                "new-session",
                "-d",
                "-s",
                "lp",
                "-x",
                "220",
                "-y",
                "50",
                "env",
                "HOME=" + dir_.path(),
                "linphonec",
                "-c",
                dir_.path() + "/linphonerc",
                "-a",
                "-d",
                "2",
                "-l",
                dir_.path() + "/lp.log"});
  // A status of 0 only says that tmux created the session; whether linphonec works shows in its
  // log.
  if (rc != 0) throw std::runtime_error("cannot start tmux for linphonec");
  Run({"tmux", "-S", socket_, "set-option", "-t", "lp", "history-limit", "10000"});
  // linphonec does not announce the registration on its console; its log does.
  if (!WaitFor(
          [&] {
            return ReadFile(dir_.path() + "/lp.log").find("is registered") != std::string::npos;
          },
          15000)) {
    // The screen is fetched first, as it is lost with the server. The server is ended explicitly
    // because the destructor does not run when the constructor throws.
    std::string screen = Screen();
    Run({"tmux", "-S", socket_, "kill-server"});
    throw std::runtime_error("linphonec did not register:\n" + screen);
  }
  // Makes linphonec use sound files in place of a sound card, so calls need no audio device.
  Command("soundcard use files");
}

Linphonec::~Linphonec() {
  // The tmux server runs detached from the command that started it, so no Process object could
  // stop it. The limit of 5 s bounds how long destruction waits.
  Run({"tmux", "-S", socket_, "kill-server"}, 5000);
}

void Linphonec::Command(const std::string& line) {
  // -l types the text literally, so a word that is also a key name stays text. Enter goes in a
  // second command without -l, since there the key is meant.
  Run({"tmux", "-S", socket_, "send-keys", "-t", "lp", "-l", line});
  Run({"tmux", "-S", socket_, "send-keys", "-t", "lp", "Enter"});
}

std::string Linphonec::Screen() const {
  std::string out = dir_.path() + "/screen.txt";
  // Process is used directly because Run returns only a status, while the text printed by -p is
  // needed. -J joins wrapped lines, so a search also finds text that ran over the screen width,
  // and the second -S starts the capture 10000 lines back.
  Process p({"tmux", "-S", socket_, "capture-pane", "-p", "-J", "-S", "-10000", "-t", "lp"},
            out + ".tmp");
  p.Wait(5000);
  std::string text = ReadFile(out + ".tmp");
  std::filesystem::remove(out + ".tmp");
  return text;
}

bool Linphonec::WaitForScreen(const std::string& text, int timeoutMs) const {
  // Each poll runs tmux anew and searches the captured scroll-back, so older text also matches.
  return WaitFor([&] { return Screen().find(text) != std::string::npos; }, timeoutMs);
}

}  // namespace siptest
