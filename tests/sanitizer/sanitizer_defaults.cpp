// The sanitizer build's settings, compiled into every one of its programs, so a finding ends
// with the sanitizer status however the program is started (by ctest, a script or by hand).
// Options in ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS are read after these and win.
// KORVAL_SANITIZER_STATUS ("86") and KORVAL_LEAK_SUPPRESSIONS (a path) come from the build.

extern "C" {
const char* __asan_default_options() {
    return "exitcode=" KORVAL_SANITIZER_STATUS ":detect_leaks=1";
}

const char* __ubsan_default_options() {
    return "exitcode=" KORVAL_SANITIZER_STATUS ":halt_on_error=1:print_stacktrace=1";
}

// Leaks end with ASan's status; only what is not ours is suppressed.
const char* __lsan_default_options() {
    return "suppressions=" KORVAL_LEAK_SUPPRESSIONS ":print_suppressions=0";
}
}
