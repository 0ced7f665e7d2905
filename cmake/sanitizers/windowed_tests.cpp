// Linked into windowed test programs of an AddressSanitizer build. GTK, GLib, fontconfig and D-Bus
// keep caches for the life of the process, and wxWidgets frees destroyed windows only at idle
// time, so a leak check at exit would report nothing of ours; memory errors are still caught.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
