// Built into the program only in the sanitizer build.
//
// The system's GL driver, which SDL loads for the window, has no frame pointers, so the quick
// unwinder stops inside the sanitizer runtime and the stacks of what the driver keeps until exit
// never reach the display libraries the leak suppressions name. The full unwinder costs about half
// as much time again on a headless match; the environment's options still come on top of these.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
