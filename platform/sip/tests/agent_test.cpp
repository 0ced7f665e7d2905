// Instant messages and blind transfer with linphonec as the registered agent.
#include "sip_fixture.h"

using namespace siptest;

namespace {
// Members are built from top to bottom and destroyed in reverse: the proxy comes up before the
// agent and the account that use it, and goes down after them.
struct AgentFixture : ::testing::Test {
  Kamailio kam;
  Linphonec agent{kam, "1003"};
  Library lib;
  Events ev;
  TestAccount acc{ev};

  void SetUp() override {
    acc.create(Library::AccountFor(kam, "1001", "secret"));
    // The test bodies start only after the registration has been answered, since calls and
    // messages go out through this account.
    ASSERT_TRUE(ev.WaitUntil([&] { return !acc.regs.empty(); }));
    ASSERT_EQ(acc.regs.back().code, 200);
  }
};
}  // namespace

TEST_F(AgentFixture, MessagesTravelBothWays) {
  pj::Buddy buddy;
  pj::BuddyConfig cfg;
  cfg.uri = kam.Uri("1003");
  buddy.create(acc, cfg);
  pj::SendInstantMessageParam prm;
  prm.content = "AGENTSTS=1 gr\xC3\xBC\xC3\x9F";  // UTF-8 passes unchanged
  buddy.sendInstantMessage(prm);
  // kamailio challenges the MESSAGE (407); the layer answers once and linphonec gets it.
  ASSERT_TRUE(ev.WaitUntil([&] { return !acc.messageCodes.empty(); })) << [&] {
    std::string t;
    for (auto& l : lib.log.Lines()) t += l + "\n";
    return t;
  }();
  EXPECT_EQ(acc.messageCodes.back(), 200);
  // The first request is the one that was challenged, the second carries the credentials. A third
  // would mean that the layer kept retrying.
  EXPECT_EQ(lib.log.SentRequests("MESSAGE ").size(), 2u);
  // Only the ASCII part is looked for, so the check does not depend on how the terminal shows the
  // other characters.
  EXPECT_TRUE(agent.WaitForScreen("AGENTSTS=1", 5000)) << agent.Screen();

  agent.Command("chat " + kam.Uri("1001") + " TARVIXCALL=42");
  ASSERT_TRUE(ev.WaitUntil([&] { return !acc.messages.empty(); }));
  std::lock_guard<std::mutex> lock(ev.mutex());
  EXPECT_EQ(acc.messages.back().msgBody, "TARVIXCALL=42");
  EXPECT_NE(acc.messages.back().fromUri.find("sip:1003@"), std::string::npos)
      << acc.messages.back().fromUri;
  // The address must arrive in angle brackets, with no display name before it.
  EXPECT_EQ(acc.messages.back().fromUri.front(), '<');
  EXPECT_EQ(acc.messages.back().contentType, "text/plain");
}

TEST_F(AgentFixture, BlindTransferReportsProgressEndingIn200) {
  // Declared before bob, so the folder with the speech file is removed only after the program
  // using it has gone.
  TempDir media{"sipxfer"};
  Baresip bob{kam, "1002", MakeSpeechWav(media.path(), "please hold while we transfer you")};
  TestCall call(acc, ev);
  call.makeCall(kam.Uri("1002"), pj::CallOpParam(true));
  // Waiting for either state lets a refused call end the wait at once; the assertion below then
  // tells the two apart.
  ASSERT_TRUE(ev.WaitUntil([&] {
    return call.Has(PJSIP_INV_STATE_CONFIRMED) || call.Has(PJSIP_INV_STATE_DISCONNECTED);
  }));
  ASSERT_TRUE(call.Has(PJSIP_INV_STATE_CONFIRMED));
  call.xfer(kam.Uri("1003"), pj::CallOpParam(true));
  // Each entry pairs a status code with a flag for the final report. The wait is longer here
  // because bob has to place a call to the agent first.
  ASSERT_TRUE(
      ev.WaitUntil([&] { return !call.transfer.empty() && call.transfer.back().second; }, 15000))
      << bob.Output();
  std::lock_guard<std::mutex> lock(ev.mutex());
  EXPECT_EQ(call.transfer.back().first, 200);
  // Writing i + 1 < size() avoids the wrap of size() - 1 on an empty list. Reports before the last
  // must be provisional and not marked final.
  for (size_t i = 0; i + 1 < call.transfer.size(); ++i) {
    EXPECT_LT(call.transfer[i].first, 200);
    EXPECT_FALSE(call.transfer[i].second);
  }
}

// linphone answers with static payload types and no rtpmap lines; the media must still start.
TEST_F(AgentFixture, CallAnsweredWithStaticPayloadsWithoutRtpmapHasMedia) {
  TestCall call(acc, ev);
  call.makeCall(kam.Uri("1003"), pj::CallOpParam(true));
  ASSERT_TRUE(ev.WaitUntil(
      [&] { return call.Has(PJSIP_INV_STATE_CONFIRMED) || call.Has(PJSIP_INV_STATE_DISCONNECTED); },
      15000));
  ASSERT_TRUE(call.Has(PJSIP_INV_STATE_CONFIRMED)) << agent.Screen();
  ASSERT_TRUE(ev.WaitUntil([&] { return !call.mediaStates.empty(); }));
  EXPECT_EQ(call.mediaStates.back(), PJSUA_CALL_MEDIA_ACTIVE);
  // rfind with position 0 tests for a prefix, so both PCMU and PCMA pass.
  EXPECT_EQ(call.getInfo().codec.rfind("PCM", 0), 0u) << call.getInfo().codec;
  call.hangup(pj::CallOpParam(true));
}
