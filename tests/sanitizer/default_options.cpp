// The sanitizer runtime's defaults, built into every program of the sanitizer build (the top
// CMakeLists.txt links this file into each of them), so that they hold however a program is
// started: by scripts/test, by ctest or by hand. ASAN_OPTIONS and the like still override them.
//
// intercept_tls_get_addr=0, in every program. The runtime (GCC's up to 13, clang's up to 16) watches
// __tls_get_addr to learn where each thread's dynamic TLS blocks lie, so that LeakSanitizer can scan
// them for pointers. It guesses a new block's size: a block that starts 16 bytes past a 4096-byte
// boundary is taken for one of glibc 2.19, whose size and start were kept in the 16 bytes before
// it. Today's glibc takes the block straight from malloc, that is from the sanitizer's allocator,
// and those 16 bytes are its chunk header: the guess reads a start in the first pages of memory and
// a size of some hundred gigabytes, and LeakSanitizer's scan at exit faults on it ("Tracer caught
// signal 11", "LeakSanitizer has encountered a fatal error") after every test has passed. The
// graphics driver loads libLLVM at run time, and its thread_local gets such a block in every thread
// that compiles a shader. Where the block lands depends on everything allocated before it: one in
// 256 of the places it can take is misread, and which it takes differs from one machine to the
// next and a little from run to run, so the suite failed now and then on some machines. Without the
// interception the runtime takes no guess, and the blocks go unscanned: what a program keeps only
// in a dynamic TLS block would show as a leak (ours keep nothing there; static TLS, where the
// program's own thread_locals and the small ones of libraries loaded later live, is still scanned).
//
// detect_leaks=0, only in the test programs whose tests make what the program keeps until it ends
// (scenes with their models, tracks and shaders, the timeline, the main window) and drop it
// unfreed, as the program itself does at exit (built with DEMO_NO_LEAK_CHECK; tests/CMakeLists.txt
// names them). Every other program runs with leak detection (scenes_tests among them, which checks
// that a scene load that fails loses nothing).
extern "C" const char* __asan_default_options()
{
#ifdef DEMO_NO_LEAK_CHECK
    return "intercept_tls_get_addr=0:detect_leaks=0";
#else
    return "intercept_tls_get_addr=0";
#endif
}
