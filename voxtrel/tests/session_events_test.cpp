// The vx_event records built from verdicts and actions, and the session configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine_config.h"
#include "session_events.h"
#include "session_ring.h"

namespace voxtrel {
namespace {

// The size counts the terminating zero, so a field of 32 holds 31 bytes of text. Thirty letters
// plus a 2-byte character need 32, and cutting at 31 would leave half a character, so the text
// ends at 30. Twenty-nine plus 2 is exactly 31 and fits. Bytes that form no valid character have
// no boundary to respect and are cut at 31.
TEST(EventText, CutsAtFieldSizeWithoutSplittingACharacter) {
  const struct {
    std::string in;
    size_t size;
    std::string out;
  } cases[] = {
      {std::string(600, 'a'), 512, std::string(511, 'a')},
      {"hello", 32, "hello"},
      {std::string(30, 'x') + "\xC3\xA9", 32, std::string(30, 'x')},  // 2-byte character cut
      {std::string(29, 'x') + "\xC3\xA9", 32, std::string(29, 'x') + "\xC3\xA9"},  // fits exactly
      {std::string(29, 'x') + "\xE2\x82\xAC", 32, std::string(29, 'x')},  // 3-byte character cut
      {std::string(28, 'x') + "\xF0\x9F\x93\x9E", 32,
       std::string(28, 'x')},                                  // 4-byte character cut
      {std::string(40, '\x80'), 32, std::string(31, '\x80')},  // not UTF-8: byte cut
  };
  for (const auto& c : cases) {
    char field[512];
    // Filling the field with a non-zero byte first means that a forgotten terminator shows up as
    // extra letters in the comparison.
    std::memset(field, 'Z', sizeof field);
    CopyEventText(field, c.size, c.in);
    EXPECT_EQ(std::string(field), c.out) << c.in;
  }
}

TEST(EventRecords, VerdictEventCarriesTheRawTranscript) {
  // The elapsed time is larger than 32 bits on purpose; the event is expected to carry the low 32
  // bits, 1234.
  AsrResult result{std::string(600, 't'), 0.1f, (int64_t{7} << 32) + 1234};
  Verdict verdict;
  verdict.label = kLabelVoicemail;
  verdict.confidence = 0.82f;
  verdict.reason = "VM:leave a message +2.5";
  const vx_event e = MakeVerdictEvent(result, verdict);
  EXPECT_EQ(e.label, VX_LABEL_VOICEMAIL);
  EXPECT_FLOAT_EQ(e.confidence, 0.82f);
  EXPECT_EQ(e.asr_ms, 1234);
  EXPECT_EQ(e.action, VX_ACTION_NONE);
  // verdict.text was left empty, so these letters can only have come from the recogniser's result,
  // cut to 511 bytes.
  EXPECT_EQ(std::string(e.text), std::string(511, 't'));
  EXPECT_STREQ(e.reason, "VM:leave a message +2.5");
  EXPECT_STREQ(e.disposition, "");
  EXPECT_STREQ(e.message_id, "");
}

// Internal action types need a translation, not a cast, because the exported numbers run 1 to 5
// and have no entry for sending DTMF. That type and the unknown 42 both come out as 0.
TEST(EventRecords, ActionEventsTranslateTheActionType) {
  const struct {
    int type;
    int exported;
  } cases[] = {{kActionNone, 0},
               {kActionPlayScreeningReply, 1},
               {kActionPlayHumanMessage, 2},
               {kActionLeaveVoicemail, 3},
               {kActionStopPlayback, 4},
               {kActionSendDtmf, 0},
               {kActionHangup, 5},
               {42, 0}};
  for (const auto& c : cases) {
    Action action;
    action.type = c.type;
    action.disposition = "SCREENED_NO_TRANSFER_AND_A_VERY_LONG_TAIL";
    action.messageId = "voicemail_message";
    action.reason = "why";
    const vx_event e = MakeActionEvent(action);
    EXPECT_EQ(e.action, c.exported) << c.type;
    // The verdict fields stay zero or empty in an action event, so nothing from an earlier verdict
    // can be read from it.
    EXPECT_EQ(e.label, 0);
    EXPECT_EQ(e.confidence, 0.0f);
    EXPECT_EQ(e.asr_ms, 0);
    EXPECT_STREQ(e.disposition, "SCREENED_NO_TRANSFER_AND_A_VERY");  // 31 bytes
    EXPECT_STREQ(e.message_id, "voicemail_message");
    EXPECT_STREQ(e.reason, "why");
    EXPECT_STREQ(e.text, "");
  }
}

// Zero or negative times, counts and confidence select the defaults, as the first two rows show.
// Positive values are limited: the initial listening time to 2000..4000 ms, the voicemail silence
// to 300..5000 and the voicemail wait to 3000..60000. For the probe time, transfer wait, replies
// and confidence, the last row shows positive values being taken as given.
TEST(SessionConfig, ClampsTimesAndAppliesOverrides) {
  struct Case {
    vx_config in;
    int initial, vmSilence, vmWait, probe, transfer, replies;
    float confidence;
    bool leave;
  };
  // The inner lists fill vx_config by position, so a field added or moved in that struct shifts
  // the meaning of these numbers. The fourth time-like value is the leave-on-timeout switch, where
  // any tested non-zero value, 7 included, means true.
  const Case cases[] = {
      {{8000, 0, 0, 0, 0, 0, 0, 0, 0.0f, nullptr, nullptr},
       3000,
       1000,
       20000,
       15000,
       25000,
       1,
       0.52f,
       false},
      {{8000, -5, -1, -1, 7, -1, -1, -1, -0.3f, nullptr, nullptr},
       3000,
       1000,
       20000,
       15000,
       25000,
       1,
       0.52f,
       true},
      {{8000, 1000, 100, 120000, 0, 0, 0, 0, 0.0f, nullptr, nullptr},
       2000,
       300,
       60000,
       15000,
       25000,
       1,
       0.52f,
       false},
      {{8000, 9000, 9000, 2000, 0, 0, 0, 0, 0.0f, nullptr, nullptr},
       4000,
       5000,
       3000,
       15000,
       25000,
       1,
       0.52f,
       false},
      {{8000, 2000, 5000, 3000, 0, 0, 0, 0, 0.0f, nullptr, nullptr},
       2000,
       5000,
       3000,
       15000,
       25000,
       1,
       0.52f,
       false},
      {{16000, 4500, 300, 60000, 0, 5000, 9000, 3, 0.7f, nullptr, nullptr},
       4000,
       300,
       60000,
       5000,
       9000,
       3,
       0.7f,
       false},
  };
  for (const Case& c : cases) {
    const EngineConfig e = BuildEngineConfig(c.in, "de");
    EXPECT_EQ(e.initialListenMs, c.initial);
    EXPECT_EQ(e.vmSilenceMs, c.vmSilence);
    EXPECT_EQ(e.vmWaitMs, c.vmWait);
    EXPECT_EQ(e.vmLeaveOnTimeout, c.leave);
    EXPECT_EQ(e.probeMs, c.probe);
    EXPECT_EQ(e.transferWaitMs, c.transfer);
    EXPECT_EQ(e.maxScreeningReplies, c.replies);
    EXPECT_FLOAT_EQ(e.minHumanConfidence, c.confidence);
    EXPECT_EQ(e.language, "de");
    // These two are expected to be the same in each row, whatever the caller's configuration says.
    EXPECT_EQ(e.screeningReplyTimeoutMs, 20000);
    EXPECT_EQ(e.bargeInGuardMs, 1500);
  }
}

TEST(SessionRing, KeepsWhatFitsAndWrapsAround) {
  SessionRing ring;
  std::vector<int16_t> in(200000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<int16_t>(i);
  // What does not fit is dropped from the end of the offered block, so the ring now holds samples
  // 0 to 131071; a full ring then accepts nothing.
  EXPECT_EQ(ring.Write(in.data(), 200000), SessionRing::kCapacity);
  EXPECT_EQ(ring.Write(in.data(), 10), 0u);
  std::vector<int16_t> out(SessionRing::kCapacity);
  ASSERT_EQ(ring.Read(out.data(), 100000), 100000u);
  EXPECT_EQ(out[99999], static_cast<int16_t>(99999));
  // The next write wraps past the end of the buffer.
  EXPECT_EQ(ring.Write(in.data() + 131072, 60000), 60000u);
  // Reading 100000 of 131072 left 31072, and 60000 were added. The source offset of 131072
  // continues where the first write was cut, so the values should run on without a gap.
  ASSERT_EQ(ring.Read(out.data(), SessionRing::kCapacity), 31072u + 60000u);
  EXPECT_EQ(out[0], static_cast<int16_t>(100000));
  EXPECT_EQ(out[31071], static_cast<int16_t>(131071));
  EXPECT_EQ(out[31072], static_cast<int16_t>(131072));
  EXPECT_EQ(out[91071], static_cast<int16_t>(191071));
  EXPECT_EQ(ring.Queued(), 0u);
}

// A producer and a consumer on their own threads, in sizes that straddle the queue's internal
// blocks, with the queue now full (the producer then offers the rest again) and now empty: every
// sample arrives once, in order.
TEST(SessionRing, HandsOverEverySampleInOrderBetweenThreads) {
  SessionRing ring;
  // Many times the ring's capacity, so the positions wrap repeatedly during the run.
  constexpr uint32_t kTotal = 3000000;
  std::thread producer([&] {
    std::vector<int16_t> chunk(40000);
    uint32_t sent = 0;
    // The sizes go 1, 8, 57, 400 and so on. The remainder keeps them between 1 and 39989, within
    // the chunk's 40000.
    for (uint32_t size = 1; sent < kTotal; size = size * 7 % 39989 + 1) {
      const uint32_t n = std::min(size, kTotal - sent);
      // Each sample is computed from its position in the stream, so the consumer can work out the
      // expected value without sharing data with the producer. The unsigned product may wrap,
      // which is well defined.
      for (uint32_t i = 0; i < n; ++i)
        chunk[i] = static_cast<int16_t>((sent + i) * 2654435761u >> 16);
      uint32_t kept = 0;
      while (kept < n) {
        // Write may keep just part of the block, so the next try starts after the samples already
        // kept; resending from the front would duplicate them.
        kept += ring.Write(chunk.data() + kept, n - kept);
        if (kept < n) std::this_thread::yield();
      }
      sent += n;
    }
  });
  std::vector<int16_t> out(5000);
  uint32_t received = 0, wrong = 0;
  // Sizes stay between 1 and 4999, so a read fits in the 5000-sample buffer. Read may return fewer
  // than asked, down to 0 when the ring is empty.
  for (uint32_t size = 1; received < kTotal; size = size * 5 % 4999 + 1) {
    const uint32_t n = ring.Read(out.data(), size);
    // Mismatches are counted and checked once at the end, so a fault does not print millions of
    // failures.
    for (uint32_t i = 0; i < n; ++i)
      if (out[i] != static_cast<int16_t>((received + i) * 2654435761u >> 16)) ++wrong;
    received += n;
    if (n == 0) std::this_thread::yield();
  }
  producer.join();
  EXPECT_EQ(received, kTotal);
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(ring.Queued(), 0u);
}

}  // namespace
}  // namespace voxtrel
