// libvad.so on its own: creation arguments, and the begin/end marks it gives real speech.
#include <gtest/gtest.h>

#include <vector>

#include "audio_fixtures.h"
#include "dialer/audio/litevad.h"

using namespace fixtures;

// Creation refuses an unsupported format by returning null, and processing reports an error for a
// null handle or null samples.
TEST(LiteVad, CreationAcceptsOnlyMono16BitNarrowAndWideband) {
  const struct {
    int rate, channels, bits;
    bool ok;
  } cases[] = {{8000, 1, 16, true},   {16000, 1, 16, true}, {32000, 1, 16, false},
               {44100, 1, 16, false}, {8000, 2, 16, false}, {8000, 1, 8, false},
               {0, 1, 16, false}};
  for (const auto& c : cases) {
    litevad_handle_t h = vad_create(c.rate, c.channels, c.bits);
    EXPECT_EQ(h != nullptr, c.ok) << c.rate << "/" << c.channels << "/" << c.bits;
    // This also runs for the refused formats, so destroying a null handle has to be harmless.
    vad_destroy(h);
  }
  const int16_t frame[400] = {};
  EXPECT_EQ(vad_process(nullptr, frame, 800), LITEVAD_RESULT_ERROR);
  litevad_handle_t h = vad_create(8000, 1, 16);
  EXPECT_EQ(vad_process(h, nullptr, 800), LITEVAD_RESULT_ERROR);
  // The length is given in bytes: 800 for the 400 samples.
  EXPECT_EQ(vad_process(h, frame, 800), LITEVAD_RESULT_SILENCE);
  vad_destroy(h);
}

TEST(LiteVad, SpeechIsFramedByOneBeginAndOneEnd) {
  TempFolder folder;
  for (int rate : {8000, 16000}) {
    SCOPED_TRACE(rate);
    const Samples hello = Speak("Hello, who is calling?", rate, folder.Dir());
    ASSERT_FALSE(hello.empty());
    // One second of silence on each side gives the begin and end marks room and fixes where speech
    // starts.
    Samples audio = Silence(static_cast<size_t>(rate));
    Append(audio, hello);
    Append(audio, Silence(static_cast<size_t>(rate)));

    litevad_handle_t h = vad_create(rate, 1, 16);
    ASSERT_NE(h, nullptr);
    std::vector<int> results;
    ForEachFrame(audio, [&](const uint8_t* f) { results.push_back(vad_process(h, f, 800)); });
    vad_destroy(h);

    const int frameMs = rate == 8000 ? 50 : 25;
    std::vector<size_t> begins, ends;
    int voice = 0;
    for (size_t i = 0; i < results.size(); ++i) {
      if (results[i] == LITEVAD_RESULT_SPEECH_BEGIN) begins.push_back(i);
      if (results[i] == LITEVAD_RESULT_SPEECH_END) ends.push_back(i);
      if (results[i] == LITEVAD_RESULT_VOICE) ++voice;
    }
    ASSERT_EQ(begins.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    // Indexes count from 0, so speech starts at frame 20 at 8 kHz and at frame 40 at 16 kHz.
    const size_t speechStart = 1000 / frameMs;
    const size_t speechEnd = (static_cast<size_t>(rate) + hello.size()) / 400;
    EXPECT_GE(begins[0], speechStart);
    // The begin mark may lag by less than 400 ms, which is 8 or 16 frames, because a detector
    // needs some voice before it can decide.
    EXPECT_LT(begins[0], speechStart + 400 / frameMs);
    EXPECT_GT(ends[0], speechEnd);
    // The end mark must fall after the phrase but within 600 ms of it, which is 12 or 24 frames.
    EXPECT_LT(ends[0], speechEnd + 600 / frameMs);
    EXPECT_GT(voice * frameMs, 500) << "most of the phrase is voice";
    for (size_t i = 0; i < speechStart; ++i) EXPECT_EQ(results[i], LITEVAD_RESULT_SILENCE);
  }
}
