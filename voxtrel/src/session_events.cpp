/*
 * Builds the flat event records for the host from the engine's results. Each Make function zeroes
 * a record, fills the fields of its own kind and shortens strings through CopyEventText, so the
 * fields of the other kind stay zero.
 */
#include "session_events.h"

#include <algorithm>
#include <cstring>

namespace voxtrel {

void CopyEventText(char* field, size_t size, std::string_view text) {
  if (size == 0) return;
  const auto continuation = [&](size_t i) {
    // UTF-8 continuation bytes have the bit form 10xxxxxx.
    return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  size_t n = std::min(text.size(), size - 1);
  // A five-byte field leaves room for four bytes. If "abc" is followed by a two-byte character,
  // byte 4 is a continuation, so the cut moves back to 3 and "abc" remains.
  if (n < text.size() && continuation(n)) {
    // The cut falls inside a character: step back (at most three bytes) to its first byte.
    size_t start = n;
    for (int k = 0; k < 3 && start > 0 && continuation(start); ++k) --start;
    if (!continuation(start)) n = start;  // otherwise the text is not UTF-8: keep the byte cut
  }
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

int ExportedActionCode(int type) {
  switch (type) {
    case kActionPlayScreeningReply: return VX_ACTION_PLAY_SCREENING_REPLY;
    case kActionPlayHumanMessage: return VX_ACTION_PLAY_HUMAN_MESSAGE;
    case kActionLeaveVoicemail: return VX_ACTION_LEAVE_VOICEMAIL;
    case kActionStopPlayback: return VX_ACTION_STOP_PLAYBACK;
    case kActionHangup: return VX_ACTION_HANGUP;
    default: return VX_ACTION_NONE;
  }
}

vx_event MakeVerdictEvent(const AsrResult& result, const Verdict& verdict) {
  vx_event event;
  std::memset(&event, 0, sizeof event);
  event.label = verdict.label;
  event.confidence = verdict.confidence;
  // Keeps the low 32 bits; times up to 2147483647 ms pass unchanged.
  event.asr_ms =
      static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(result.elapsedMs)));
  CopyEventText(event.text, sizeof event.text, result.text);
  CopyEventText(event.reason, sizeof event.reason, verdict.reason);
  return event;
}

vx_event MakeActionEvent(const Action& action) {
  vx_event event;
  std::memset(&event, 0, sizeof event);
  event.action = ExportedActionCode(action.type);
  CopyEventText(event.disposition, sizeof event.disposition, action.disposition);
  CopyEventText(event.message_id, sizeof event.message_id, action.messageId);
  CopyEventText(event.reason, sizeof event.reason, action.reason);
  return event;
}

}  // namespace voxtrel
