// What the end of each prompt leads to, and what a key the callee presses starts.
#include <gtest/gtest.h>

#include "dialer/controller/line_table.h"
#include "dialer/controller/prompt_chain.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"

using namespace dialer::controller;

using namespace dialer::sip;

using namespace dialer::audio;

using namespace foundation;

namespace {

// Each prompt has its own file name, so a comparison tells which setting was read, and rules exist
// for keys "1" and "#" alone. GoogleTest builds a new fixture for each test, so flags switched in
// one do not reach another.
struct PromptChainTest : ::testing::Test {
  PromptChainTest() {
    s.greetingpath = "start.wav";
    s.holdonpath = "hold.wav";
    s.fgreetingpath = "tfail.wav";
    s.transferqueue = "tqueue.wav";
    s.acdstartpath = "astart.wav";
    s.acdholdonpath = "ahold.wav";
    s.acdfailedpath = "afail.wav";
    s.acdqueuepath = "aqueue.wav";
    rules.Add("1", "sip:agent1@host");
    rules.Add("#", "sip:agent2@host");
  }
  // Settings and rules come from the fixture, while keys, line keys and target are empty unless a
  // test gives them.
  PromptStep Next(std::int32_t purpose, const std::string& keys = "",
                  const std::string& lineKeys = "", const std::string& target = "") {
    return NextPromptStep(purpose, s, rules, keys, lineKeys, target);
  }
  DialerSettings s;
  TransferRuleList rules;
};

PromptStep Play(const char* path, std::int32_t purpose) {
  return {PromptStep::Play, path, purpose, {}};
}
PromptStep Transfer(const char* target) {
  return {PromptStep::Transfer, {}, 0, target};
}

}  // namespace

// Hold-on and queue prompts lead back to themselves and so repeat. The start of a distribution
// goes on to the target if there is one, else to the failure prompt; purposes that close a chain
// give the default step, which asks for nothing.
TEST_F(PromptChainTest, EachPurposeLeadsToItsNextStep) {
  s.acdholdon = true;
  s.acdfailed = true;
  EXPECT_EQ(Next(PromptTransferHoldOn), Play("hold.wav", PromptTransferHoldOn));
  EXPECT_EQ(Next(PromptTransferQueue), Play("tqueue.wav", PromptTransferQueue));
  EXPECT_EQ(Next(PromptDistributeHoldOn), Play("ahold.wav", PromptDistributeHoldOn));
  EXPECT_EQ(Next(PromptDistributeQueue), Play("aqueue.wav", PromptDistributeQueue));
  EXPECT_EQ(Next(PromptDistributeStart, "", "", "sip:agent9@h"),
            (PromptStep{PromptStep::Distribute, {}, 0, "sip:agent9@h"}));
  EXPECT_EQ(Next(PromptDistributeStart), Play("afail.wav", PromptDistributeFailed));
  for (std::int32_t ending :
       {PromptNone, PromptImmediate, PromptMessage, PromptTransferFailed, PromptDistributeFailed})
    EXPECT_EQ(Next(ending), PromptStep{}) << ending;

  s.acdholdon = false;
  s.acdfailed = false;
  // With the flags off the same purposes end the chain, although the paths are still set.
  EXPECT_EQ(Next(PromptDistributeHoldOn), PromptStep{});
  EXPECT_EQ(Next(PromptDistributeStart), PromptStep{});
}

TEST_F(PromptChainTest, TransferStartChoosesTheDestinationByTransferType) {
  // No type chosen and "ttspecified": the rule of the call's key, else of the line's key.
  EXPECT_EQ(Next(PromptTransferStart, "1"), Transfer("sip:agent1@host"));
  EXPECT_EQ(Next(PromptTransferStart, "", "#"), Transfer("sip:agent2@host"));
  // Key "7" has no rule, and the picked target is not used in its place while no transfer type is
  // on.
  EXPECT_EQ(Next(PromptTransferStart, "7", "", "sip:picked@h"), PromptStep{});
  s.ttspecified = true;
  s.ttavaiable = true;  // the first type that is on decides
  EXPECT_EQ(Next(PromptTransferStart, "1", "", "sip:picked@h"), Transfer("sip:agent1@host"));
  s.ttspecified = false;
  EXPECT_EQ(Next(PromptTransferStart, "1", "", "sip:picked@h"), Transfer("sip:picked@h"));
  s.enablefgreeting = true;
  // No target was picked, so the failure prompt is played if it is enabled, and otherwise nothing
  // follows.
  EXPECT_EQ(Next(PromptTransferStart, "1"), Play("tfail.wav", PromptTransferFailed));
  s.enablefgreeting = false;
  EXPECT_EQ(Next(PromptTransferStart, "1"), PromptStep{});
  s.ttavaiable = false;
  s.ttspecinum = true;
  s.ttspecinumber = "5551000";
  // A fixed number is used without looking at the rules, so key "9" needs none.
  EXPECT_EQ(Next(PromptTransferStart, "9"), Transfer("5551000"));
}

// A key acts when transfercall is on and the line is connected or its last transfer failed; the
// transfer type then chooses between a rule's target, asking for an agent and the fixed number.
TEST_F(PromptChainTest, KeyActions) {
  s.transfercall = false;
  EXPECT_EQ(DecideKeyAction(s, rules, '1', LineConnected, LineConnected), KeyAction{});
  s.transfercall = true;
  s.ttspecified = true;
  EXPECT_EQ(DecideKeyAction(s, rules, '1', LineConnected, LineConnected),
            (KeyAction{KeyAction::HandOver, "sip:agent1@host"}));
  EXPECT_EQ(DecideKeyAction(s, rules, '1', LineTransferFailed, LineTransferFailed).kind,
            KeyAction::HandOver);
  EXPECT_EQ(DecideKeyAction(s, rules, '5', LineConnected, LineConnected), KeyAction{});
  // A key during a transfer under way starts no second transfer.
  EXPECT_EQ(DecideKeyAction(s, rules, '1', LineTransferring, LineTransferring), KeyAction{});
  EXPECT_EQ(DecideKeyAction(s, rules, '1', LineDialing, LineDialing), KeyAction{});

  s.ttspecified = false;
  s.ttavaiable = true;
  EXPECT_EQ(DecideKeyAction(s, rules, '5', LineConnected, LineConnected).kind,
            KeyAction::AskForAgent);
  // One of the two statuses being connected is not enough while the other is still dialing.
  EXPECT_EQ(DecideKeyAction(s, rules, '5', LineDialing, LineConnected), KeyAction{});

  s.ttavaiable = false;
  s.ttspecinum = true;
  s.ttspecinumber = "";
  // An empty fixed number gives no action instead of a hand-over without a destination.
  EXPECT_EQ(DecideKeyAction(s, rules, '5', LineConnected, LineConnected), KeyAction{});
  s.ttspecinumber = "5551000";
  EXPECT_EQ(DecideKeyAction(s, rules, '5', LineConnected, LineConnected),
            (KeyAction{KeyAction::HandOver, "5551000"}));
}
