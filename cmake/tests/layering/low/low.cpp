// Returns 1 as a literal and includes nothing, not even low/low.h.
int Low() {
  return 1;
}
