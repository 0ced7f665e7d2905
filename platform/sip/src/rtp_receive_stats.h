// Counts what arrives on a call's RTP stream by sequence number: packets lost (gaps that were
// never filled), reordered (a gap filled late), duplicated, and stale (older than the window that
// is remembered). libre's jitter buffer keeps no statistics in every build, so the call's
// receive path keeps its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pj::detail {

class RtpReceiveStats {
 public:
  struct Counts {
    unsigned packets = 0;    // every packet that arrived
    unsigned bytes = 0;      // their payload bytes
    unsigned expected = 0;   // sequence numbers from the first to the highest seen
    unsigned lost = 0;       // expected but never arrived
    unsigned reordered = 0;  // arrived after a later one, filling a gap
    unsigned duplicates = 0;
    unsigned stale = 0;  // too old to place: dropped, its gap stays counted as lost
  };

  // One packet of the stream. A new SSRC or a jump of more than kMaxJump sequence numbers starts
  // the count afresh for the new sequence (the totals so far are kept).
  void Packet(std::uint32_t ssrc, std::uint16_t seq, std::size_t payloadBytes);
  Counts Get() const;

  static constexpr int kMaxJump = 3000;  // a restart rather than a loss (as RFC 3550 suggests)

 private:
  void Restart(std::uint32_t ssrc, std::uint16_t seq);

  bool started_ = false;
  std::uint32_t ssrc_ = 0;
  std::uint16_t highest_ = 0;
  std::uint64_t window_ = 0;  // bit i: sequence highest_ - i arrived
  unsigned runExpected_ = 0;  // expected / unique packets of the current run
  unsigned runUnique_ = 0;
  unsigned priorExpected_ = 0;  // of the runs before it
  unsigned priorUnique_ = 0;
  Counts counts_;
};

}  // namespace pj::detail
