// Session timer negotiation: who refreshes and how often, from the INVITE and its 2xx.
#include <gtest/gtest.h>

#include <string>

#include "session_timer.h"

using namespace pj::detail;

namespace {

// A decoded SIP message made of a start line and `headers` (each ending in CRLF).
struct Message {
  MemRef<mbuf> mb;
  MemRef<sip_msg> msg;
  Message(const std::string& start, const std::string& headers) {
    // The fixed lines supply the headers a SIP request or response needs, so a case varies only
    // the timer headers. They go in just before Content-Length; an empty string adds nothing.
    const std::string text = start +
                             "\r\nVia: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK1\r\n"
                             "From: <sip:a@127.0.0.1>;tag=1\r\nTo: <sip:b@127.0.0.1>\r\n"
                             "Call-ID: c1\r\nCSeq: 1 INVITE\r\n" +
                             headers + "Content-Length: 0\r\n\r\n";
    mb.reset(mbuf_alloc(text.size()));
    mbuf_write_str(mb.get(), text.c_str());
    // Writing leaves the position at the end of the text, and decoding reads from the position, so
    // it goes back to the start first.
    mb.get()->pos = 0;
    EXPECT_EQ(sip_msg_decode(msg.out(), mb.get()), 0);
  }
};

struct IncomingCase {
  const char* name;
  pjsua_sip_timer_use use;
  std::string headers;
  // Seconds; 0 means the call runs without a session timer.
  unsigned interval;
  bool weRefresh;
  // The exact header lines expected for our 2xx, empty when there is no timer.
  std::string answer;
};

class IncomingInvite : public ::testing::TestWithParam<IncomingCase> {};

}  // namespace

TEST_P(IncomingInvite, PlanAndAnswerHeaders) {
  const auto& c = GetParam();
  Message invite("INVITE sip:b@127.0.0.1 SIP/2.0", c.headers);
  pj::AccountCallConfig cfg;
  cfg.timerUse = c.use;
  // Filled beforehand so that the cases expecting an empty answer show that old text is cleared,
  // and the others that it is replaced, not appended to.
  std::string answer = "left over";
  const auto plan = PlanForIncoming(cfg, invite.msg.get(), answer);
  EXPECT_EQ(plan.interval, c.interval);
  EXPECT_EQ(plan.weRefresh, c.weRefresh);
  EXPECT_EQ(answer, c.answer);
}

// The caller is the uac here and we are the uas, so weRefresh goes with refresher=uas. Require:
// timer is expected only where the caller listed timer as supported.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncomingInvite,
    ::testing::Values(
        IncomingCase{"CallerRefreshes", PJSUA_SIP_TIMER_OPTIONAL,
                     "Supported: timer\r\nSession-Expires: 1800;refresher=uac\r\n", 1800, false,
                     "Session-Expires: 1800;refresher=uac\r\nRequire: timer\r\n"},
        IncomingCase{"CallerAsksUsToRefresh", PJSUA_SIP_TIMER_OPTIONAL,
                     "Supported: replaces, timer\r\nSession-Expires: 900;refresher=uas\r\n", 900,
                     true, "Session-Expires: 900;refresher=uas\r\nRequire: timer\r\n"},
        IncomingCase{"NoChoiceCallerSupportsTimers", PJSUA_SIP_TIMER_OPTIONAL,
                     "Supported: timer\r\nSession-Expires: 600\r\n", 600, false,
                     "Session-Expires: 600;refresher=uac\r\nRequire: timer\r\n"},
        // A proxy asked for the timer on behalf of a caller that cannot refresh: we do.
        IncomingCase{"CallerWithoutTimerSupport", PJSUA_SIP_TIMER_OPTIONAL,
                     "Session-Expires: 600\r\n", 600, true,
                     "Session-Expires: 600;refresher=uas\r\n"},
        IncomingCase{"NotAsked", PJSUA_SIP_TIMER_OPTIONAL, "Supported: timer\r\n", 0, false, ""},
        IncomingCase{"TooShortToFollow", PJSUA_SIP_TIMER_OPTIONAL,
                     "Supported: timer\r\nSession-Expires: 5\r\n", 0, false, ""},
        IncomingCase{"TimersOff", PJSUA_SIP_TIMER_INACTIVE,
                     "Supported: timer\r\nSession-Expires: 1800\r\n", 0, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The roles are turned round from an incoming call: we sent the INVITE, so refresher=uac means us.
// A 2xx that names no refresher leaves the task to us, and one without Session-Expires gives
// interval 0.
TEST(SessionTimer, AnswerToOurInviteDecidesWhoRefreshes) {
  struct Case {
    std::string headers;
    unsigned interval;
    bool weRefresh;
  };
  for (const auto& c :
       {Case{"Session-Expires: 1800;refresher=uac\r\nRequire: timer\r\n", 1800, true},
        Case{"Session-Expires: 1200;refresher=uas\r\n", 1200, false},
        Case{"Session-Expires: 1800\r\n", 1800, true}, Case{"", 0, false}}) {
    Message ok("SIP/2.0 200 OK", c.headers);
    const auto plan = PlanFromAnswer(ok.msg.get());
    EXPECT_EQ(plan.interval, c.interval) << c.headers;
    EXPECT_EQ(plan.weRefresh, c.weRefresh) << c.headers;
  }
}

TEST(SessionTimer, RefreshAtHalfTheIntervalAndGiveThePeerUntilShortlyBeforeTheEnd) {
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ((SessionTimerPlan{1800, true}.DelayMs()), 900000u);
  EXPECT_EQ((SessionTimerPlan{1800, false}.DelayMs()), (1800u - 32u) * 1000u);
  // The margin before the end is 32 s for long intervals but a third of a short one: 90 / 3 = 30,
  // so the wait is 90 - 30 = 60 s.
  EXPECT_EQ((SessionTimerPlan{90, false}.DelayMs()), 60000u);
}
