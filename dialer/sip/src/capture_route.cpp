/*
 * Copies the call's two settings into a route, with exactly one of speechSession and
 * answerDetector set.
 */
#include "capture_route.h"

namespace dialer::sip {

CaptureRoute RouteCapturedFrame(bool transferCall, bool usesSpeechSession) {
  CaptureRoute route;
  route.toneDecoder = transferCall;
  route.speechSession = usesSpeechSession;
  route.answerDetector = !usesSpeechSession;
  return route;
}

}  // namespace dialer::sip
