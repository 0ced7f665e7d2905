/*
 * Defines Low through a constant that low/low.h doesn't pass on to callers.
 */
#include "low/low.h"

#include "low_detail.h"

int Low() {
  return kLowValue;
}
