// How the end of a call reaches the main window: decided from the SIP status code of the end (or
// of a transfer's outcome) and the line status. Pure functions, so the table can be tested alone.
#pragma once

#include <cstdint>

namespace dialer::controller {

enum class EndNotice {
  None,  // the main window is not told
  Post,  // WM_CALL_ENDED posted
  Send,  // WM_CALL_ENDED sent: a transfer or distribution outcome decides the result
};

struct EndDecision {
  EndNotice notice = EndNotice::None;
  int result = 0;  // wParam of WM_CALL_ENDED
  bool operator==(const EndDecision&) const = default;
};

// The status a call's record takes when the call disconnects: LineEnded, unless it holds a
// transfer, distribution or speech-library outcome (LineTransferring to LineIvr,
// LineScreenedNoTransfer to LineNoHuman), which it keeps.
std::int32_t StatusAfterDisconnect(std::int32_t status);

// The end of a call (library state 6) with its SIP code. `status` is the call's line status after
// StatusAfterDisconnect; `single` is the status of the line the call belongs to as a whole.
EndDecision DecideCallEnd(int sipCode, std::int32_t status, std::int32_t single);

// A transfer's outcome that ends the dialer's leg (REFER answered 487; a consult call ended with
// 200, 202 or 487): finished when the hand-over succeeded, failed when it was under way or
// failed, nothing otherwise.
EndDecision DecideHandOverEnd(std::int32_t status, std::int32_t single);

}  // namespace dialer::controller
