// The layer under faults, against real peers: many calls at once, a callee that vanishes
// mid-call, destinations that answer with ICMP "port unreachable", a registrar that has gone
// silent at shutdown, and RTP loss counted on a call's receive path.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <set>
#include <thread>

#include "sip_fixture.h"

using namespace siptest;
using Clock = std::chrono::steady_clock;

namespace {

long MsSince(Clock::time_point t) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// An account that sends straight to its targets (no registrar, no proxy).
pj::AccountConfig DirectAccount() {
  pj::AccountConfig cfg;
  cfg.idUri = "sip:dialer@127.0.0.1";
  return cfg;
}

std::string Header(const std::string& message, const std::string& name) {
  auto at = message.find("\r\n" + name + ": ");
  if (at == std::string::npos) return {};
  at += name.size() + 4;
  return message.substr(at, message.find("\r\n", at) - at);
}

bool Ended(const TestCall& call) {
  return call.Has(PJSIP_INV_STATE_DISCONNECTED);
}

}  // namespace

// A campaign with several lines places calls back to back; all of them are up at once.
TEST(ManyCalls, TenCallsAtOnceAreAllConfirmedWithTheDefaultConfiguration) {
  Sipp uas;
  Library lib;
  Events ev;
  TestAccount acc(ev);
  acc.create(DirectAccount());
  std::vector<std::unique_ptr<TestCall>> calls;
  for (int i = 0; i < 10; ++i) {
    calls.push_back(std::make_unique<TestCall>(acc, ev));
    ASSERT_NO_THROW(
        calls.back()->makeCall(uas.Uri("line" + std::to_string(i)), pj::CallOpParam(true)))
        << "call " << i;
  }
  ASSERT_TRUE(ev.WaitUntil(
      [&] {
        for (auto& c : calls)
          if (!c->Has(PJSIP_INV_STATE_CONFIRMED) && !Ended(*c)) return false;
        return true;
      },
      15000));
  for (auto& c : calls) {
    std::lock_guard<std::mutex> lock(ev.mutex());
    EXPECT_TRUE(c->Has(PJSIP_INV_STATE_CONFIRMED)) << c->lastCode << " " << c->lastReason;
    EXPECT_FALSE(Ended(*c));
  }
  for (auto& c : calls) EXPECT_TRUE(c->isActive());
  // Every INVITE asked for session timers, as optional.
  for (const auto& invite : lib.log.Sent("INVITE ")) {
    EXPECT_NE(invite.find("Supported: timer"), std::string::npos);
    EXPECT_NE(invite.find("Session-Expires: 1800"), std::string::npos);
  }
  lib.ep.hangupAllCalls();
  EXPECT_TRUE(ev.WaitUntil([&] {
    for (auto& c : calls)
      if (!Ended(*c)) return false;
    return true;
  }));
}

struct VanishingCallee : ::testing::Test {
  TempDir media{"sipvanish"};
  Kamailio kam;
  std::string speech = MakeSpeechWav(media.path(), "hello, this is the callee speaking");
  Baresip bob{kam, "1002", speech};
  // A short time-out, set the way the dialer would set any other.
  Library lib{[](pj::EpConfig& cfg) { cfg.medConfig.rtpTimeoutSec = 2; }};
  Events ev;
  TestAccount acc{ev};

  void SetUp() override {
    acc.create(Library::AccountFor(kam, "1001", "secret"));
    ASSERT_TRUE(ev.WaitUntil([&] { return !acc.regs.empty(); }));
    ASSERT_EQ(acc.regs.back().code, 200);
  }
};

TEST_F(VanishingCallee, HeldCallStaysUpThenAKilledCalleeEndsTheCallWithBye) {
  TestCall call(acc, ev);
  call.makeCall(kam.Uri("1002"), pj::CallOpParam(true));
  ASSERT_TRUE(ev.WaitUntil([&] { return call.Has(PJSIP_INV_STATE_CONFIRMED) || Ended(call); }));
  ASSERT_TRUE(call.Has(PJSIP_INV_STATE_CONFIRMED)) << call.lastCode << " " << call.lastReason;
  ASSERT_TRUE(WaitFor([&] { return call.getStreamStat(0).rtcp.rxStat.pkt > 50; }, 5000));

  // While we hold the call nothing is expected from the callee: it is not ended for silence.
  size_t before = call.mediaStates.size();
  call.setHold(pj::CallOpParam(true));
  ASSERT_TRUE(ev.WaitUntil([&] { return call.mediaStates.size() > before; }, 5000));
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_FALSE(Ended(call));
  pj::CallOpParam resume(true);
  resume.opt.flag = PJSUA_CALL_UNHOLD;
  before = call.mediaStates.size();
  call.reinvite(resume);
  ASSERT_TRUE(ev.WaitUntil([&] { return call.mediaStates.size() > before; }, 5000));
  ASSERT_EQ(call.getInfo().media.at(0).status, PJSUA_CALL_MEDIA_ACTIVE);

  const auto killed = Clock::now();
  bob.Kill();  // no BYE, no more RTP
  ASSERT_TRUE(ev.WaitUntil([&] { return Ended(call); }, 10000)) << "the call outlived its callee";
  EXPECT_LT(MsSince(killed), 5000);
  std::lock_guard<std::mutex> lock(ev.mutex());
  EXPECT_EQ(call.states.back(), PJSIP_INV_STATE_DISCONNECTED);
  EXPECT_EQ(call.lastCode, 408);
  EXPECT_EQ(call.lastReason, "RTP timeout");
  EXPECT_TRUE(WaitFor([&] { return !lib.log.Sent("BYE ").empty(); }, 2000));
}

// A destination whose port is closed answers with ICMP "port unreachable": the request fails at
// once with 503 instead of after the transaction's 32 s.
TEST(Unreachable, RegisterToAClosedPortFailsAtOnceAndIsNotRetriedInALoop) {
  Library lib;
  Events ev;
  TestAccount acc(ev);
  pj::AccountConfig cfg = DirectAccount();
  cfg.regConfig.registrarUri = "sip:127.0.0.1:" + std::to_string(FreePort());
  const auto start = Clock::now();
  acc.create(cfg);
  ASSERT_TRUE(ev.WaitUntil([&] { return !acc.regs.empty(); }, 5000));
  EXPECT_LT(MsSince(start), 1000);
  {
    std::lock_guard<std::mutex> lock(ev.mutex());
    EXPECT_EQ(acc.regs.front().code, 503);
    EXPECT_FALSE(acc.regs.front().active);
  }
  auto info = acc.getInfo();
  EXPECT_EQ(info.regStatus, 503);
  EXPECT_EQ(info.regLastErr, ECONNREFUSED);
  // The failed attempt is not followed by new ones in a loop (the stack may still retransmit the
  // abandoned one on its usual schedule).
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::set<std::string> attempts;
  for (const auto& r : lib.log.Sent("REGISTER ")) attempts.insert(Header(r, "Call-ID"));
  EXPECT_EQ(attempts.size(), 1u);
  std::lock_guard<std::mutex> lock(ev.mutex());
  EXPECT_EQ(acc.regs.size(), 1u);
}

TEST(Unreachable, InviteToAClosedPortEndsAtOnceWith503) {
  Library lib;
  Events ev;
  TestAccount acc(ev);
  acc.create(DirectAccount());
  TestCall call(acc, ev);
  const auto start = Clock::now();
  call.makeCall("sip:nobody@127.0.0.1:" + std::to_string(FreePort()), pj::CallOpParam(true));
  ASSERT_TRUE(ev.WaitUntil([&] { return Ended(call); }, 5000));
  EXPECT_LT(MsSince(start), 1000);
  std::lock_guard<std::mutex> lock(ev.mutex());
  EXPECT_EQ(call.lastCode, 503);
  EXPECT_FALSE(call.Has(PJSIP_INV_STATE_CONFIRMED));
}

// The registrar stops answering (frozen: its port still takes packets, no ICMP comes back).
// Un-registering gets a short deadline, so the program ends promptly.
TEST(Shutdown, WithASilentRegistrarReturnsPromptly) {
  Kamailio kam;
  auto lib = std::make_unique<Library>();
  Events ev;
  auto acc = std::make_unique<TestAccount>(ev);
  acc->create(Library::AccountFor(kam, "1001", "secret"));
  ASSERT_TRUE(ev.WaitUntil([&] { return !acc->regs.empty(); }));
  ASSERT_EQ(acc->regs.back().code, 200);
  kam.Freeze();
  const auto start = Clock::now();
  acc.reset();  // sends the un-REGISTER that gets no answer
  lib->ep.libDestroy();
  const long took = MsSince(start);
  kam.Thaw();
  EXPECT_LT(took, 1500);
  EXPECT_GE(lib->log.Sent("REGISTER ").size(), 3u) << "no un-REGISTER was sent";
}

namespace {

// sipp's 200 OK to the request it got last, with an SDP answer: `to` is its To header,
// `headers` stand before the body's own, `media` is the SDP from its m= line on.
std::string OkWithSdp(const std::string& to, const std::string& headers, const std::string& media) {
  return R"(<send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
)" + to + R"(
[last_Call-ID:]
[last_CSeq:]
Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>
)" + headers +
         R"(Content-Type: application/sdp
Content-Length: [len]

v=0
o=- 1 1 IN IP4 127.0.0.1
s=-
c=IN IP4 127.0.0.1
t=0 0
)" + media +
         R"(]]></send>
)";
}

// The end of a scenario: sipp waits for the BYE and answers it.
const char* const kByeAnswered = R"(<recv request="BYE"/>
  <send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]></send>
</scenario>
)";

// sipp answers every INVITE with an SDP that points the media at `rtpPort` (the test's own
// sender) with the given direction, then waits for BYE.
std::string AnswerWithMediaAt(std::uint16_t rtpPort, const std::string& direction = "sendrecv") {
  return R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="answer with a given media address">
  <recv request="INVITE" crlf="true"/>
  )" +
         OkWithSdp("[last_To:];tag=[pid]SIPpTag01[call_number]", "",
                   "m=audio " + std::to_string(rtpPort) +
                       " RTP/AVP 0\na=rtpmap:0 PCMU/8000\na=" + direction + "\n") +
         R"(  <recv request="ACK"/>
  )" + kByeAnswered;
}

// sipp answers with a session timer of 30 s and the given refresher. As refresher we re-INVITE
// after 15 s (sipp answers it); when sipp is the refresher it never refreshes, so we end the
// session before the 30 s are up.
std::string AnswerWithSessionTimer(const std::string& refresher) {
  // The refresh's To already carries the tag the first answer gave.
  auto ok = [&](const std::string& to) {
    return OkWithSdp(
        to, "Supported: timer\nRequire: timer\nSession-Expires: 30;refresher=" + refresher + "\n",
        "m=audio [media_port] RTP/AVP 0\na=rtpmap:0 PCMU/8000\n");
  };
  const std::string refresh = refresher == "uac" ? R"(<recv request="INVITE"/>
)" + ok("[last_To:]") + R"(<recv request="ACK"/>
)"
                                                 : "";
  return R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="session timer">
  <recv request="INVITE"/>
  )" + ok("[last_To:];tag=[pid]SIPpTag01[call_number]") +
         R"(<recv request="ACK"/>
)" + refresh +
         kByeAnswered;
}

// The port of the first m=audio line of an SDP body.
int AudioPort(const std::string& message) {
  auto m = message.find("m=audio ");
  return m == std::string::npos ? -1 : std::atoi(message.c_str() + m + 8);
}

}  // namespace

// Loss is counted from sequence numbers on the receive path: a sender that drops every fifth
// packet shows 20 % lost in the call's stream statistics.
TEST(RtpLoss, EveryFifthPacketDroppedIsCountedAsLost) {
  const std::uint16_t rtpPort = FreePortRange(2);
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in me{};
  me.sin_family = AF_INET;
  me.sin_port = htons(rtpPort);
  me.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&me), sizeof me), 0);
  Sipp uas(AnswerWithMediaAt(rtpPort));
  Library lib;
  Events ev;
  TestAccount acc(ev);
  acc.create(DirectAccount());
  TestCall call(acc, ev);
  call.makeCall(uas.Uri("loss"), pj::CallOpParam(true));
  ASSERT_TRUE(ev.WaitUntil([&] { return call.Has(PJSIP_INV_STATE_CONFIRMED) || Ended(call); }));
  ASSERT_TRUE(call.Has(PJSIP_INV_STATE_CONFIRMED)) << call.lastCode << " " << uas.Output();
  auto invites = lib.log.Sent("INVITE ");
  ASSERT_FALSE(invites.empty());
  const int ourRtp = AudioPort(invites.front());
  ASSERT_GT(ourRtp, 0);

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(ourRtp));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  constexpr int kPackets = 150;  // 3 s of 20 ms PCMU; sequence numbers wrap on the way
  const std::uint16_t firstSeq = 65500;
  auto next = Clock::now();
  for (int i = 0; i < kPackets; ++i) {
    if (i % 5 != 4) {
      std::uint8_t pkt[12 + 160];
      std::memset(pkt, 0xff, sizeof pkt);  // u-law silence
      const std::uint16_t seq = static_cast<std::uint16_t>(firstSeq + i);
      const std::uint32_t ts = 160u * static_cast<std::uint32_t>(i);
      const std::uint32_t ssrc = 0x5eed;
      pkt[0] = 0x80;
      pkt[1] = 0;  // PCMU
      pkt[2] = static_cast<std::uint8_t>(seq >> 8);
      pkt[3] = static_cast<std::uint8_t>(seq);
      for (int b = 0; b < 4; ++b) {
        pkt[4 + b] = static_cast<std::uint8_t>(ts >> (24 - 8 * b));
        pkt[8 + b] = static_cast<std::uint8_t>(ssrc >> (24 - 8 * b));
      }
      sendto(fd, pkt, sizeof pkt, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    next += std::chrono::milliseconds(20);
    std::this_thread::sleep_until(next);
  }
  close(fd);
  pj::StreamStat st;
  ASSERT_TRUE(WaitFor(
      [&] {
        st = call.getStreamStat(0);
        return st.rtcp.rxStat.pkt >= 120;
      },
      2000));
  // The last packet (the 150th) was one of the dropped: 149 were expected, 29 never came.
  EXPECT_EQ(st.rtcp.rxStat.pkt, 120u);
  EXPECT_EQ(st.rtcp.rxStat.loss, 29u);
  EXPECT_EQ(st.jbuf.lost, 29u);
  EXPECT_EQ(st.rtcp.rxStat.dup, 0u);
  EXPECT_EQ(st.rtcp.rxStat.reorder, 0u);
  EXPECT_GT(st.rtcp.txStat.pkt, 100u) << "our side sent nothing";
  EXPECT_THROW(call.getStreamStat(1), pj::Error);
  call.hangup(pj::CallOpParam());
  ASSERT_TRUE(ev.WaitUntil([&] { return Ended(call); }));
}

// RFC 4028 session timers keep a live session up and end a dead one: we refresh when the answer
// makes us the refresher, and hang up when the peer should refresh and does not.
TEST(SessionTimers, WeRefreshWhenAskedAndEndTheSessionWhenThePeerDoesNot) {
  Sipp refreshedByUs(AnswerWithSessionTimer("uac"));
  Sipp refreshedByPeer(AnswerWithSessionTimer("uas"));
  Library lib;
  Events ev;
  TestAccount acc(ev);
  acc.create(DirectAccount());
  TestCall ours(acc, ev), theirs(acc, ev);
  ours.makeCall(refreshedByUs.Uri("a"), pj::CallOpParam(true));
  theirs.makeCall(refreshedByPeer.Uri("b"), pj::CallOpParam(true));
  ASSERT_TRUE(ev.WaitUntil([&] {
    return ours.Has(PJSIP_INV_STATE_CONFIRMED) && theirs.Has(PJSIP_INV_STATE_CONFIRMED);
  })) << refreshedByUs.Output()
      << refreshedByPeer.Output();
  const std::string ourCallId = ours.getInfo().callIdString;

  ASSERT_TRUE(ev.WaitUntil([&] { return Ended(theirs); }, 30000)) << "the lapsed session stayed up";
  {
    std::lock_guard<std::mutex> lock(ev.mutex());
    EXPECT_EQ(theirs.lastCode, 408);
    EXPECT_EQ(theirs.lastReason, "Session timer expired");
    EXPECT_FALSE(Ended(ours));
  }
  size_t refreshes = 0;
  for (const auto& invite : lib.log.Sent("INVITE "))
    if (Header(invite, "Call-ID") == ourCallId) ++refreshes;
  EXPECT_EQ(refreshes, 2u) << "the first INVITE and one refresh";
  EXPECT_TRUE(ours.isActive());
  ours.hangup(pj::CallOpParam());
  ASSERT_TRUE(ev.WaitUntil([&] { return Ended(ours); }));
}

namespace {
struct SilenceCase {
  const char* name;
  const char* direction;  // of the far end's answer
  bool ends;
};
class SilentFarEnd : public ::testing::TestWithParam<SilenceCase> {};
}  // namespace

// The far end sends no RTP at all. That ends the call only where it should be sending.
TEST_P(SilentFarEnd, EndsTheCallOnlyWhenTheFarEndShouldBeSending) {
  Sipp uas(AnswerWithMediaAt(FreePortRange(2), GetParam().direction));
  Library lib{[](pj::EpConfig& cfg) { cfg.medConfig.rtpTimeoutSec = 1; }};
  Events ev;
  TestAccount acc(ev);
  acc.create(DirectAccount());
  TestCall call(acc, ev);
  call.makeCall(uas.Uri("silent"), pj::CallOpParam(true));
  ASSERT_TRUE(ev.WaitUntil([&] { return call.Has(PJSIP_INV_STATE_CONFIRMED) || Ended(call); }));
  ASSERT_TRUE(call.Has(PJSIP_INV_STATE_CONFIRMED)) << call.lastCode << " " << uas.Output();
  const bool ended = ev.WaitUntil([&] { return Ended(call); }, 4000);
  EXPECT_EQ(ended, GetParam().ends);
  if (ended) {
    std::lock_guard<std::mutex> lock(ev.mutex());
    EXPECT_EQ(call.lastCode, 408);
    EXPECT_EQ(call.lastReason, "RTP timeout");
  } else {
    call.hangup(pj::CallOpParam());
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, SilentFarEnd,
                         ::testing::Values(SilenceCase{"SendRecv", "sendrecv", true},
                                           SilenceCase{"FarEndOnlyReceives", "recvonly", false},
                                           SilenceCase{"FarEndHolds", "sendonly", false},
                                           SilenceCase{"Inactive", "inactive", false}),
                         [](const auto& info) { return std::string(info.param.name); });
