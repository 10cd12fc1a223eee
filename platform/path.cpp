/*
 * Rewrites backslashes as slashes, a null name becoming empty, and drops each 't' from the mode
 * before fopen.
 */
#include "platform/path.h"

std::string nativePath(const char* path)
{
    std::string s(path ? path : "");
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

FILE* openFile(const char* path, const char* mode)
{
    std::string m;
    for (const char* p = mode; *p; ++p)
        if (*p != 't')
            m += *p;
    return std::fopen(nativePath(path).c_str(), m.c_str());
}
