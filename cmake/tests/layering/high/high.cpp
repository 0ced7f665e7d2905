// Returns 2 as a literal, without calling Low or including a header.
int High() {
  return 2;
}
