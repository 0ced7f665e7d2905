/*
 * Computes High from Low, so a Low of 1 gives 2.
 */
#include "high/high.h"

#include "low/low.h"

int High() {
  return Low() + 1;
}
