// Linked into windowed test programs of an AddressSanitizer build. GTK, GLib, fontconfig and D-Bus
// keep caches for the life of the process, and wxWidgets frees destroyed windows only at idle
// time, so a leak check at the exit of a test program would report nothing of ours; memory errors
// are still caught. The programs' default options (asan_options.c.in) look for this symbol.
extern "C" const char tarvix_windowed_test_program = 1;
