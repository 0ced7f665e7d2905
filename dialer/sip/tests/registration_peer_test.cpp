// Account registration at a real kamailio, and a SIP trunk that answers REGISTER with 408.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "sip_client_fixture.h"

using namespace dialer::audio;

using namespace foundation;

using namespace dialer::sip;

namespace {

// A registrar on loopback that answers every request with "408 Request Timeout".
class TimeoutRegistrar {
 public:
  // The thread starts last because Serve uses the socket at once. The receive timeout of 0 s and
  // 100000 µs, that is 100 ms, makes a blocked recvfrom return regularly so that Serve can look at
  // stop_.
  TimeoutRegistrar() {
    fd_ = siptest::BoundLoopbackUdpSocket(port_);
    timeval tv{0, 100000};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: the flag ends the loop after at most about one receive timeout, and the
  // socket is closed only when the thread no longer uses it.
  ~TimeoutRegistrar() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  // Keeps no state between requests: a reply is built from the headers of the request it answers
  // and goes back to the address the request came from.
  void Serve() {
    char buf[4096];
    while (!stop_) {
      sockaddr_in from{};
      // Set afresh in each round, because recvfrom overwrites it with the length of the sender's
      // address, which sendto then needs.
      socklen_t len = sizeof from;
      ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      // A timeout gives -1 and leads back to the check of stop_; an empty datagram is ignored the
      // same way.
      if (n <= 0) continue;
      std::string request(buf, static_cast<size_t>(n));
      if (request.rfind("SIP/2.0", 0) == 0) continue;  // a response
      std::string reply = "SIP/2.0 408 Request Timeout\r\n";
      // A SIP client matches a reply to its request by these headers, so they are echoed
      // unchanged. A header that isn't found is left out, and of a repeated one the first is
      // copied.
      for (const char* name : {"Via:", "From:", "To:", "Call-ID:", "CSeq:"}) {
        // The leading line break ties the name to the start of a line, so "To:" inside another
        // header's value doesn't match.
        size_t at = request.find(std::string("\r\n") + name);
        if (at == std::string::npos) continue;
        size_t end = request.find("\r\n", at + 2);
        // Copies the header without its line breaks, then adds one. With the break before "To: x"
        // at 10, the text starts at 12 and the next break is at 17, so the length is 17 - 10 - 2 =
        // 5.
        reply += request.substr(at + 2, end - at - 2) + "\r\n";
      }
      reply += "Content-Length: 0\r\n\r\n";
      sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
  }

  std::uint16_t port_ = 0;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  // Declared last, so the members that Serve reads are initialised before a thread can exist.
  std::thread thread_;
};

}  // namespace

TEST_F(SipClientTest, RegistersAtKamailioAndReportsTheStatusText) {
  siptest::Kamailio kam;
  UseKamailio(kam, "1001");
  GetSettings()->sipdisplay = "Dialer One";
  const auto report = RegisterAndWait();
  EXPECT_TRUE(report.registered);
  EXPECT_EQ(report.text, "OK");
  EXPECT_EQ(report.code, 200);
  ASSERT_NE(client_->Account(), nullptr);
  // With a display name the account's URI takes the quoted name and angle brackets; without one it
  // is the bare URI, as the proxy test below shows.
  EXPECT_EQ(client_->Account()->getInfo().uri, "\"Dialer One\" <sip:1001@" + kam.HostPort() + ">");
  EXPECT_TRUE(client_->IsStarted());
  EXPECT_NE(kam.Log().find("REQ REGISTER"), std::string::npos);
}

// A domain named in the hosts file (as a PBX on the office network may be) registers as its
// address does: "localhost" is a name the machine's name servers need not know.
TEST_F(SipClientTest, ADomainTheHostsFileNamesRegisters) {
  siptest::Kamailio kam;
  UseKamailio(kam, "1001");
  // Same registrar and port as before, with only the host given by name. The log check below shows
  // that the request still carries the name and not the address it resolved to.
  GetSettings()->sipdomain = "localhost:" + std::to_string(kam.port());
  const auto report = RegisterAndWait();
  EXPECT_TRUE(report.registered) << report.text;
  EXPECT_EQ(report.text, "OK");
  EXPECT_EQ(report.code, 200);
  EXPECT_NE(kam.Log().find("REQ REGISTER sip:localhost:"), std::string::npos) << kam.Log();
}

TEST_F(SipClientTest, WrongPasswordIsReportedAsNotRegistered) {
  siptest::Kamailio kam;
  UseKamailio(kam, "1001");
  GetSettings()->sippsd = "wrong";
  const auto report = RegisterAndWait();
  EXPECT_FALSE(report.registered);
  // RegisterAndWait returns the first report, so the refusal must be the first thing reported,
  // with no success before it.
  EXPECT_EQ(report.code, 401);
}

// New account settings the stack refuses before anything is sent, given while the account is
// registered: the failure is reported as the registration's state (not registered, with the
// reason), besides the error, and the earlier account no longer counts.
TEST_F(SipClientTest, AnAccountRefusedAtOnceIsReportedAsNotRegistered) {
  const struct {
    const char* name;
    std::function<void(DialerSettings&)> change;
    const char* reason;
  } cases[] = {
      {"domain with an empty label", [](DialerSettings& s) { s.sipdomain = "sip..tarvix.test"; },
       "cannot register"},
      {"password too long", [](DialerSettings& s) { s.sippsd = std::string(300, 'p'); },
       "password is too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    siptest::Kamailio kam;
    UseKamailio(kam, "1001");
    // The cases share one fixture. RegisterAndWait returns the oldest report, so one left from the
    // previous case would be taken for this one's, and an old error would spoil the count below.
    reports_.Update([&] {
      reports_.registrations.clear();
      reports_.errors.clear();
    });
    ASSERT_TRUE(RegisterAndWait().registered);

    // Drops the successful report, so that the wait below can end only on a report made after this
    // point.
    reports_.Update([&] { reports_.registrations.clear(); });
    c.change(*GetSettings());
    RegisterAccount(ErrorSink());
    const bool reported = reports_.WaitUntil([&] { return !reports_.registrations.empty(); }, 5000);
    EXPECT_TRUE(reported) << "no registration report; errors: " << reports_.errors.size();
    // Without a report the vector is empty, and back() on it would be undefined.
    if (!reported) continue;
    const RegistrationReport report = reports_.Read([&] { return reports_.registrations.back(); });
    EXPECT_FALSE(report.registered);
    EXPECT_NE(report.text.find(c.reason), std::string::npos) << report.text;
    const auto errors = reports_.Read([&] { return reports_.errors; });
    // Errors were last cleared before the good registration, so a count of one covers both: none
    // from registering, one from the refused settings.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].first.find(c.reason), std::string::npos) << errors[0].first;
    // Either outcome is accepted: no account at all, or one whose registration is inactive. The
    // null test comes first because getInfo needs an account.
    EXPECT_TRUE(client_->Account() == nullptr || !client_->Account()->getInfo().regIsActive);
  }
}

TEST_F(SipClientTest, TrunkAnswering408CountsAsRegisteredOnlyWithSipTrunkOn) {
  TimeoutRegistrar trunk;
  // A reference to the shared settings, so the changes below are what the next RegisterAccount
  // sees.
  DialerSettings& s = *GetSettings();
  s.sipuser = "trunk";
  s.sipdomain = trunk.HostPort();
  s.sipauthoruser = "trunk";
  s.sippsd = "secret";

  s.siptrunk = false;
  auto report = RegisterAndWait();
  EXPECT_FALSE(report.registered);
  EXPECT_EQ(report.code, 408);

  // Needed because RegisterAndWait returns the first report in the list, which would still be the
  // 408 of the first round.
  reports_.Update([&] { reports_.registrations.clear(); });
  s.siptrunk = true;
  report = RegisterAndWait();
  // The trunk still answers 408; with siptrunk on, the client reports this as registered, with the
  // text "Idle" and code 200 in place of the real answer.
  EXPECT_TRUE(report.registered);
  EXPECT_EQ(report.text, "Idle");
  EXPECT_EQ(report.code, 200);
}

TEST_F(SipClientTest, NoDomainMeansNoAccountAndTooLongCredentialsAreRefused) {
  DialerSettings& s = *GetSettings();
  s.sipdomain = "";
  // An empty domain is no error: the client starts without an account. The count of one at the end
  // of the test proves that this step reported nothing.
  RegisterAccount(ErrorSink());
  EXPECT_TRUE(client_->IsStarted());
  EXPECT_EQ(client_->Account(), nullptr);

  s.sipdomain = "pbx.example.com";
  s.sipuser = "1001";
  s.sipauthoruser = "1001";
  s.sippsd = std::string(300, 'p');
  RegisterAccount(ErrorSink());
  // Checked without waiting, since the password is refused before RegisterAccount returns.
  EXPECT_EQ(client_->Account(), nullptr);
  const auto errors = reports_.Read([&] { return reports_.errors; });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].first.find("password is too long"), std::string::npos) << errors[0].first;
}

TEST_F(SipClientTest, ProxyCarriesTheRegistrationWhenSetAndAlwaysOnReRegister) {
  siptest::Kamailio kam;
  DialerSettings& s = *GetSettings();
  UseKamailio(kam, "1001");
  s.sipdomain = "tarvix.test";  // reachable only through the proxy
  s.sipproxy = kam.HostPort();

  // With 1 the registration goes through sipproxy. Success proves it, as the domain itself leads
  // nowhere.
  s.sippxtype = 1;
  auto report = RegisterAndWait();
  EXPECT_TRUE(report.registered) << report.code << " " << report.text;

  reports_.Update([&] { reports_.registrations.clear(); });
  s.sippxtype = 0;
  // RegisterAndWait can't be used here, as it calls RegisterAccount. With sippxtype back at 0,
  // success shows that registering again uses the proxy regardless of that setting.
  ReRegisterAccount(ErrorSink());
  ASSERT_TRUE(reports_.WaitUntil([&] { return !reports_.registrations.empty(); }));
  report = reports_.Read([&] { return reports_.registrations.front(); });
  EXPECT_TRUE(report.registered) << report.code << " " << report.text;
  EXPECT_EQ(client_->Account()->getInfo().uri, "sip:1001@tarvix.test");
}
