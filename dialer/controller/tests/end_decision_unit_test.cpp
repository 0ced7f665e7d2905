// How a call's end reaches the main window: by SIP code, the call's status and the line's status.
#include <gtest/gtest.h>

#include "dialer/controller/call_end_decision.h"
#include "dialer/controller/line_table.h"

using namespace dialer::controller;

using namespace dialer::sip;

using namespace dialer::audio;

using namespace foundation;

namespace {
// One row for either table: the call's own status, the status of the single line, and the notice
// and result expected from them.
struct EndCase {
  int code;
  std::int32_t status;
  std::int32_t single;
  EndNotice notice;
  int result;
};
}  // namespace

// For 200, 202 and 487 the two statuses decide: {200, LineEnded, LineTransferred} is sent with 9,
// because the line's status counts as well as the call's. For the other codes here the statuses
// change nothing, so 600 on a transferred call is still posted with 12.
TEST(CallEndDecision, TableOfCodesAndStatuses) {
  const EndNotice S = EndNotice::Send, P = EndNotice::Post, N = EndNotice::None;
  const EndCase cases[] = {
      // an ordinary end
      {200, LineEnded, LineEnded, P, 9},
      {487, LineEnded, LineConnected, P, 9},
      {202, LineEnded, LineEnded, P, 9},
      // hand-over outcomes are sent
      {200, LineTransferred, LineEnded, S, 9},
      {200, LineDistributed, LineEnded, S, 9},
      {200, LineEnded, LineTransferred, S, 9},
      {487, LineTransferring, LineEnded, S, 4},
      {487, LineTransferFailed, LineEnded, S, 4},
      {200, LineDistributing, LineEnded, S, 4},
      {200, LineEnded, LineTransferring, S, 4},
      {202, LineEnded, LineTransferFailed, S, 4},
      // a failed distribution ends like an ordinary call
      {200, LineDistributeFailed, LineEnded, P, 9},
      // no record: nothing for the finishing codes
      {200, LineIdle, LineEnded, N, 0},
      {487, LineIdle, LineIdle, N, 0},
      // speech-library outcomes
      {200, LineIvr, LineEnded, P, 9},
      {200, LineNoHuman, LineConnected, P, 9},
      // busy and failures are posted whatever the status
      {486, LineEnded, LineEnded, P, 12},
      {600, LineTransferred, LineTransferred, P, 12},
      {486, LineIdle, LineIdle, P, 12},
      {404, LineEnded, LineEnded, P, 4},
      {408, LineIdle, LineIdle, P, 4},
      {488, LineTransferred, LineEnded, P, 4},
      {603, LineDialing, LineDialing, P, 4},
  };
  for (const auto& c : cases) {
    const EndDecision d = DecideCallEnd(c.code, c.status, c.single);
    EXPECT_EQ(d.notice, c.notice) << c.code << " " << c.status << " " << c.single;
    EXPECT_EQ(d.result, c.result) << c.code << " " << c.status << " " << c.single;
  }
}

// DecideHandOverEnd takes no SIP code, so the 487 in these rows merely fills the field. It differs
// from DecideCallEnd on LineDistributeFailed, which is sent with 4 here but posted with 9 there,
// and with no hand-over status on either side it gives no notice and result 0.
TEST(CallEndDecision, HandOverOutcomeTable) {
  const EndNotice S = EndNotice::Send, N = EndNotice::None;
  const EndCase cases[] = {
      {487, LineTransferred, LineEnded, S, 9},      {487, LineDistributed, LineEnded, S, 9},
      {487, LineConnected, LineTransferred, S, 9},  {487, LineTransferring, LineEnded, S, 4},
      {487, LineTransferFailed, LineEnded, S, 4},   {487, LineDistributing, LineEnded, S, 4},
      {487, LineDistributeFailed, LineEnded, S, 4}, {487, LineConnected, LineTransferFailed, S, 4},
      {487, LineConnected, LineConnected, N, 0},    {487, LineIdle, LineIdle, N, 0},
  };
  for (const auto& c : cases) {
    const EndDecision d = DecideHandOverEnd(c.status, c.single);
    EXPECT_EQ(d.notice, c.notice) << c.status << " " << c.single;
    EXPECT_EQ(d.result, c.result) << c.status << " " << c.single;
  }
}

TEST(CallEndDecision, DisconnectKeepsOnlyHandOverAndSpeechOutcomes) {
  // The loop steps through the numeric values, so the test depends on the order of the status
  // constants: a status inserted between them changes what the two ranges cover.
  for (std::int32_t s = LineIdle; s <= LineNoHuman; ++s) {
    // Statuses from LineTransferring to LineIvr and from LineScreenedNoTransfer upwards outlive a
    // disconnect; the rest become LineEnded.
    const bool kept = (s >= LineTransferring && s <= LineIvr) || s >= LineScreenedNoTransfer;
    EXPECT_EQ(StatusAfterDisconnect(s), kept ? s : LineEnded) << s;
  }
}
