// Process entry on Linux: calls the program's entry function with what it uses, the instance
// (there is no module handle here) and the show mode. The demo takes no arguments.
#include "runtime/win_main.h"

int main()
{
    return wWinMain(nullptr, nullptr, nullptr, SW_SHOWDEFAULT);
}
