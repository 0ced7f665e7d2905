/*
 * Routes one frame of call audio: to the tone decoder if transfercall is set, then to either the
 * speech session or the answer detector, never both.
 */
#include "audio/call_audio_analysis.h"

#include "audio/legacy_answer_detector.h"
#include "foundation/dialer_settings.h"

int AnalyzeCallAudio(ICallAudioTarget* call, const uint8_t* frame, size_t bytes) {
  if (call == nullptr || frame == nullptr) return 0;
  if (GetSettings()->transfercall) call->FeedToneDecoder(frame, bytes);
  if (call->UsesSpeechSession()) {
    call->FeedSpeechSession(frame, bytes);
    return 0;
  }
  call->AnswerDetector().ProcessFrame(frame, bytes);
  return 0;
}
