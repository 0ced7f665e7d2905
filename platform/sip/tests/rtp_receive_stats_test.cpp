// Counting of lost, reordered and duplicated RTP packets by sequence number.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rtp_receive_stats.h"

using pj::detail::RtpReceiveStats;

namespace {

struct StreamCase {
  const char* name;
  std::vector<int> seqs;  // 16-bit sequence numbers in arrival order (one SSRC)
  unsigned expected, lost, reordered, duplicates, stale;
};

class RtpReceiveStatsCases : public ::testing::TestWithParam<StreamCase> {};

std::vector<int> Range(int from, int count, int dropEvery = 0) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i)
    if (!dropEvery || i % dropEvery != dropEvery - 1) out.push_back((from + i) & 0xffff);
  return out;
}

}  // namespace

TEST_P(RtpReceiveStatsCases, CountsMatchTheStream) {
  const auto& c = GetParam();
  RtpReceiveStats stats;
  for (int seq : c.seqs) stats.Packet(0x1234, static_cast<std::uint16_t>(seq), 160);
  const auto got = stats.Get();
  EXPECT_EQ(got.packets, c.seqs.size());
  EXPECT_EQ(got.bytes, 160 * c.seqs.size());
  EXPECT_EQ(got.expected, c.expected);
  EXPECT_EQ(got.lost, c.lost);
  EXPECT_EQ(got.reordered, c.reordered);
  EXPECT_EQ(got.duplicates, c.duplicates);
  EXPECT_EQ(got.stale, c.stale);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, RtpReceiveStatsCases,
    ::testing::Values(
        StreamCase{"InOrder", Range(100, 50), 50, 0, 0, 0, 0},
        // Every fifth dropped; the last one sent (the 50th) never shows, so 49 are expected.
        StreamCase{"EveryFifthDropped", Range(100, 50, 5), 49, 9, 0, 0, 0},
        StreamCase{"WrapsAround", Range(65530, 12, 4), 11, 2, 0, 0, 0},
        // A gap filled later is reordering, not loss.
        StreamCase{"Reordered", {1, 2, 4, 3, 5, 7, 6}, 7, 0, 2, 0, 0},
        StreamCase{"Duplicated", {1, 2, 2, 3, 3, 3}, 3, 0, 0, 3, 0},
        // Older than the remembered window: dropped, and its gap stays lost.
        StreamCase{"FarTooLate", {1, 3, 100, 2}, 100, 97, 0, 0, 1},
        // A jump beyond any plausible loss is a restart of the sender's numbering.
        StreamCase{"RestartedNumbering", {10, 11, 12, 40000, 40001, 40003}, 7, 1, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtpReceiveStats, ANewSsrcStartsANewRunButKeepsTheTotals) {
  RtpReceiveStats stats;
  for (int seq : {1, 2, 4}) stats.Packet(1, static_cast<std::uint16_t>(seq), 10);
  for (int seq : {500, 501, 503}) stats.Packet(2, static_cast<std::uint16_t>(seq), 10);
  const auto got = stats.Get();
  EXPECT_EQ(got.packets, 6u);
  EXPECT_EQ(got.expected, 8u);
  EXPECT_EQ(got.lost, 2u);
}
