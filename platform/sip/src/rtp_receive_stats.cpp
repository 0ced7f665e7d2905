/*
 * Sorts each packet by its signed distance from the highest sequence number seen: ahead extends
 * the run, behind is checked against a 64-bit window of arrivals. A far jump or a new SSRC folds
 * the run into the prior totals. Get derives the loss from both, so a late packet that fills a gap
 * lowers it again.
 */
#include "rtp_receive_stats.h"

namespace pj::detail {

void RtpReceiveStats::Restart(std::uint32_t ssrc, std::uint16_t seq) {
  priorExpected_ += runExpected_;
  priorUnique_ += runUnique_;
  started_ = true;
  ssrc_ = ssrc;
  highest_ = seq;
  window_ = 1;
  runExpected_ = 1;
  runUnique_ = 1;
}

void RtpReceiveStats::Packet(std::uint32_t ssrc, std::uint16_t seq, std::size_t payloadBytes) {
  ++counts_.packets;
  counts_.bytes += static_cast<unsigned>(payloadBytes);
  if (!started_ || ssrc != ssrc_) {
    Restart(ssrc, seq);
    return;
  }
  // The 16-bit cast carries the count across the wrap: seq 1 after 65534 gives delta 3, not
  // -65533.
  const int delta = static_cast<std::int16_t>(static_cast<std::uint16_t>(seq - highest_));
  if (delta > kMaxJump || delta < -kMaxJump) {
    Restart(ssrc, seq);
    return;
  }
  if (delta > 0) {
    window_ = delta >= 64 ? 1 : (window_ << delta) | 1;
    highest_ = seq;
    runExpected_ += static_cast<unsigned>(delta);
    ++runUnique_;
    return;
  }
  const int age = -delta;
  if (age >= 64) {
    ++counts_.stale;
    return;
  }
  const std::uint64_t bit = std::uint64_t{1} << age;
  if (window_ & bit) {
    ++counts_.duplicates;
    return;
  }
  window_ |= bit;
  ++counts_.reordered;
  ++runUnique_;
}

RtpReceiveStats::Counts RtpReceiveStats::Get() const {
  Counts c = counts_;
  c.expected = priorExpected_ + runExpected_;
  const unsigned unique = priorUnique_ + runUnique_;
  c.lost = c.expected > unique ? c.expected - unique : 0;
  return c;
}

}  // namespace pj::detail
