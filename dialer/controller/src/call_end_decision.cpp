/*
 * Turns the status of a line and a SIP code into what the rest of the program hears about a call's
 * end. One function picks the status a line keeps after the disconnect; the other two pick a
 * result and whether the notice is sent and waited for, or posted. They share no state, so the
 * caller has to read the line status before it asks.
 */
#include "dialer/controller/call_end_decision.h"

#include "dialer/controller/call_messages.h"
#include "dialer/controller/line_table.h"

using namespace dialer::sip;

using namespace dialer::audio;

using namespace foundation;

namespace dialer::controller {

// Transfer, distribution and the four listed outcomes survive the hang-up; a connected line
// becomes LineEnded.
std::int32_t StatusAfterDisconnect(std::int32_t status) {
  if (IsTransferStatus(status) || IsDistributionStatus(status)) return status;
  switch (status) {
    case LineIvr:
    case LineScreenedNoTransfer:
    case LinePlaybackTimeout:
    case LineNoHuman: return status;
    default: return LineEnded;
  }
}

EndDecision DecideHandOverEnd(std::int32_t s, std::int32_t g) {
  if (s == LineTransferred || s == LineDistributed || g == LineTransferred)
    return {EndNotice::Send, kCallResultFinished};
  if (s == LineTransferring || s == LineTransferFailed || s == LineDistributing ||
      s == LineDistributeFailed || g == LineTransferring || g == LineTransferFailed)
    return {EndNotice::Send, kCallResultFailed};
  return {};
}

EndDecision DecideCallEnd(int sipCode, std::int32_t s, std::int32_t g) {
  switch (sipCode) {
    case 200:
    case 202:
    case 487: {
      if (s == LineTransferred || s == LineDistributed || g == LineTransferred)
        return {EndNotice::Send, kCallResultFinished};
      if (s == LineTransferring || s == LineTransferFailed || s == LineDistributing ||
          g == LineTransferring || g == LineTransferFailed)
        return {EndNotice::Send, kCallResultFailed};
      // The line table also answers LineIdle for a call it doesn't know.
      if (s == LineIdle) return {};
      return {EndNotice::Post, kCallResultFinished};
    }
    case 486:
    case 600: return {EndNotice::Post, kCallResultBusy};
    default: return {EndNotice::Post, kCallResultFailed};
  }
}

}  // namespace dialer::controller
