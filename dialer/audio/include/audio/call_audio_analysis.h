// Where each captured frame of a call goes: to the tone decoder when setting "transfercall" is
// on, then to the call's speech-library session when it uses one, otherwise to the call's legacy
// answer detector. The call object implements ICallAudioTarget and calls AnalyzeCallAudio from
// its capture port's end-of-buffer callback (the media clock thread).
#pragma once

#include <cstddef>
#include <cstdint>

class LegacyAnswerDetector;

class ICallAudioTarget {
 public:
  virtual ~ICallAudioTarget() = default;
  // True when the call has a speech session and its useSpeechLibrary flag is set.
  virtual bool UsesSpeechSession() const = 0;
  virtual void FeedSpeechSession(const uint8_t* frame, size_t bytes) = 0;
  virtual void FeedToneDecoder(const uint8_t* frame, size_t bytes) = 0;
  virtual LegacyAnswerDetector& AnswerDetector() = 0;
};

// Routes one full capture frame (800 bytes). Always returns 0; nothing happens without a call.
int AnalyzeCallAudio(ICallAudioTarget* call, const uint8_t* frame, size_t bytes);
