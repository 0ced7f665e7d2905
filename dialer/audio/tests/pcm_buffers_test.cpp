/*
 * Checks the byte queue, the stereo to mono step and the rate converter that PCM audio passes
 * through. The ring buffer tests read its positions and flags directly, because a full and an
 * empty ring can have equal positions and differ only in their flags. The resampler tests follow
 * its life from before Create to after Destroy and judge its output by length and by Goertzel
 * power at chosen pitches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "audio_fixtures.h"
#include "dialer/audio/beep_detector.h"
#include "dialer/audio/buffer.h"
#include "dialer/audio/pcm_resampler.h"
#include "dialer/audio/pcm_ring_buffer.h"

using namespace dialer::audio;

namespace {

// The values wrap after 255, so long runs repeat every 256 bytes. A different start makes one run
// distinguishable from bytes left by another.
std::vector<uint8_t> Counting(size_t n, uint8_t start = 0) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), start);
  return v;
}

}  // namespace

TEST(PcmRingBuffer, FillsToCapacityAndRefusesAnyMore) {
  auto ring = std::make_unique<PcmRingBuffer>();
  EXPECT_TRUE(ring->empty);
  const auto bytes = Counting(PcmRingBuffer::kCapacity);
  // Stops one byte short of the 19200, so that the next writes can show both sides of the edge:
  // two bytes are refused whole and one still fits.
  EXPECT_TRUE(ring->Write(bytes.data(), 19199));
  EXPECT_FALSE(ring->full);
  EXPECT_FALSE(ring->Write(bytes.data(), 2)) << "would pass the capacity: nothing is written";
  EXPECT_EQ(ring->GetCount(), 19199u);
  EXPECT_TRUE(ring->Write(bytes.data(), 1));
  EXPECT_TRUE(ring->full);
  EXPECT_FALSE(ring->empty);
  const uint32_t writePos = ring->writePos;
  EXPECT_FALSE(ring->Write(bytes.data(), 1));
  EXPECT_EQ(ring->GetCount(), 19200u);
  EXPECT_EQ(ring->writePos, writePos);

  std::vector<uint8_t> out(19200);
  // Asking for more than is held takes nothing, which is why the full read that follows still
  // succeeds.
  EXPECT_FALSE(ring->Read(out.data(), 19201, false));
  EXPECT_TRUE(ring->Read(out.data(), 19200, false));
  EXPECT_TRUE(ring->empty);
  EXPECT_FALSE(ring->full);
  EXPECT_FALSE(ring->Read(out.data(), 1, false));
}

TEST(PcmRingBuffer, WritesAndReadsWrapAroundTheEnd) {
  auto ring = std::make_unique<PcmRingBuffer>();
  const auto filler = Counting(19000);
  std::vector<uint8_t> sink(19000);
  // Leaves the ring empty with both positions at 19000, so the next 300 bytes split into 200 at
  // the end and 100 at the start.
  ASSERT_TRUE(ring->Write(filler.data(), 19000));
  ASSERT_TRUE(ring->Read(sink.data(), 19000, false));
  ASSERT_EQ(ring->writePos, 19000u);

  const auto bytes = Counting(300, 7);
  ASSERT_TRUE(ring->Write(bytes.data(), 300));
  EXPECT_EQ(ring->writePos, 100u);
  EXPECT_EQ(ring->data[19199], bytes[199]);
  EXPECT_EQ(ring->data[0], bytes[200]);
  EXPECT_EQ(ring->data[99], bytes[299]);

  std::vector<uint8_t> first(300), second(300);
  ASSERT_TRUE(ring->Read(first.data(), 300, true));
  ASSERT_TRUE(ring->Read(second.data(), 300, true));
  EXPECT_EQ(first, bytes);
  EXPECT_EQ(second, bytes) << "a peek leaves the bytes in place";
  EXPECT_EQ(ring->GetCount(), 300u);

  // The number of bytes read comes from the buffer's own size. The read position then wraps as the
  // write position did: 19000 + 300 - 19200 = 100.
  CBuffer buffer(300, true);
  ASSERT_TRUE(ring->ReadBuffer(buffer, false));
  EXPECT_EQ(std::vector<uint8_t>(buffer.data, buffer.data + 300), bytes);
  EXPECT_EQ(ring->readPos, 100u);
  EXPECT_TRUE(ring->empty);

  const int16_t samples[3] = {1, -2, 3};
  EXPECT_TRUE(ring->WriteSamples(samples, 3));
  EXPECT_EQ(ring->GetCount(), 6u);
  ring->Reset();
  EXPECT_EQ(ring->GetCount(), 0u);
  // The samples were written from position 100 on, so a zero here shows that Reset clears the
  // bytes as well as the count.
  EXPECT_EQ(ring->data[100], 0);
}

TEST(TakeLeftChannel, KeepsEvenSamplesWithinBothLimits) {
  const int16_t in[7] = {10, 11, 12, 13, 14, 15, 16};
  int16_t out[10] = {};
  // An odd input length still yields its last even-indexed sample, so 7 samples give 4.
  EXPECT_EQ(TakeLeftChannel(in, 7, out, 10), 4u);
  EXPECT_EQ(std::vector<int16_t>(out, out + 4), (std::vector<int16_t>{10, 12, 14, 16}));
  EXPECT_EQ(TakeLeftChannel(in, 7, out, 2), 2u);
  EXPECT_EQ(TakeLeftChannel(in, 0, out, 10), 0u);
}

TEST(PcmResampler, DoublesTheRateAndKeepsThePitch) {
  PcmResampler resampler;
  int16_t out[400];
  const auto tone = fixtures::Tone(1000, 0.5, 8000, 160);
  EXPECT_EQ(resampler.Resample(out, 400, tone.data(), 160, 2.0), 0u) << "no converter yet";
  ASSERT_TRUE(resampler.Create());
  // About twice the input: the sinc filter holds back a few samples of delay at the start.
  const size_t first = resampler.Resample(out, 400, tone.data(), 160, 2.0);
  EXPECT_GE(first, 260u);
  EXPECT_LE(first, 320u);

  // A longer stream fed in 160-sample pieces: 2 output samples per input sample, same tone.
  resampler.Reset();
  const auto longTone = fixtures::Tone(1000, 0.5, 8000, 8000);
  std::vector<int16_t> all;
  // The converter keeps its state between calls, so the pieces join into one stream and the start
  // delay occurs only once.
  for (size_t at = 0; at < longTone.size(); at += 160) {
    const size_t n = resampler.Resample(out, 400, longTone.data() + at, 160, 2.0);
    all.insert(all.end(), out, out + n);
  }
  EXPECT_NEAR(static_cast<double>(all.size()), 16000.0, 40.0);
  // Starts well past the initial delay. At 16 kHz, 800 samples hold 50 whole periods of 1000 Hz
  // and 25 of 500 Hz, so neither measurement is blurred by a cut period.
  const int16_t* middle = all.data() + 4000;
  EXPECT_GT(CBeepDetector::GoertzelPower(middle, 800, 1000, 16000),
            100 * CBeepDetector::GoertzelPower(middle, 800, 500, 16000));

  EXPECT_EQ(resampler.Resample(out, 400, tone.data(), 160, 1000.0), 0u) << "ratio out of range";
  resampler.Destroy();
  // Reset without a converter must do nothing, and resampling then returns 0 as it did before
  // Create.
  resampler.Reset();
  EXPECT_EQ(resampler.Resample(out, 400, tone.data(), 160, 2.0), 0u);
}

TEST(PcmResampler, StopsWhenTheOutputIsFull) {
  PcmResampler resampler;
  ASSERT_TRUE(resampler.Create());
  const auto tone = fixtures::Tone(440, 0.5, 16000, 1600);
  int16_t out[100];
  // At ratio 0.5 the input would give about 800 samples; the count must stop at the capacity of
  // 100.
  EXPECT_EQ(resampler.Resample(out, 100, tone.data(), 1600, 0.5), 100u);
}
