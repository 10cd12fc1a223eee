// Process entry on Linux: calls the program's entry function with what it uses, the instance
// (there is no module handle here) and the show mode. The demo takes no arguments.
#include <malloc.h>

#include "runtime/win_main.h"

int main()
{
#ifndef DEMO_DEFAULT_HEAP
    // Keep freed memory in the process. With glibc's defaults every frame gives the top of the heap
    // back to the system and takes it again (and blocks of 128 KiB and more are mapped and unmapped
    // each time), which costs page faults in every frame. The heap stays as large as its largest use.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
    return wWinMain(nullptr, nullptr, nullptr, SW_SHOWDEFAULT);
}
