/*
 * Plays WAV and MP3 files through the audio sender into a counting sink instead of a real
 * connection, and checks the amount sent, the posted messages and the shared greeting flag. The
 * sender works on its own thread: blocks reach the sink from there, while progress and the end
 * arrive as window messages that the test has to pump. Start takes the path, then whether to post
 * progress, then whether to wait before playing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/named_objects.h"
#include "dialer/softphone/channel_blocks.h"
#include "dialer/softphone/audio_sender.h"
#include "dialer/foundation/window_messages.h"
#include "test_support.h"

using namespace dialer::audio;

using namespace dialer::softphone;

namespace {

// The counters are atomic because the sender's thread adds to them while the test reads them.
struct SinkCounter {
  std::atomic<size_t> blocks{0};
  std::atomic<size_t> bytes{0};
  // The sink keeps a pointer to this counter, so the counter must outlive the sender. The tests
  // declare it first, which destroys it last.
  SkypeBlockSink Sink() {
    return [this](const uint8_t*, size_t size) {
      ++blocks;
      bytes += size;
      return true;
    };
  }
};

uint8_t GreetingFlag() {
  auto flag = platform::FileMapping::Open("BRTPLAYFILE_SIN_GREETING");
  // 0xFF stands for a block that could not be opened, which keeps that case apart from the flag
  // values 0 and 1.
  return flag ? *static_cast<uint8_t*>(flag->Data()) : 0xFF;
}

bool Finished(const std::vector<RecordedMessage>& messages) {
  for (const RecordedMessage& m : messages)
    if (m.message == foundation::WM_PLAYBACK_FINISHED) return true;
  return false;
}

TEST(AudioSender, OneSecondWavGoesOutAtOnceWithProgressTo100ThenTheEnd) {
  MessageRecorder recorder;
  TempFolder folder;
  // 16000 samples of 16 bits make 32000 bytes, or 100 blocks of 320 bytes with 10 ms of sound in
  // each.
  WriteToneWav(folder.File("one.wav"), 16000, 1, 16, 16000);
  SinkCounter counter;
  CSkypeAudioSender sender(recorder.window());
  sender.SetBlockSink(counter.Sink());
  ASSERT_TRUE(sender.Start(folder.File("one.wav"), true, false));
  ASSERT_TRUE(recorder.PumpUntil([&] { return Finished(recorder.messages_); }));
  EXPECT_EQ(counter.blocks, 100u);
  EXPECT_EQ(counter.bytes, 32000u);
  std::vector<RecordedMessage> progress;
  for (const RecordedMessage& m : recorder.messages_)
    if (m.message == foundation::WM_PLAYBACK_PROGRESS) progress.push_back(m);
  ASSERT_FALSE(progress.empty());
  int hundreds = 0;
  for (const RecordedMessage& m : progress) hundreds += m.wParam == 100;
  // A repeated 100 would make a listener see the end of the file twice, so exactly one is
  // expected, and as the last progress value.
  EXPECT_EQ(hundreds, 1);
  EXPECT_EQ(progress.back().wParam, 100u);
  EXPECT_EQ(recorder.messages_.back(), (RecordedMessage{foundation::WM_PLAYBACK_FINISHED, 0, 0}));
  // Reaching the end by itself leaves the flag at 1; Stop is what sets it to 0, as the MP3 test
  // below checks.
  EXPECT_EQ(GreetingFlag(), 1);
}

TEST(AudioSender, StereoWavIsReducedAndResampledAndOddFormatsAreNotPlayed) {
  MessageRecorder recorder;
  TempFolder folder;
  WriteToneWav(folder.File("stereo.wav"), 44100, 2, 16, 44100 / 2);
  WriteToneWav(folder.File("eight.wav"), 16000, 1, 8, 16000);
  EXPECT_TRUE(IsPlayableWave(folder.File("stereo.wav")));
  EXPECT_FALSE(IsPlayableWave(folder.File("eight.wav")));
  SinkCounter counter;
  CSkypeAudioSender sender(recorder.window());
  sender.SetBlockSink(counter.Sink());
  ASSERT_TRUE(sender.Start(folder.File("stereo.wav"), false, false));
  ASSERT_TRUE(recorder.PumpUntil([&] { return Finished(recorder.messages_); }));
  // 22050 stereo frames at 44100 Hz last half a second, which is 8000 mono samples at 16 kHz or
  // 16000 bytes. The tolerance leaves room for the resampler's edges.
  EXPECT_NEAR(double(counter.bytes), 16000.0, 400.0);  // half a second at 16 kHz mono
  EXPECT_EQ(recorder.messages_.size(), 1u);            // no progress without the option

  recorder.Clear();
  counter.bytes = 0;
  // Start accepts the 8-bit file and the end message still comes, but nothing is sent. A true
  // result from Start therefore does not mean that sound was played; only the empty path is
  // refused at once.
  ASSERT_TRUE(sender.Start(folder.File("eight.wav"), true, false));
  ASSERT_TRUE(recorder.PumpUntil([&] { return Finished(recorder.messages_); }));
  EXPECT_EQ(counter.bytes, 0u);
  EXPECT_FALSE(sender.Start("", true, false));
}

TEST(AudioSender, StopDuringAnMp3PostsNothingAndClearsTheGreetingFlag) {
  MessageRecorder recorder;
  TempFolder folder;
  WriteToneWav(folder.File("long.wav"), 44100, 2, 16, 44100 * 4);
  // The upper-case extension is deliberate: IsMp3 must be true for it as well.
  ASSERT_TRUE(RunLame({"-b", "64"}, folder.File("long.wav"), folder.File("long.MP3")));
  SinkCounter counter;
  CSkypeAudioSender sender(recorder.window());
  sender.SetBlockSink(counter.Sink());
  ASSERT_TRUE(sender.Start(folder.File("long.MP3"), true, false));
  // The first hundred blocks go out at once; the rest is paced.
  ASSERT_TRUE(recorder.PumpUntil([&] { return counter.blocks >= 100; }));
  EXPECT_TRUE(sender.IsMp3());
  EXPECT_EQ(GreetingFlag(), 1);
  EXPECT_TRUE(sender.Stop());
  // Read after Stop has returned. Four seconds at 10 ms a block would be 400, so a smaller count
  // shows that the file was cut short.
  size_t sent = counter.blocks;
  EXPECT_LT(sent, 400u);  // four seconds would be 400
  // The wait gives a late progress or end message time to arrive before the recorder is checked.
  platform::PumpMessagesFor(700);
  EXPECT_TRUE(recorder.Pump().empty());
  EXPECT_EQ(GreetingFlag(), 0);
  EXPECT_FALSE(sender.IsRunning());
  // With nothing running, a second Stop has nothing to end and returns false.
  EXPECT_FALSE(sender.Stop());
}

TEST(AudioSender, StopDuringTheStartDelayEndsTheThreadWithoutPlaying) {
  MessageRecorder recorder;
  TempFolder folder;
  WriteToneWav(folder.File("one.wav"), 16000, 1, 16, 16000);
  SinkCounter counter;
  CSkypeAudioSender sender(recorder.window());
  sender.SetBlockSink(counter.Sink());
  ASSERT_TRUE(sender.Start(folder.File("one.wav"), true, true));
  // Stop comes while the thread is still in its start delay, so no block goes out and not even the
  // end message is posted.
  EXPECT_TRUE(sender.Stop());
  platform::PumpMessagesFor(100);
  EXPECT_TRUE(recorder.Pump().empty());
  EXPECT_EQ(counter.blocks, 0u);
}

TEST(AudioSender, Mp3FeederPlaysShortAndMonoFilesAt16k) {
  MessageRecorder recorder;
  TempFolder folder;
  WriteToneWav(folder.File("short.wav"), 16000, 1, 16, 16000 / 2);
  ASSERT_TRUE(RunLame({"-b", "32", "-m", "m"}, folder.File("short.wav"), folder.File("short.mp3")));
  EXPECT_TRUE(IsMp3FileName(folder.File("short.mp3")));
  // Only the last extension decides, not an earlier one inside the name.
  EXPECT_FALSE(IsMp3FileName("a.mp3.wav"));
  SinkCounter counter;
  CSkypeAudioSender sender(recorder.window());
  sender.SetBlockSink(counter.Sink());
  ASSERT_TRUE(sender.Start(folder.File("short.mp3"), true, false));
  ASSERT_TRUE(recorder.PumpUntil([&] { return Finished(recorder.messages_); }));
  // Half a second of 16 kHz mono, give or take the encoder's padding; whole 320-byte blocks.
  EXPECT_NEAR(double(counter.bytes), 16000.0, 3200.0);
  // The decoder hands over 1152 bytes at a time for such a file, which is not a multiple of 320,
  // so the feeder has to regroup the sound into whole blocks.
  EXPECT_EQ(counter.bytes % 320, 0u);
}

}  // namespace
