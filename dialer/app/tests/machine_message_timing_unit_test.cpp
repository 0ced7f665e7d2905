// When the machine message starts, on the clock of the call's audio: after the greeting's beep
// has stopped, whichever detector decided, and once more after a beep that came only after the
// message had started (the machine recorded nothing of the first start but its tail).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "answer_call_driver.h"

namespace dialer {
namespace {

using testing::AnswerCallDriver;

// Voice by loudness: the first loud frame after quiet ones begins speech, the first quiet
// frame after loud ones ends it, as the voice-activity library reports them.
class LoudnessClassifier : public audio::IVoiceClassifier {
 public:
  int Classify(const std::int16_t* samples, size_t count, int) override {
    double energy = 0;
    for (size_t i = 0; i < count; ++i) energy += static_cast<double>(samples[i]) * samples[i];
    const bool loud = energy / static_cast<double>(count) > 1000.0 * 1000.0;
    const int result = loud ? (wasLoud_ ? 1 : 2) : (wasLoud_ ? 3 : 0);
    wasLoud_ = loud;
    return result;
  }

 private:
  bool wasLoud_ = false;
};

constexpr int kRate = 8000;

std::vector<std::int16_t> Samples(int ms) {
  return std::vector<std::int16_t>(static_cast<size_t>(ms) * kRate / 1000);
}
void AddNoise(std::vector<std::int16_t>& audio, int fromMs, int toMs) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> level(-8000, 8000);
  for (size_t i = static_cast<size_t>(fromMs) * kRate / 1000;
       i < static_cast<size_t>(toMs) * kRate / 1000 && i < audio.size(); ++i)
    audio[i] = static_cast<std::int16_t>(level(random));
}
void AddTone(std::vector<std::int16_t>& audio, double hz, int fromMs, int toMs) {
  for (size_t i = static_cast<size_t>(fromMs) * kRate / 1000;
       i < static_cast<size_t>(toMs) * kRate / 1000 && i < audio.size(); ++i)
    audio[i] = static_cast<std::int16_t>(14000 * std::sin(2 * std::numbers::pi * hz * i / kRate));
}

struct TimingCase {
  const char* name;
  bool speechLibrary;
  int beepFromMs, beepToMs;   // the greeting's speech runs from 300 to 3500 ms
  int leaveAtMs;              // speech library: when it says to leave the message
  std::vector<int> startsMs;  // expected message starts; 0 = any time before the beep
};

void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.name;
}

class MachineMessageTiming : public ::testing::TestWithParam<TimingCase> {
 protected:
  void SetUp() override {
    foundation::DialerSettings& s = *foundation::GetSettings();
    for (foundation::SettingFlag* flag :
         {&s.msgimm, &s.autorec, &s.hangupamline, &s.msgtohuman, &s.hangupnokey, &s.droptovm})
      *flag = false;
    s.leavemsgtotam = true;
    s.detectbeep = true;
    s.threshold = 2;
    s.leavemsgtotamfile = "machine.wav";
  }
};

TEST_P(MachineMessageTiming, StartsAfterTheBeepAndAgainAfterALateOne) {
  const TimingCase& c = GetParam();
  foundation::GetSettings()->vad = !c.speechLibrary;
  AnswerCallDriver::SpeechSource speech;
  if (c.speechLibrary) {
    // The library's voicemail verdict, then its decision to leave the message.
    speech = [&c, sent = 0](const std::int16_t*, size_t, std::int64_t ms) mutable {
      std::vector<vx_event> events;
      if (sent == 0 && ms >= 2000) {
        vx_event verdict{};
        verdict.label = VX_LABEL_VOICEMAIL;
        events.push_back(verdict);
        ++sent;
      }
      if (sent == 1 && ms >= c.leaveAtMs) {
        vx_event leave{};
        leave.action = VX_ACTION_LEAVE_VOICEMAIL;
        events.push_back(leave);
        ++sent;
      }
      return events;
    };
  }
  AnswerCallDriver call(kRate, std::make_unique<LoudnessClassifier>(), speech);
  std::vector<std::int16_t> audio = Samples(c.beepToMs + 4000);
  AddNoise(audio, 300, 3500);
  AddTone(audio, 1000, c.beepFromMs, c.beepToMs);
  call.Answer();
  call.Feed(audio);

  if (!c.speechLibrary) {
    EXPECT_EQ(call.LegacyVerdict(), audio::VadMachine);
  }
  const std::vector<std::int64_t> starts = call.MachineMessageStarts();
  std::string requests;
  for (const AnswerCallDriver::Request& r : call.Requests())
    requests += std::to_string(r.ms) + " " + r.what + "\n";
  SCOPED_TRACE(requests + "events " + std::to_string(call.SpeechEvents().size()));
  ASSERT_EQ(starts.size(), c.startsMs.size());
  for (size_t i = 0; i < starts.size(); ++i) {
    if (c.startsMs[i] == 0) {
      EXPECT_LT(starts[i], c.beepFromMs) << "start " << i;
    } else {
      EXPECT_EQ(starts[i], c.startsMs[i]) << "start " << i;
      EXPECT_GT(starts[i], c.beepToMs) << "never into the beep";
    }
  }
}

// Frames last 50 ms: a beep ending at 4600 ms is seen to have stopped in the frame ending at
// 4650 ms.
INSTANTIATE_TEST_SUITE_P(
    BothDetectors, MachineMessageTiming,
    ::testing::Values(
        TimingCase{"LegacyBeepRightAfterTheGreeting", false, 4000, 4600, 0, {4650}},
        TimingCase{"LegacyBeepAfterALongPause", false, 6000, 6600, 0, {0, 6650}},
        TimingCase{"SpeechLibraryLeavesBeforeTheBeep", true, 4300, 5100, 4000, {0, 5150}},
        TimingCase{"SpeechLibraryLeavesAfterTheBeep", true, 4300, 5100, 5200, {5200}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dialer
