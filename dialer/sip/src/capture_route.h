// Where a captured frame of a call goes (media clock thread): to the tone decoder when setting
// "transfercall" is on, then to the call's speech-library session when it uses one, otherwise to
// the call's legacy answer detector.
#pragma once

namespace dialer::sip {

struct CaptureRoute {
  bool toneDecoder = false;
  bool speechSession = false;
  bool answerDetector = false;
  bool operator==(const CaptureRoute&) const = default;
};

CaptureRoute RouteCapturedFrame(bool transferCall, bool usesSpeechSession);

}  // namespace dialer::sip
