// Music commands on SDL2_mixer.
#include "platform/path.h"
#include "platform/win/detail.h"
#include "platform/win/mci_command.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform_win
{
namespace
{
// Only these four count as blanks; any other control character stays part of a word.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// Splits at blanks; "..." holds blanks and ends a word.
MCIERROR tokenize(const char* text, std::vector<std::string>* words)
{
    const char* p = text;
    for (;;)
    {
        while (isBlank(*p))
            ++p;
        if (!*p)
            return 0;
        std::string word;
        if (*p == '"')
        {
            // A quoted word runs to the next quote with its blanks kept: "my song.mp3" gives the
            // one word my song.mp3.
            const char* end = std::strchr(p + 1, '"');
            if (!end)
                return MCIERR_NO_CLOSING_QUOTE;
            word.assign(p + 1, end);
            p = end + 1;
            // "a"b fails here and "" fails just below, so a quoted word is never empty.
            if (*p && !isBlank(*p))
                return MCIERR_UNRECOGNIZED_KEYWORD;  // text glued to the closing quote
            if (word.empty())
                return MCIERR_MISSING_PARAMETER;
        }
        else
        {
            const char* start = p;
            while (*p && !isBlank(*p))
            {
                if (*p == '"')
                    return MCIERR_UNRECOGNIZED_KEYWORD;  // a quote inside a word
                ++p;
            }
            word.assign(start, p);
        }
        words->push_back(std::move(word));
    }
}
}

MCIERROR parseMciCommand(const char* text, MciCommand* out)
{
    if (!text)
        return MCIERR_MISSING_COMMAND_STRING;
    // strnlen stops at 1024 characters, so 1023 pass and anything longer fails without scanning
    // the whole string.
    if (strnlen(text, kMciMaxCommand + 1) > kMciMaxCommand)
        return MCIERR_PARAM_OVERFLOW;
    std::vector<std::string> words;
    if (MCIERROR error = tokenize(text, &words))
        return error;
    // A string of blanks only yields no words and fails like a null one.
    if (words.empty())
        return MCIERR_MISSING_COMMAND_STRING;

    MciCommand command;
    const std::string verb = lower(words[0]);
    if (verb == "open")
    {
        if (words.size() < 2)
            return MCIERR_MISSING_PARAMETER;
        command.verb = MciCommand::Open;
        command.file = words[1];
        bool typed = false, aliased = false;
        // Keywords come as pairs from the third word on, in either order, each at most once: "open
        // a.mp3 alias bg type mpegvideo" works, a second alias fails.
        for (size_t i = 2; i < words.size(); i += 2)
        {
            const std::string key = lower(words[i]);
            if ((key != "type" && key != "alias") || (key == "type" ? typed : aliased))
                return MCIERR_UNRECOGNIZED_KEYWORD;
            if (i + 1 >= words.size())
                return MCIERR_MISSING_PARAMETER;
            if (key == "type")
            {
                if (lower(words[i + 1]) != "mpegvideo")
                    return MCIERR_INVALID_DEVICE_NAME;
                typed = true;
            }
            else
            {
                command.alias = lower(words[i + 1]);
                aliased = true;
            }
        }
        // The alias falls back to the file name in lower case, while file keeps its case:
        // Music\A.mp3 gives the alias music\a.mp3.
        if (!aliased)
            command.alias = lower(command.file);
    }
    else if (verb == "play" || verb == "close")
    {
        command.verb = verb == "play" ? MciCommand::Play : MciCommand::Close;
        if (words.size() < 2)
            return MCIERR_MISSING_PARAMETER;
        if (words.size() > 2)
            return MCIERR_UNRECOGNIZED_KEYWORD;
        command.alias = lower(words[1]);
        // Since the alias is lowered, "close ALL" closes everything, while "play all" looks for a
        // device named all.
        command.all = command.verb == MciCommand::Close && command.alias == "all";
    }
    else
        return MCIERR_UNRECOGNIZED_COMMAND;
    *out = std::move(command);
    return 0;
}

namespace
{
// Open devices by alias. SDL_mixer plays one music at a time; the audio device is
// open while any device is.
std::mutex g_mutex;
// Alias to loaded music; this map, g_playing and g_audioOpen are touched only from run, which
// mciSendStringA calls under g_mutex.
std::map<std::string, Mix_Music*> g_devices;
std::string g_playing;  // alias last started
bool g_audioOpen = false;

bool openAudio()
{
    // Repeated calls return at once; a failure undoes Mix_Init and the subsystem so the next open
    // starts over.
    if (g_audioOpen)
        return true;
    if (!initSdlSubsystem(SDL_INIT_AUDIO))
        return false;
    Mix_Init(MIX_INIT_MP3);
    // 44100 Hz, signed 16-bit samples in native byte order, two channels, a 2048-sample buffer.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0)
    {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    g_audioOpen = true;
    return true;
}

void closeAudioIfUnused()
{
    // Audio closes only once the last device has gone.
    if (!g_audioOpen || !g_devices.empty())
        return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_audioOpen = false;
}

void closeDevice(std::map<std::string, Mix_Music*>::iterator it)
{
    // Halts playback only if this alias was the last one started.
    if (g_playing == it->first)
    {
        Mix_HaltMusic();
        g_playing.clear();
    }
    Mix_FreeMusic(it->second);
    g_devices.erase(it);
}

MCIERROR openDevice(const MciCommand& command)
{
    if (g_devices.count(command.alias))
        return MCIERR_DUPLICATE_ALIAS;
    // A trial open through openFile yields errno for the result: ENOENT or ENOTDIR give
    // FILE_NOT_FOUND, anything else such as EACCES gives INVALID_FILE.
    if (FILE* f = openFile(command.file.c_str(), "rb"))
        std::fclose(f);
    else
    {
        // errno is saved before fprintf or strerror can change it.
        const int error = errno;
        std::fprintf(stderr, "music: cannot open \"%s\": %s\n", command.file.c_str(), std::strerror(error));
        return error == ENOENT || error == ENOTDIR ? MCIERR_FILE_NOT_FOUND : MCIERR_INVALID_FILE;
    }
    if (!openAudio())
    {
        std::fprintf(stderr, "music: no audio device: %s\n", SDL_GetError());
        return MCIERR_HARDWARE;
    }
    Mix_Music* music = Mix_LoadMUS(nativePath(command.file.c_str()).c_str());
    if (!music)
    {
        std::fprintf(stderr, "music: cannot play \"%s\": %s\n", command.file.c_str(), Mix_GetError());
        // Closes audio again when this failed load was the only reason to open it.
        closeAudioIfUnused();
        return MCIERR_INVALID_FILE;
    }
    g_devices[command.alias] = music;
    return 0;
}

MCIERROR run(const MciCommand& command)
{
    if (command.verb == MciCommand::Open)
        return openDevice(command);
    if (command.all)
    {
        // With no devices the loop does nothing and close all still succeeds.
        while (!g_devices.empty())
            closeDevice(g_devices.begin());
        closeAudioIfUnused();
        return 0;
    }
    auto it = g_devices.find(command.alias);
    if (it == g_devices.end())
        return MCIERR_INVALID_DEVICE_NAME;
    if (command.verb == MciCommand::Close)
    {
        closeDevice(it);
        closeAudioIfUnused();
        return 0;
    }
    // A repeat play is skipped only while this alias still sounds; after it ends, play starts it
    // again from the start.
    if (g_playing == command.alias && Mix_PlayingMusic())
        return 0;
    // The 1 plays it once; starting another alias takes over the single music channel.
    if (Mix_PlayMusic(it->second, 1) != 0)
        return MCIERR_HARDWARE;
    g_playing = command.alias;
    return 0;
}
}
}

MCIERROR WINAPI mciSendStringA(LPCSTR text, LPSTR returnString, UINT returnLength, HWND)
{
    platform_win::MciCommand command;
    // Parsing reads no shared state, so only run holds the lock.
    MCIERROR result = platform_win::parseMciCommand(text, &command);
    if (result == 0)
    {
        std::lock_guard<std::mutex> lock(platform_win::g_mutex);
        result = platform_win::run(command);
    }
    // On failure returnString is left untouched.
    if (result == 0 && returnString && returnLength > 0)
        returnString[0] = '\0';
    return result;
}
