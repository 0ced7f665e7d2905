// Instant messages between the dialer and an agent (linphonec) through kamailio.
#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/agent_protocol.h"
#include "dialer/foundation/window_messages.h"
#include "sip_client_fixture.h"

using namespace dialer::audio;

using namespace dialer::sip;

using namespace foundation;

class AgentMessageTest : public SipClientTest {
 protected:
  // The handler's callbacks capture this fixture and write through reports_.Update, whose
  // notification wakes a test waiting on these two vectors.
  void SetUp() override {
    SipClientTest::SetUp();
    GetAgentMessageHandler()->SetNotifier(
        [this](std::uint32_t message) { reports_.Update([&] { notified_.push_back(message); }); });
    GetAgentMessageHandler()->SetLogger(
        [this](const std::string& line) { reports_.Update([&] { dropped_.push_back(line); }); });
  }
  // The client goes first, so that it can't deliver a message to a handler that is already
  // destroyed. The handler and the agent list are shared by the process, and dropping them here
  // keeps agents and callbacks from reaching the next test.
  void TearDown() override {
    SipClientTest::TearDown();
    DestroyAgentMessageHandler();
    DestroyAgentList();
  }
  // Both vectors are guarded by the mutex of reports_, so tests read them inside WaitUntil or
  // Read.
  std::vector<std::uint32_t> notified_;
  std::vector<std::string> dropped_;
};

TEST_F(AgentMessageTest, MessageFromAnAgentReachesTheProtocolWithItsUserName) {
  siptest::Kamailio kam;
  siptest::Linphonec agent(kam, "1003");
  UseKamailio(kam, "1001");
  ASSERT_TRUE(RegisterAndWait().registered);

  // Not yet an agent: the record is dropped, naming the sender by its user part.
  agent.Command("chat " + kam.Uri("1001") + " AGENTSTS=1");
  // The drop must be seen before the agent is added; otherwise the first message could arrive late
  // and be accepted as the agent's.
  ASSERT_TRUE(reports_.WaitUntil([&] { return !dropped_.empty(); }, 10000)) << agent.Screen();
  // The quotes belong to the search, so a longer name such as 10031 would not match.
  EXPECT_NE(reports_.Read([&] { return dropped_.front(); }).find("\"1003\""), std::string::npos);

  GetAgentList()->AddAgent("Agent Three", "1003", "secret", 0);
  agent.Command("chat " + kam.Uri("1001") + " AGENTSTS=1");
  ASSERT_TRUE(reports_.WaitUntil([&] { return !notified_.empty(); }, 10000)) << agent.Screen();
  EXPECT_EQ(reports_.Read([&] { return notified_.front(); }), foundation::WM_AGENT_STATUS_CHANGED);
  EXPECT_EQ(GetAgentList()->GetStatus("1003"), 1);
}

TEST_F(AgentMessageTest, DialerMessageReachesTheAgentAndOverlongBodiesAreRefused) {
  siptest::Kamailio kam;
  siptest::Linphonec agent(kam, "1003");
  UseKamailio(kam, "1001");
  ASSERT_TRUE(RegisterAndWait().registered);

  // The body is full of separators, and the agent's screen must show it unchanged.
  EXPECT_TRUE(client_->SendInstantMessage("1003", "TARVIXACDCALL=+|*0-2a+|*3-5550100+|*"));
  EXPECT_TRUE(agent.WaitForScreen("TARVIXACDCALL=+|*0-2a+|*3-5550100+|*", 10000)) << agent.Screen();

  // The refusal is immediate: the error is read below without waiting. It comes through the sink
  // that RegisterAndWait handed over, and a count of one also shows that the first message raised
  // no error.
  EXPECT_FALSE(client_->SendInstantMessage("1003", std::string(8192, 'x')));
  const auto errors = reports_.Read([&] { return reports_.errors; });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].first.find("message is too long"), std::string::npos) << errors[0].first;
}
