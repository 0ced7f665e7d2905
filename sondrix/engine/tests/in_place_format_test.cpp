// Format, channel and rate changes rewrite the wave inside its own array. These tests hold them
// to the bytes a conversion into a second wave gives, across every sample size and the block
// boundaries of the in-place passes, and check that a stopped change and an undo put the wave
// back exactly.
#include <gtest/gtest.h>
#include <samplerate.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sondrix/engine/WaveProcess.h"
#include "test_host.h"

using namespace sondrix::engine;

namespace {

using InPlaceFormatTest = EngineTest;

// More frames than one block of the in-place passes (4096), and not a multiple of it.
constexpr int32_t kFrames = 9001;

// Samples over the whole range of the size, with both extremes and zero among them.
CWaveProcess Fixture(uint32_t channels, uint32_t bits, int32_t frames = kFrames) {
  CWaveProcess wave(channels, 44100, bits);
  wave.SetFrameCount(frames);
  int32_t lo = 0, hi = 0;
  wave.GetSampleRange(lo, hi);
  uint32_t state = 12345;
  for (int32_t f = 0; f < frames; ++f)
    for (uint32_t c = 0; c < channels; ++c) {
      state = state * 1664525u + 1013904223u;
      int32_t value = static_cast<int32_t>(state) >> (32 - 8 * wave.GetSampleSize());
      if (f == 1) value = c % 2 ? lo : hi;
      if (f == 2) value = 0;
      wave.SetSample(c, f, value);
    }
  return wave;
}

// The conversion into a second wave: channels beyond the old count are silent, samples keep
// their top bits.
CWave CopyConverted(const CWave& from, uint32_t channels, uint32_t bits) {
  CWave to(channels, from.GetSampleRate(), bits);
  to.SetFrameCount(from.GetFrameCount());
  const uint32_t oldSize = from.GetSampleSize(), newSize = to.GetSampleSize();
  for (int32_t f = 0; f < from.GetFrameCount(); ++f)
    for (uint32_t c = 0; c < channels; ++c) {
      int32_t value = 0;
      if (c < from.GetChannels()) {
        const int32_t old = from.GetSample(c, f);
        value = newSize > oldSize
                    ? static_cast<int32_t>(static_cast<uint32_t>(old) << (8 * (newSize - oldSize)))
                    : old >> (8 * (oldSize - newSize));
      }
      to.SetSample(c, f, value);
    }
  return to;
}

std::vector<uint8_t> Bytes(const CWave& wave) {
  const uint8_t* data = wave.GetData().GetData();
  return std::vector<uint8_t>(data, data + wave.GetData().GetSize());
}

TEST_F(InPlaceFormatTest, ChangeFormatGivesTheBytesOfACopyingConversion) {
  const uint32_t bitsList[] = {8, 16, 24, 32};
  const std::pair<uint32_t, uint32_t> channelChanges[] = {{2, 2}, {2, 1}, {1, 3}, {3, 2}};
  for (uint32_t oldBits : bitsList)
    for (uint32_t newBits : bitsList)
      for (auto [oldChannels, newChannels] : channelChanges) {
        if (oldBits == newBits && oldChannels == newChannels) continue;  // a relabelling
        SCOPED_TRACE(testing::Message() << oldChannels << " x " << oldBits << " bits -> "
                                        << newChannels << " x " << newBits);
        CWaveProcess wave = Fixture(oldChannels, oldBits);
        const CWave expected = CopyConverted(wave, newChannels, newBits);
        ASSERT_TRUE(wave.ChangeFormat(newChannels, 44100, newBits));
        EXPECT_EQ(wave.GetChannels(), newChannels);
        EXPECT_EQ(wave.GetSampleBits(), newBits);
        EXPECT_EQ(wave.GetFrameCount(), kFrames);
        ASSERT_EQ(wave.GetData().GetSize(), expected.GetData().GetSize());
        EXPECT_TRUE(Bytes(wave) == Bytes(expected));
      }
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(InPlaceFormatTest, ChannelsInsertedAndDeletedInPlace) {
  for (uint32_t bits : {8u, 16u, 24u, 32u}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    const CWaveProcess original = Fixture(3, bits);
    for (uint32_t gone = 0; gone < 3; ++gone) {
      CWaveProcess wave = original;
      ASSERT_TRUE(wave.DeleteChannel(gone));
      ASSERT_EQ(wave.GetChannels(), 2u);
      bool same = true;
      for (int32_t f = 0; f < kFrames; ++f)
        for (uint32_t c = 0; c < 2; ++c)
          same = same && wave.GetSample(c, f) == original.GetSample(c < gone ? c : c + 1, f);
      EXPECT_TRUE(same) << "channel " << gone << " deleted";
    }
    // A shorter and a longer source: frames beyond either wave's end are silent.
    for (int32_t sourceFrames : {kFrames - 5000, kFrames + 5000}) {
      const CWaveProcess source = Fixture(2, bits, sourceFrames);
      for (uint32_t at = 0; at <= 3; at += 3) {
        CWaveProcess wave = original;
        ASSERT_TRUE(wave.InsertChannel(at, source));
        const int32_t frames = std::max(kFrames, sourceFrames);
        ASSERT_EQ(wave.GetChannels(), 5u);
        ASSERT_EQ(wave.GetFrameCount(), frames);
        ASSERT_EQ(wave.GetData().GetSize(), frames * 5 * static_cast<int32_t>(bits / 8));
        bool same = true;
        for (int32_t f = 0; f < frames; ++f)
          for (uint32_t c = 0; c < 5; ++c) {
            const bool inserted = c >= at && c < at + 2;
            int32_t want = 0;
            if (inserted && f < sourceFrames) want = source.GetSample(c - at, f);
            if (!inserted && f < kFrames) want = original.GetSample(c < at ? c : c - 2, f);
            same = same && wave.GetSample(c, f) == want;
          }
        EXPECT_TRUE(same) << "inserted at " << at << ", " << sourceFrames << " frames";
      }
    }
  }
}

// The user stops a change that keeps every bit: the frames already rewritten go back. How far
// the job got before the stop depends on the machine; either outcome must be exact.
TEST_F(InPlaceFormatTest, StoppedWideningLeavesTheWaveAsItWas) {
  host.dialogs.cancelAfter = 0;  // Cancel at the first look at the dialog
  CWaveProcess wave = Fixture(2, 16, 6000000);
  const std::vector<uint8_t> before = Bytes(wave);
  if (!wave.ChangeFormat(2, 44100, 24)) {
    EXPECT_EQ(wave.GetSampleBits(), 16u);
    EXPECT_EQ(wave.GetFrameCount(), 6000000);
    EXPECT_TRUE(Bytes(wave) == before);
  } else {
    CWaveProcess again = Fixture(2, 16, 6000000);
    EXPECT_TRUE(Bytes(wave) == Bytes(CopyConverted(again, 2, 24)));
  }
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(InPlaceFormatTest, CancelledResampleLeavesTheWaveAsItWas) {
  host.dialogs.cancelAfter = 0;
  CWaveProcess wave = Fixture(2, 16, 200000);
  const std::vector<uint8_t> before = Bytes(wave);
  EXPECT_FALSE(wave.Resample(48000, SRC_SINC_FASTEST));
  EXPECT_EQ(wave.GetSampleRate(), 44100u);
  EXPECT_TRUE(Bytes(wave) == before);
  EXPECT_TRUE(host.Messages().empty());
}

// The editor's undo saves the whole wave into a temporary file before a format or rate change
// and puts it back with Empty and Insert; an in-place change must not disturb that copy.
TEST_F(InPlaceFormatTest, UndoneChangesRestoreTheOriginalExactly) {
  host.options.DiskThreshold = 0;  // every copy goes to disk
  struct Case {
    const char* name;
    uint32_t channels, bits;
    bool (*change)(CWaveProcess&);
  };
  const Case cases[] = {
      {"16 to 24 bits", 2, 16, [](CWaveProcess& w) { return w.ChangeFormat(2, 44100, 24); }},
      {"24 to 16 bits", 2, 24, [](CWaveProcess& w) { return w.ChangeFormat(2, 44100, 16); }},
      {"8 to 32 bits, mono", 1, 8, [](CWaveProcess& w) { return w.ChangeFormat(1, 44100, 32); }},
      {"delete a channel", 3, 24, [](CWaveProcess& w) { return w.DeleteChannel(1); }},
      {"resample", 2, 16, [](CWaveProcess& w) { return w.Resample(48000, SRC_SINC_FASTEST); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWaveProcess wave = Fixture(c.channels, c.bits);
    const std::vector<uint8_t> before = Bytes(wave);
    CWaveEdit saved;
    ASSERT_TRUE(wave.Copy(saved, {0, wave.GetFrameCount()}));
    ASSERT_TRUE(saved.IsDiskBacked());
    ASSERT_TRUE(c.change(wave));
    wave.Empty();
    ASSERT_TRUE(wave.Insert(saved, 0));
    EXPECT_EQ(wave.GetChannels(), c.channels);
    EXPECT_EQ(wave.GetSampleBits(), c.bits);
    EXPECT_EQ(wave.GetSampleRate(), 44100u);
    EXPECT_TRUE(Bytes(wave) == before);
  }
  EXPECT_TRUE(host.Messages().empty());
}

}  // namespace
