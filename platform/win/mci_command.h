#pragma once
// The parsed form of a music command string (see mciSendStringA in win32.h).
#include "platform/win/win32.h"

#include <string>

namespace platform_win
{
struct MciCommand
{
    enum Verb
    {
        Open,
        Play,
        Close
    };
    Verb verb = Open;
    std::string file;   // open: the file name as written
    std::string alias;  // the device name, lower case (open: the alias, else the file name)
    bool all = false;   // close all
};

// Longest command accepted, in characters.
constexpr size_t kMciMaxCommand = 1023;

// 0 and *out filled, or the MCIERR_ code of the first fault.
MCIERROR parseMciCommand(const char* text, MciCommand* out);
}
