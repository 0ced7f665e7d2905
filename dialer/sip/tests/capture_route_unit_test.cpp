/*
 * Checks RouteCapturedFrame for the four combinations of its two flags: the transfer flag alone
 * decides the first field of the route, while the speech flag picks between the second and the
 * third, so exactly one of those two is set.
 */
#include "capture_route.h"

#include <gtest/gtest.h>

using namespace dialer::sip;

TEST(CaptureRoute, ToneDecoderBySettingThenSpeechSessionOrAnswerDetector) {
  const struct {
    bool transferCall, speech;
    CaptureRoute route;
  } cases[] = {
      {false, false, {false, false, true}},
      {false, true, {false, true, false}},
      {true, false, {true, false, true}},
      {true, true, {true, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "transfercall " << c.transferCall << ", speech session " << c.speech);
    EXPECT_EQ(RouteCapturedFrame(c.transferCall, c.speech), c.route);
  }
}
