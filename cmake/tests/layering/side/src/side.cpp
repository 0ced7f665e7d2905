/*
 * Adds 2 to Low's result, so a Low of 1 gives 3.
 */
#include "low/low.h"

int Side() {
  return Low() + 2;
}
