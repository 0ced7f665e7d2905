// One call analysed in the host's process (CallEngine): the host's recogniser is asked about the
// speech, and the verdict and the action it leads to come back as the records a session's
// callback receives.
#include "voxtrel/call_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_asr.h"
#include "voice_audio.h"

namespace voxtrel {
namespace {

using testing::VoiceAudio;

TEST(CallEngineTest, AGreetingHeardByTheHostsRecogniserBringsAHumanVerdictAndItsAction) {
  const auto rules = CallEngine::LoadRules(std::string(TARVIX_TEST_DATA_DIR) + "/rules.tsv");
  ASSERT_NE(rules, nullptr);
  ScriptedAsr asr;
  asr.Push("hello");
  vx_config config{};
  config.sample_rate = 8000;
  CallEngine engine(8000, config, "en", rules, asr);

  std::vector<vx_event> events;
  const std::vector<int16_t> audio = VoiceAudio(8000, 4000, {{500, 1100}});
  for (size_t at = 0; at < audio.size(); at += 400) {
    const std::vector<vx_event> fed =
        engine.Feed(audio.data() + at, std::min<size_t>(400, audio.size() - at));
    events.insert(events.end(), fed.begin(), fed.end());
  }

  EXPECT_EQ(asr.Calls().size(), 1u);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].label, VX_LABEL_HUMAN);
  EXPECT_STREQ(events[0].text, "hello");
  EXPECT_EQ(events[1].action, VX_ACTION_PLAY_HUMAN_MESSAGE);
}

TEST(CallEngineTest, ARulesFileThatCannotBeReadGivesNoRules) {
  EXPECT_EQ(CallEngine::LoadRules("/nonexistent/rules.tsv"), nullptr);
}

}  // namespace
}  // namespace voxtrel
