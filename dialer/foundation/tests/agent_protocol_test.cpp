/*
 * Checks how agents are listed and picked, how contact records become agent messages, and how
 * incoming messages change the agent list, fill the contact and number queues or store call-backs.
 * The handler tests feed a sender name and a body to ParseAgentMessage, then read the effect from
 * the object the handler was bound to. Posted notifications and log lines are collected beside it,
 * so a test can also show that nothing was announced. Queues, store and agent status carry over
 * between calls within one test, so pops and checks must follow the order of the messages.
 */
#include "dialer/foundation/agent_protocol.h"

#include <gtest/gtest.h>

#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/callback_store.h"
#include "dialer/foundation/locked_queues.h"
#include "dialer/foundation/window_messages.h"
#include "file_test_support.h"

using namespace foundation;

namespace {

TEST(AgentListTest, PickFreeAgentTakesTheLeastBusyAvailableAgent) {
  CAgentList agents;
  // The last value is distributedCalls: alice starts at 3 and bob at 1, so bob is the first pick
  // although alice was appended first.
  AgentRecord a{"", "alice", "pw", 1, 0, 3};
  AgentRecord b{"", "bob", "pw", 1, 0, 1};
  agents.Append(a);
  agents.Append(b);
  std::string picked;
  ASSERT_TRUE(agents.PickFreeAgent(picked));
  EXPECT_EQ(picked, "bob");
  // A pick reserves the agent: the status becomes 2 and the count goes up by one. Bob is then no
  // longer available, so the next pick is alice, although her 3 calls exceed his 2.
  EXPECT_EQ(agents.GetAt(1).status, 2);
  EXPECT_EQ(agents.GetAt(1).distributedCalls, 2);
  ASSERT_TRUE(agents.PickFreeAgent(picked));
  EXPECT_EQ(picked, "alice");
  EXPECT_EQ(agents.GetAt(0).distributedCalls, 4);
  EXPECT_FALSE(agents.PickFreeAgent(picked));
  // Bob is available again, so the refused pick below comes from the flag and not from a lack of
  // agents.
  agents.SetStatus("BOB", 1);
  EXPECT_FALSE(agents.PickFreeAgent(picked, 1));  // a reserved flag never picks
  EXPECT_TRUE(agents.HasAvailableAgent());
}

TEST(AgentListTest, NamesCompareWithoutRegardToCaseAndTheFirstCounts) {
  CAgentList agents;
  agents.AddAgent("", "Agent1", "a", 0);
  agents.AddAgent("", "agent1", "b", 5);
  EXPECT_TRUE(agents.Exists("AGENT1"));
  EXPECT_EQ(agents.GetStatus("agent1"), 0);
  // An unknown name also gives 0, so a caller cannot tell it from an agent whose status is 0.
  EXPECT_EQ(agents.GetStatus("nobody"), 0);
  agents.SetStatus("AGENT1", 7);
  EXPECT_EQ(agents.GetAt(0).status, 7);
  EXPECT_EQ(agents.GetAt(1).status, 5);
  // Only the first match goes; the second record moves up to index 0, which its password "b"
  // proves.
  EXPECT_TRUE(agents.RemoveByName("agent1"));
  EXPECT_EQ(agents.GetAt(0).password, "b");
  AgentRecord copy;
  EXPECT_FALSE(agents.CopyAt(-1, copy));
  // One record is left, so index 1 is just past the end.
  EXPECT_FALSE(agents.CopyAt(1, copy));
  EXPECT_EQ(agents.GetAt(9), AgentRecord{});
}

TEST(AgentProtocolTest, BuildsCallRecordsWithOnlyTheFilledTags) {
  ContactRecord contact;
  // The key travels as lower-case hexadecimal without a prefix: 0x1A2B becomes "1a2b" under tag 0.
  // Tag 2 is missing from the text because the last name is empty.
  contact.key = 0x1A2B;
  contact.fname = "Ann";
  contact.phone = "5551234";
  contact.mobilephone = "not carried";
  std::string message;
  BuildAgentCallMessage(message, contact, true);
  EXPECT_EQ(message, "TARVIXACDCALL=+|*0-1a2b+|*1-Ann+|*3-5551234+|*");
  // The flag changes only the leading word, and the second build replaces the old text instead of
  // adding to it.
  BuildAgentCallMessage(message, contact, false);
  EXPECT_EQ(message, "TARVIXTFCALL=+|*0-1a2b+|*1-Ann+|*3-5551234+|*");
}

// A handler wired to its own list, queues and call-back store, recording what it posts and logs.
class AgentHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    agents_.AddAgent("", "Agent7", "pw", 0);
    callbacks_.Open(folder_.File("callbacks.db"));
    handler_.Bind(&agents_, &contacts_, &numbers_, &callbacks_);
    handler_.SetNotifier([this](std::uint32_t m) { posted_.push_back(m); });
    handler_.SetLogger([this](const std::string& line) { logged_.push_back(line); });
  }
  // Declared first and so destroyed last, after the store whose database file lies in this folder.
  file_test::ScratchFolder folder_;
  CAgentList agents_;
  ContactQueue contacts_;
  StringQueue numbers_;
  CallbackStore callbacks_;
  CAgentMessageHandler handler_;
  std::vector<std::uint32_t> posted_;
  std::vector<std::string> logged_;
};

TEST_F(AgentHandlerTest, ParsesTheRecordsOfKnownAgents) {
  struct Case {
    const char* body;
    bool result;
    std::vector<std::uint32_t> posted;
  };
  const std::vector<Case> cases = {
      {"AGENTSTS=1", true, {WM_AGENT_STATUS_CHANGED}},
      {"AGENTSTS=abc", true, {WM_AGENT_STATUS_CHANGED}},  // not a number: status 0
      {" AGENTSTS=1", false, {}},                         // a prefix counts only at the start
      {"TARVIXCALL=+|*3-555+|*", false, {}},              // no key tag
      {"TARVIXDNC=555-0100", false, {WM_AGENT_DNC_QUEUED}},
      {"HELLO", false, {}},
  };
  // The return value and the notification are separate results: the TARVIXDNC case returns false
  // and still posts its message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    posted_.clear();
    EXPECT_EQ(handler_.ParseAgentMessage("agent7", c.body), c.result);
    EXPECT_EQ(posted_, c.posted);
  }
  // The first case set the status to 1; the "abc" case after it brought it back to 0.
  EXPECT_EQ(agents_.GetStatus("agent7"), 0);
  std::string number;
  ASSERT_TRUE(numbers_.Pop(number));
  EXPECT_EQ(number, "555-0100");
  ContactRecord none;
  // The call record without a key tag left nothing in the queue.
  EXPECT_FALSE(contacts_.Pop(none));

  EXPECT_TRUE(handler_.ParseAgentMessage("AGENT7", "AGENTSTS= -2"));
  EXPECT_EQ(agents_.GetStatus("agent7"), -2);
}

TEST_F(AgentHandlerTest, ContactRecordTagsAreFoundExactly) {
  ASSERT_TRUE(handler_.ParseAgentMessage("Agent7", "TARVIXCALL=+|*0-ff+|*3-555+|*13-90210+|*"));
  EXPECT_EQ(posted_, std::vector<std::uint32_t>{WM_AGENT_CONTACT_QUEUED});
  ContactRecord r;
  ASSERT_TRUE(contacts_.Pop(r));
  EXPECT_EQ(r.key, 0xFFu);
  EXPECT_EQ(r.phone, "555");
  EXPECT_EQ(r.zip, "90210");
  // The message has no tag for the agent; the handler fills this in itself.
  EXPECT_EQ(r.agent, "Agent7");
  EXPECT_EQ(r.fname, "");

  // "+|*1-" is not found inside "+|*10-"; a field without its closing mark is empty.
  ASSERT_TRUE(handler_.ParseAgentMessage("Agent7", "TARVIXCALL=+|*0-1+|*10-Paris+|*2-Lee"));
  ASSERT_TRUE(contacts_.Pop(r));
  EXPECT_EQ(r.city, "Paris");
  EXPECT_EQ(r.fname, "");
  EXPECT_EQ(r.lname, "");

  // Whatever the dialer builds reads back as the same contact.
  ContactRecord sent;
  // Each carried field gets a value made from its own name, so two swapped tags would break the
  // comparison. Fields without a positive tag stay empty, as they would not come back.
  for (const auto& field : ContactTextFields())
    if (field.agentTag > 0) sent.*field.member = std::string("v-") + field.name;
  sent.key = 0xDEADBEEF;
  // The times are set after the loop, which could otherwise replace them with a "v-" text.
  sent.cbTime = "2026-03-05 14:07:09";
  sent.setTime = "2026-03-01 09:00:00";
  std::string message;
  BuildAgentCallMessage(message, sent, true);
  // Only the leading word is swapped for the one the handler takes as a contact record; the fields
  // stay as they were built.
  message.replace(0, AgentProtocolMessage::DistributedCall.size(), AgentProtocolMessage::Call);
  ASSERT_TRUE(handler_.ParseAgentMessage("Agent7", message));
  ASSERT_TRUE(contacts_.Pop(r));
  sent.agent = "Agent7";
  EXPECT_EQ(r, sent);
}

TEST_F(AgentHandlerTest, CallbacksAreStoredOnlyWithAProperTime) {
  ASSERT_TRUE(handler_.ParseAgentMessage(
      "Agent7", "TARVIXCBACK=+|*0-5+|*1-O'Neil+|*3-555+|*20-2026-03-05 14:07:09+|*"));
  ContactRecord stored;
  ASSERT_TRUE(callbacks_.GetLastRow(stored));
  EXPECT_EQ(stored.fname, "O'Neil");
  EXPECT_EQ(stored.cbTime, "2026-03-05 14:07:09");
  EXPECT_TRUE(posted_.empty());

  EXPECT_FALSE(
      handler_.ParseAgentMessage("Agent7", "TARVIXCBACK=+|*0-6+|*3-666+|*20-tomorrow'); --+|*"));
  // The refused record added no row: the last one still has phone 555, not 666.
  ASSERT_TRUE(callbacks_.GetLastRow(stored));
  EXPECT_EQ(stored.phone, "555");
  ASSERT_EQ(logged_.size(), 1u);
}

TEST_F(AgentHandlerTest, RecordsFromUnknownSendersAreDroppedAndLogged) {
  const std::vector<std::string> bodies = {"AGENTSTS=1", "TARVIXCALL=+|*0-1+|*3-555+|*",
                                           "TARVIXCBACK=+|*0-1+|*3-555+|*20-2026-03-05 14:07:09+|*",
                                           "TARVIXDNC=555"};
  // Each body has a form the handler accepts from a known agent, so the unknown name alone
  // decides. Every one leaves a log line, and the checks below find list, queues and store
  // untouched.
  for (const auto& body : bodies) EXPECT_FALSE(handler_.ParseAgentMessage("mallory", body)) << body;
  EXPECT_TRUE(posted_.empty());
  EXPECT_EQ(logged_.size(), bodies.size());
  EXPECT_NE(logged_[0].find("mallory"), std::string::npos);
  ContactRecord r;
  EXPECT_FALSE(contacts_.Pop(r));
  std::string n;
  EXPECT_FALSE(numbers_.Pop(n));
  EXPECT_FALSE(callbacks_.GetLastRow(r));
  EXPECT_EQ(agents_.GetStatus("agent7"), 0);
}

}  // namespace
