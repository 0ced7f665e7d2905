// Host names in SIP addresses, resolved through the name servers the library is given (a name
// server on loopback that the test starts) and, for a name they do not know or when they do not
// answer, through the system's resolver (the hosts file names "localhost"): a registrar and a
// callee named by host name, a name neither knows, and a name server that never answers.
#include <unistd.h>

#include "sip_fixture.h"
#include "siptest/name_server.h"

using namespace siptest;

namespace {

constexpr const char* kKnownHost = "sip.tarvix.test";

// Configures the library to ask only `nameServer` ("address:port") for host names.
std::function<void(pj::EpConfig&)> AskingNameServer(const std::string& nameServer) {
  return [nameServer](pj::EpConfig& cfg) { cfg.uaConfig.nameserver = {nameServer}; };
}

// User 1001 (password "secret") registering at `registrarUri`, through `proxy` when one is
// given: the REGISTER goes where that name points.
pj::AccountConfig AccountAt(const std::string& registrarUri, const std::string& proxy = {}) {
  pj::AccountConfig cfg;
  cfg.idUri = "sip:1001@" + std::string(kKnownHost);
  cfg.regConfig.registrarUri = registrarUri;
  cfg.regConfig.timeoutSec = 300;
  if (!proxy.empty()) cfg.sipConfig.proxies.push_back(proxy);
  cfg.sipConfig.authCreds.push_back(pj::AuthCredInfo("digest", "*", "1001", 0, "secret"));
  return cfg;
}

// Creates the account; a refusal at once is a failure of the test, with the library's reason.
void Create(TestAccount& acc, const pj::AccountConfig& cfg) {
  try {
    acc.create(cfg);
  } catch (const pj::Error& e) {
    FAIL() << "refused at once: " << e.info();
  }
}

// A name server that takes queries and never answers them: a bound UDP socket nobody reads.
class SilentNameServer {
 public:
  SilentNameServer() : fd_(BoundLoopbackUdpSocket(port_)) {
    if (fd_ < 0) ADD_FAILURE() << "no socket for the silent name server";
  }
  ~SilentNameServer() { close(fd_); }
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  std::uint16_t port_ = 0;
  int fd_ = -1;
};

}  // namespace

// The registrar's name resolves by its address record (with the port given), or by the SRV
// record of the domain (without a port), as RFC 3263 has it.
TEST(NameResolution, AnAccountRegistersAtARegistrarNamedByHostName) {
  Kamailio kam;
  NameServer dns({kKnownHost}, {{"_sip._udp.srv.tarvix.test", kKnownHost, kam.port()}});
  const struct {
    const char* name;
    std::string registrar;
  } cases[] = {
      {"address record", "sip:" + std::string(kKnownHost) + ":" + std::to_string(kam.port())},
      {"SRV record", "sip:srv.tarvix.test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Library lib(AskingNameServer(dns.HostPort()));
    Events ev;
    TestAccount acc(ev);
    ASSERT_NO_FATAL_FAILURE(Create(acc, AccountAt(c.registrar)));
    ASSERT_TRUE(ev.WaitUntil([&] { return !acc.regs.empty(); })) << dns.Log();
    std::lock_guard<std::mutex> lock(ev.mutex());
    EXPECT_EQ(acc.regs.back().code, 200) << acc.regs.back().reason << "\n" << dns.Log();
    EXPECT_TRUE(acc.regs.back().active);
  }
}

TEST(NameResolution, ACallToACalleeNamedByHostNameIsAnswered) {
  NameServer dns({kKnownHost});
  Sipp callee;  // answers every INVITE
  Library lib(AskingNameServer(dns.HostPort()));
  Events ev;
  TestAccount acc(ev);
  pj::AccountConfig cfg;
  cfg.idUri = "sip:dialer@" + std::string(kKnownHost);
  acc.create(cfg);
  TestCall call(acc, ev);
  try {
    call.makeCall("sip:callee@" + std::string(kKnownHost) + ":" + std::to_string(callee.port()),
                  pj::CallOpParam(true));
  } catch (const pj::Error& e) {
    FAIL() << "refused at once: " << e.info();
  }
  ASSERT_TRUE(ev.WaitUntil([&] {
    return call.Has(PJSIP_INV_STATE_CONFIRMED) || call.Has(PJSIP_INV_STATE_DISCONNECTED);
  }));
  std::lock_guard<std::mutex> lock(ev.mutex());
  EXPECT_TRUE(call.Has(PJSIP_INV_STATE_CONFIRMED))
      << call.lastCode << " " << call.lastReason << "\n"
      << dns.Log();
}

// A name the name server does not know (NXDOMAIN) fails the registration through its callback,
// naming the host that was looked up: the registrar, or the outbound proxy the REGISTER goes
// through.
TEST(NameResolution, AnUnknownHostFailsTheRegistrationNamingTheHost) {
  NameServer dns({kKnownHost});
  const struct {
    const char* name;
    std::string registrar;
    std::string proxy;
    std::string host;
  } cases[] = {
      {"registrar", "sip:nosuch.tarvix.test", "", "nosuch.tarvix.test"},
      {"registrar with port", "sip:nosuch.tarvix.test:5060", "", "nosuch.tarvix.test"},
      {"outbound proxy", "sip:" + std::string(kKnownHost), "<sip:proxy.nosuch.test;transport=udp>",
       "proxy.nosuch.test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Library lib(AskingNameServer(dns.HostPort()));
    Events ev;
    TestAccount acc(ev);
    ASSERT_NO_FATAL_FAILURE(Create(acc, AccountAt(c.registrar, c.proxy)));
    ASSERT_TRUE(ev.WaitUntil([&] { return !acc.regs.empty(); })) << dns.Log();
    {
      std::lock_guard<std::mutex> lock(ev.mutex());
      EXPECT_FALSE(acc.regs.back().active);
      EXPECT_EQ(acc.regs.back().code, 503);
      EXPECT_EQ(acc.regs.back().reason, "Host not found: " + c.host) << dns.Log();
    }
    const pj::AccountInfo info = acc.getInfo();
    EXPECT_FALSE(info.regIsActive);
    EXPECT_EQ(info.regStatusText, "Host not found: " + c.host);
    EXPECT_TRUE(lib.log.Sent("REGISTER ").empty());
  }
}

// A lookup that ended, with the REGISTER sent or with no such host, is not failed again once the
// time a lookup may take has passed: a registered account stays registered.
TEST(NameResolution, AFinishedLookupIsNotFailedAgainLater) {
  Kamailio kam;
  NameServer dns({kKnownHost});
  Library lib(AskingNameServer(dns.HostPort()));
  Events ev;
  TestAccount known(ev);
  ASSERT_NO_FATAL_FAILURE(Create(
      known, AccountAt("sip:" + std::string(kKnownHost) + ":" + std::to_string(kam.port()))));
  TestAccount unknown(ev);
  ASSERT_NO_FATAL_FAILURE(Create(unknown, AccountAt("sip:nosuch.tarvix.test")));
  ASSERT_TRUE(ev.WaitUntil([&] { return !known.regs.empty() && !unknown.regs.empty(); }));
  // Past the lookup's deadline (10 s) and well before a refresh or libre's retry (30 s at least).
  EXPECT_FALSE(
      ev.WaitUntil([&] { return known.regs.size() > 1 || unknown.regs.size() > 1; }, 15000));
  std::lock_guard<std::mutex> lock(ev.mutex());
  EXPECT_EQ(known.regs.size(), 1u);
  EXPECT_TRUE(known.regs.back().active) << known.regs.back().reason;
  EXPECT_EQ(unknown.regs.size(), 1u);
  EXPECT_EQ(unknown.regs.back().reason, "Host not found: nosuch.tarvix.test");
}

// A name server that never answers holds up a registration to a host name only for a while: it
// then fails through its callback. An account whose registrar is an address asks no name server.
TEST(NameResolution, ANameServerThatNeverAnswersFailsTheRegistrationAfterAWhile) {
  Kamailio kam;
  SilentNameServer silent;
  Library lib(AskingNameServer(silent.HostPort()));
  Events ev;
  TestAccount byName(ev);
  ASSERT_NO_FATAL_FAILURE(Create(
      byName, AccountAt("sip:" + std::string(kKnownHost) + ":" + std::to_string(kam.port()))));
  TestAccount byAddress(ev);
  byAddress.create(Library::AccountFor(kam, "1002", "secret"));

  ASSERT_TRUE(ev.WaitUntil([&] { return !byAddress.regs.empty(); }));
  {
    std::lock_guard<std::mutex> lock(ev.mutex());
    EXPECT_EQ(byAddress.regs.back().code, 200) << byAddress.regs.back().reason;
  }
  // The library's own lookup deadline ends the wait; libre alone would take minutes.
  ASSERT_TRUE(ev.WaitUntil([&] { return !byName.regs.empty(); }, 60000));
  std::lock_guard<std::mutex> lock(ev.mutex());
  EXPECT_FALSE(byName.regs.back().active);
  EXPECT_EQ(byName.regs.back().code, 503);
  EXPECT_EQ(byName.regs.back().reason, "Name lookup timed out: " + std::string(kKnownHost));
}

// A name the name servers do not know, or a name asked of a name server that never answers or
// of none at all (nothing listens where it should be, as on a machine without one), is found by
// the system's resolver ("localhost" is in every hosts file): the REGISTER goes to its address
// and still names the registrar by its host name, and the account registers.
TEST(NameResolution, AnAccountRegistersAtARegistrarTheSystemKnowsByName) {
  Kamailio kam;
  NameServer dns({kKnownHost});
  SilentNameServer silent;
  const std::string nobody = "127.0.0.1:" + std::to_string(FreePort());
  const std::string named = "sip:localhost:" + std::to_string(kam.port());
  const struct {
    const char* name;
    std::string nameServer;
    std::string registrar;
    std::string proxy;
  } cases[] = {
      {"registrar", dns.HostPort(), named, ""},
      {"outbound proxy", dns.HostPort(), "sip:localhost", "<" + named + ";transport=udp>"},
      {"name server that never answers", silent.HostPort(), named, ""},
      {"no name server listening", nobody, named, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Library lib(AskingNameServer(c.nameServer));
    Events ev;
    TestAccount acc(ev);
    ASSERT_NO_FATAL_FAILURE(Create(acc, AccountAt(c.registrar, c.proxy)));
    ASSERT_TRUE(ev.WaitUntil([&] { return !acc.regs.empty(); }, 20000)) << dns.Log();
    {
      std::lock_guard<std::mutex> lock(ev.mutex());
      EXPECT_EQ(acc.regs.back().code, 200) << acc.regs.back().reason << "\n" << dns.Log();
      EXPECT_TRUE(acc.regs.back().active);
    }
    EXPECT_TRUE(acc.getInfo().regIsActive);
    const auto sent = lib.log.Sent("REGISTER ");
    EXPECT_TRUE(!sent.empty() && sent.front().rfind("REGISTER " + c.registrar + " SIP/2.0", 0) == 0)
        << (sent.empty() ? "no REGISTER was sent" : sent.front());
  }
}

// A call to a callee named by a host name that only the system's resolver knows, directly or
// through an outbound proxy so named, reaches baresip and is answered; the INVITE still names
// the callee by that host name.
TEST(NameResolution, ACallToACalleeTheSystemKnowsByNameIsAnswered) {
  TempDir media{"hostscall"};
  Kamailio kam;
  Baresip bob{kam, "1002", MakeSpeechWav(media.path(), "hello from the callee")};
  NameServer dns({kKnownHost});
  const struct {
    const char* name;
    std::string callee;
    std::string proxy;
  } cases[] = {
      {"callee", "sip:1002@localhost:" + std::to_string(bob.sipPort()), ""},
      {"outbound proxy", "sip:1002@localhost:" + std::to_string(kam.port()),
       "<sip:localhost:" + std::to_string(kam.port()) + ";transport=udp>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Library lib(AskingNameServer(dns.HostPort()));
    Events ev;
    TestAccount acc(ev);
    pj::AccountConfig cfg;
    cfg.idUri = "sip:dialer@" + std::string(kKnownHost);
    if (!c.proxy.empty()) cfg.sipConfig.proxies.push_back(c.proxy);
    acc.create(cfg);
    TestCall call(acc, ev);
    try {
      call.makeCall(c.callee, pj::CallOpParam(true));
    } catch (const pj::Error& e) {
      FAIL() << "refused at once: " << e.info();
    }
    ASSERT_TRUE(ev.WaitUntil(
        [&] {
          return call.Has(PJSIP_INV_STATE_CONFIRMED) || call.Has(PJSIP_INV_STATE_DISCONNECTED);
        },
        20000));
    {
      std::lock_guard<std::mutex> lock(ev.mutex());
      EXPECT_TRUE(call.Has(PJSIP_INV_STATE_CONFIRMED))
          << call.lastCode << " " << call.lastReason << "\n"
          << dns.Log();
    }
    const auto sent = lib.log.Sent("INVITE ");
    EXPECT_TRUE(!sent.empty() && sent.front().rfind("INVITE " + c.callee + " SIP/2.0", 0) == 0)
        << (sent.empty() ? "no INVITE was sent" : sent.front());
    if (call.Has(PJSIP_INV_STATE_CONFIRMED)) {
      call.hangup(pj::CallOpParam(true));
      ASSERT_TRUE(ev.WaitUntil([&] { return call.Has(PJSIP_INV_STATE_DISCONNECTED); }));
    }
  }
}

// A callee host that neither the name servers nor the system's resolver knows ends the call
// with the host's name; no INVITE goes out.
TEST(NameResolution, ACallToAHostNeitherKnowsFailsNamingTheHost) {
  NameServer dns({kKnownHost});
  Library lib(AskingNameServer(dns.HostPort()));
  Events ev;
  TestAccount acc(ev);
  pj::AccountConfig cfg;
  cfg.idUri = "sip:dialer@" + std::string(kKnownHost);
  acc.create(cfg);
  TestCall call(acc, ev);
  try {
    call.makeCall("sip:callee@nosuch.tarvix.test:5060", pj::CallOpParam(true));
  } catch (const pj::Error& e) {
    FAIL() << "refused at once: " << e.info();
  }
  ASSERT_TRUE(ev.WaitUntil([&] { return call.Has(PJSIP_INV_STATE_DISCONNECTED); }, 20000));
  std::lock_guard<std::mutex> lock(ev.mutex());
  EXPECT_EQ(call.lastCode, 503);
  EXPECT_EQ(call.lastReason, "Host not found: nosuch.tarvix.test") << dns.Log();
  EXPECT_TRUE(lib.log.Sent("INVITE ").empty());
}

// Name servers are addresses, each with its port or none (53); anything else stops the start.
TEST(NameResolution, NameServersAreAddressesWithAnOptionalPort) {
  const struct {
    const char* entry;
    bool accepted;
  } cases[] = {
      {"127.0.0.1", true},
      {"127.0.0.1:5353", true},
      {"[::1]:53", true},
      {"ns.example.com", false},
      {"127.0.0.1:port", false},
      {"127.0.0.1:70000", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    pj::Endpoint ep;
    ep.libCreate();
    pj::EpConfig cfg;
    cfg.uaConfig.nameserver = {c.entry};
    try {
      ep.libInit(cfg);
      EXPECT_TRUE(c.accepted) << "an entry that is no address was taken";
    } catch (const pj::Error& e) {
      EXPECT_FALSE(c.accepted) << e.info();
      EXPECT_NE(e.reason.find("name server"), std::string::npos) << e.info();
    }
    ep.libDestroy();
  }
}
