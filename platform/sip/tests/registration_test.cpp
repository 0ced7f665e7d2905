// Registration against a real kamailio with digest authentication, and the transports.
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include "sip_fixture.h"

using namespace siptest;

namespace {
size_t CountWithExpiresZero(const std::vector<std::string>& requests) {
  size_t n = 0;
  for (const auto& r : requests)
    if (r.find("expires=0") != std::string::npos || r.find("Expires: 0") != std::string::npos) ++n;
  return n;
}
}  // namespace

TEST(Registration, ChallengedThenRegisteredAndUnregisteredOnShutdown) {
  Kamailio kam;
  Library lib;
  Events ev;
  {
    TestAccount acc(ev);
    acc.create(Library::AccountFor(kam, "1001", "secret"));
    ASSERT_TRUE(ev.WaitUntil([&] { return !acc.regs.empty(); }));
    EXPECT_EQ(acc.regs.back().code, 200);
    EXPECT_TRUE(acc.regs.back().active);
    EXPECT_TRUE(acc.getInfo().regIsActive);
    // The first REGISTER was challenged, the second carried credentials.
    auto sent = lib.log.Sent("REGISTER ");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].find("Authorization:"), std::string::npos);
    EXPECT_NE(sent[1].find("Authorization:"), std::string::npos);
    EXPECT_EQ(lib.log.Received("SIP/2.0 401").size(), 1u);
  }
  // Deleting the account un-registers: a REGISTER with expiry 0 is answered by kamailio.
  ASSERT_TRUE(WaitFor(
      [&] {
        return CountWithExpiresZero(lib.log.Sent("REGISTER ")) >= 1 &&
               lib.log.Received("SIP/2.0 200").size() >= 2;
      },
      5000));
}

TEST(Registration, WrongPasswordReportsFailureWithoutRetryStorm) {
  Kamailio kam;
  Library lib;
  Events ev;
  TestAccount acc(ev);
  acc.create(Library::AccountFor(kam, "1001", "wrong"));
  ASSERT_TRUE(ev.WaitUntil([&] { return !acc.regs.empty(); }));
  EXPECT_EQ(acc.regs.back().code, 401);
  EXPECT_FALSE(acc.regs.back().active);
  EXPECT_FALSE(acc.getInfo().regIsActive);
  // Refused credentials are not sent again and again: one plain and one authenticated try.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(lib.log.SentRequests("REGISTER ").size(), 2u);
  EXPECT_EQ(acc.regs.size(), 1u);
}

// The caller moves to the next port when the wanted one is taken (the dialer tries six more).
TEST(Transport, CreationFailsOnTakenPortAndTheNextPortWorks) {
  LogCollector log;
  pj::Endpoint ep;
  ep.libCreate();
  ep.libInit(pj::EpConfig());
  ep.libStart();
  // Hold a port with a plain socket, as another program would.
  // The port after it is free too, so the first fallback normally succeeds.
  std::uint16_t taken = FreePortRange(2);
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(taken);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

  pj::TransportConfig tc;
  tc.boundAddress = "127.0.0.1";
  tc.port = taken;
  int id = -1;
  int attempts = 0;
  for (; attempts < 7 && id < 0; ++attempts) {
    try {
      id = ep.transportCreate(PJSIP_TRANSPORT_UDP, tc);
    } catch (const pj::Error& e) {
      EXPECT_NE(e.status, PJ_SUCCESS);
      EXPECT_FALSE(e.info().empty());
      ++tc.port;
    }
  }
  close(fd);
  EXPECT_EQ(id, 0);
  // Tests running beside this one may take a following port first; the caller's loop moves on.
  EXPECT_GE(attempts, 2);
  EXPECT_EQ(ep.transportGetInfo(0).localName, "127.0.0.1:" + std::to_string(taken + attempts - 1));
  // TCP and TLS transports on free ports take the following ids.
  tc.port = FreePort();
  EXPECT_EQ(ep.transportCreate(PJSIP_TRANSPORT_TCP, tc), 1);
  tc.port = FreePort();
  try {
    EXPECT_EQ(ep.transportCreate(PJSIP_TRANSPORT_TLS, tc), 2);
  } catch (const pj::Error& e) {
    ADD_FAILURE() << e.info();
  }
  ep.libDestroy();
}
