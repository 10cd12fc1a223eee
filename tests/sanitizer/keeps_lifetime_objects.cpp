// Linked, in the sanitizer build, into the test programs whose tests make what the program keeps
// until it ends (scenes with their models, tracks and shaders, the timeline, the main window) and
// drop it unfreed, as the program itself does at exit. Leak detection is off for these programs
// only; every other test program runs with it (scenes_tests among them, which checks that a scene
// load that fails loses nothing).
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
