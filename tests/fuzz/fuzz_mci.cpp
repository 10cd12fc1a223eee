// The music command-string parser on any text: it accepts or gives an error code, and an accepted
// command is one of the three verbs with a lower-case alias.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/mci_command.h"

namespace {

void expect(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);  // up to the first NUL
    platform_win::MciCommand command;
    command.file = "untouched";
    const MCIERROR error = platform_win::parseMciCommand(text.c_str(), &command);
    if (error != 0)
    {
        expect(command.file == "untouched");  // a refused command leaves the output alone
        return 0;
    }
    expect(std::strlen(text.c_str()) <= platform_win::kMciMaxCommand);
    expect(command.verb == platform_win::MciCommand::Open || command.verb == platform_win::MciCommand::Play ||
           command.verb == platform_win::MciCommand::Close);
    expect(!command.alias.empty());
    for (char c : command.alias)
        expect(!(c >= 'A' && c <= 'Z'));
    if (command.verb == platform_win::MciCommand::Open)
        expect(!command.file.empty() && !command.all);
    else
        expect(command.all == (command.verb == platform_win::MciCommand::Close && command.alias == "all"));
    return 0;
}
