// The rules file shipped beside the programs: it loads, and typical openings of each kind of
// answer get the label the dialer acts on.
#include <gtest/gtest.h>

#include <string>

#include "engine_config.h"
#include "rules_classifier.h"

namespace voxtrel {
namespace {

struct Opening {
  const char* transcript;
  int label;
};

class DefaultRules : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rules_.Load(VOXTREL_DEFAULT_RULES_FILE)); }
  RulesClassifier rules_;
};

TEST_F(DefaultRules, EveryKindOfAnswerGetsItsLabel) {
  const Opening openings[] = {
      // people
      {"Hello?", kLabelHuman},
      {"Yes?", kLabelHuman},
      {"Hello, this is Maria speaking.", kLabelHuman},
      {"Hello? Who is this?", kLabelHuman},
      {"Yeah hello, I was just about to walk out the door so this had better be quick, what "
       "is it you want",
       kLabelHuman},
      // short answers, and a person who asks who is calling: each alone must be acted on
      {"Yeah?", kLabelHuman},
      {"Speaking.", kLabelHuman},
      {"Hi.", kLabelHuman},
      {"Who's calling?", kLabelHuman},
      {"Hello, who's calling?", kLabelHuman},
      {"Can I ask who's calling?", kLabelHuman},
      // voicemail, also one short greeting with a single cue
      {"Leave a message.", kLabelVoicemail},
      {"You've reached the Smith family. We can't take your call right now, please leave a "
       "message after the tone.",
       kLabelVoicemail},
      {"Hi, this is Tom. I'm not available, please leave your name and number.", kLabelVoicemail},
      {"Your call has been forwarded to an automatic voice message system. Please record your "
       "message. To speak to an operator press 0.",
       kLabelVoicemail},
      // voicemail and carriers that never say "message"
      {"Hi, Sam here. Leave it at the beep.", kLabelVoicemail},
      {"You have reached five five five, two nine eight one.", kLabelVoicemail},
      {"Linda is not available.", kLabelVoicemail},
      {"Hi, it's Ben, I'm not around, try me later.", kLabelVoicemail},
      {"The customer you are calling is currently unreachable.", kLabelVoicemail},
      // call-screening assistants
      {"Hi, the person you're calling is using a screening service and will get a copy of this "
       "conversation. Go ahead and say your name and why you're calling.",
       kLabelScreener},
      {"Please state your name and the reason for your call, and I'll see if this person is "
       "available.",
       kLabelScreener},
      {"This call is being screened. Before I try to connect you, who is calling?", kLabelScreener},
      // an assistant's full sentence wins over the question a person would ask
      {"The person you are calling is screening their calls. Who's calling, please?",
       kLabelScreener},
      {"Please stay on the line. The person you're calling will see a transcript of what you "
       "say. Who's calling?",
       kLabelScreener},
      // menus
      {"Thank you for calling Acme. For sales, press 1. For support, press 2.", kLabelIvr},
      {"Your call is important to us. Please listen carefully as our menu options have changed.",
       kLabelIvr},
      {"Para español, oprima dos.", kLabelIvr},
      // transfers
      {"Please hold while I transfer your call.", kLabelTransfer},
      {"One moment please, connecting you now.", kLabelTransfer},
  };
  const float minHuman = EngineConfig{}.minHumanConfidence;
  for (const Opening& o : openings) {
    const Verdict v = rules_.Classify(o.transcript, 0.0f);
    EXPECT_EQ(v.label, o.label) << o.transcript << "\n  reasons: " << v.reason;
    // A human verdict below the session's confidence floor would never start the message.
    if (o.label == kLabelHuman) {
      EXPECT_GE(v.confidence, minHuman) << o.transcript;
    }
  }
}

TEST_F(DefaultRules, WordsOfNoKindDecideNothing) {
  for (const char* transcript : {"um", "the weather is nice today", "okay"})
    EXPECT_EQ(rules_.Classify(transcript, 0.0f).label, kLabelNone) << transcript;
}

}  // namespace
}  // namespace voxtrel
