#include "capture_route.h"

CaptureRoute RouteCapturedFrame(bool transferCall, bool usesSpeechSession) {
  CaptureRoute route;
  route.toneDecoder = transferCall;
  route.speechSession = usesSpeechSession;
  route.answerDetector = !usesSpeechSession;
  return route;
}
