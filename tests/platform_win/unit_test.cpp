// platform_win without a display: keys, command strings, clock, music, failures.
#include "platform/win/detail.h"
#include "platform/win/mci_command.h"
#include "platform/win/win32.h"
#include "tests/platform_win/support.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace win_test;

#ifndef WIN_PROBE
#error "WIN_PROBE must name the probe program"
#endif

namespace
{
struct KeyCase
{
    SDL_Keycode sym;
    SDL_Scancode scancode;
    unsigned vk;
};

// The table covers letters, digits, modifiers, function, arrow and keypad keys, plus layout cases.
// A row expecting 0 is a key with no virtual-key code of its own.
TEST(KeyMap, SdlKeysGiveTheirVirtualKeyCodes)
{
    // Return and keypad Enter share 13. Keypad 5 gets 0x65, not the '5' of the digit row. 0x43A
    // stands for a keycode that is no Latin letter, so the scancode decides.
    const KeyCase cases[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_r, SDL_SCANCODE_R, 82},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x10},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0x11},
        {SDLK_LALT, SDL_SCANCODE_LALT, 0x12},
        {SDLK_F1, SDL_SCANCODE_F1, 0x70},
        {SDLK_F4, SDL_SCANCODE_F4, 0x73},
        {SDLK_F12, SDL_SCANCODE_F12, 0x7B},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, 0x65},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0x21},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 0x2E},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA},
        // Letters follow the layout (French: the key left of Z is Q on US keyboards)...
        {SDLK_a, SDL_SCANCODE_Q, 'A'},
        // ... and fall back to the position where the layout has no Latin letter.
        {0x43A, SDL_SCANCODE_R, 'R'},
        // Digits go by position (French layout: '&' on the 1 key).
        {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        // No code of its own.
        {SDLK_MUTE, SDL_SCANCODE_MUTE, 0},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    // The scancode name is printed on failure, since several rows share a keycode and the expected
    // value alone would not say which row failed.
    for (const KeyCase& c : cases)
        EXPECT_EQ(platform_win::virtualKeyFromSdl(c.sym, c.scancode), c.vk) << SDL_GetScancodeName(c.scancode);
}

// One command string and the fields parseMciCommand must fill in for it.
struct GoodCommand
{
    const char* text;
    platform_win::MciCommand::Verb verb;
    const char* file;
    const char* alias;
    // Set only by "close all". Any other alias leaves it false.
    bool all;
};

// Verbs and keywords match without case. Aliases are lowercased and file names kept as written.
// Keywords may come in any order, tabs and runs of blanks separate words, and quotes are stripped.
// An open without an alias takes the lowercased file name, so "open Data\\X.mp3" gets the alias
// "data\\x.mp3". Play and close leave the file empty.
TEST(MciCommandParser, AcceptsTheCommandsAndTheirSpellings)
{
    using V = platform_win::MciCommand;
    const GoodCommand cases[] = {
        {"open \"reroduru.mp3\" type mpegvideo alias song1", V::Open, "reroduru.mp3", "song1", false},
        {"OPEN \"my music\\tone.mp3\" TYPE MpegVideo ALIAS Song1", V::Open, "my music\\tone.mp3", "song1", false},
        {"open x.mp3 alias s type mpegvideo", V::Open, "x.mp3", "s", false},
        {"open Data\\X.mp3", V::Open, "Data\\X.mp3", "data\\x.mp3", false},
        {"\topen\t\"a\"\talias\t\"song two\"  ", V::Open, "a", "song two", false},
        {"play song1", V::Play, "", "song1", false},
        {"  play   SONG1  ", V::Play, "", "song1", false},
        {"play \"song two\"", V::Play, "", "song two", false},
        {"close song1", V::Close, "", "song1", false},
        {"close ALL", V::Close, "", "all", true},
    };
    for (const GoodCommand& c : cases)
    {
        platform_win::MciCommand command;
        // A return of 0 means success; ASSERT stops the row so the field checks never read a
        // command the parser left unfilled.
        ASSERT_EQ(platform_win::parseMciCommand(c.text, &command), 0u) << c.text;
        EXPECT_EQ(command.verb, c.verb) << c.text;
        EXPECT_EQ(command.file, c.file) << c.text;
        EXPECT_EQ(command.alias, c.alias) << c.text;
        EXPECT_EQ(command.all, c.all) << c.text;
    }
}

TEST(MciCommandParser, RejectsMalformedCommandsWithTheirCodes)
{
    // "play " is 5 characters, so longest is exactly kMciMaxCommand characters and tooLong is one
    // more. This pins the limit to an inclusive length.
    const std::string longest = "play " + std::string(platform_win::kMciMaxCommand - 5, 'x');
    const std::string tooLong = longest + "x";
    // A word that begins like a verb ("openx") is still unknown. A closing quote must be followed
    // by a separator. A quote inside a word is rejected, and so is an empty quoted file name. Only
    // type mpegvideo is accepted, keywords need values and may not repeat, and play and close take
    // no extra words.
    const struct
    {
        const char* text;
        MCIERROR code;
    } cases[] = {
        {nullptr, MCIERR_MISSING_COMMAND_STRING},
        {"", MCIERR_MISSING_COMMAND_STRING},
        {" \t ", MCIERR_MISSING_COMMAND_STRING},
        {"stop song1", MCIERR_UNRECOGNIZED_COMMAND},
        {"openx \"a.mp3\"", MCIERR_UNRECOGNIZED_COMMAND},
        {"open", MCIERR_MISSING_PARAMETER},
        {"play", MCIERR_MISSING_PARAMETER},
        {"close", MCIERR_MISSING_PARAMETER},
        {"open \"a.mp3 type mpegvideo alias song1", MCIERR_NO_CLOSING_QUOTE},
        {"open \"a.mp3\"type mpegvideo", MCIERR_UNRECOGNIZED_KEYWORD},
        {"play so\"ng", MCIERR_UNRECOGNIZED_KEYWORD},
        {"open \"\" alias a", MCIERR_MISSING_PARAMETER},
        {"open a.mp3 type waveaudio alias s", MCIERR_INVALID_DEVICE_NAME},
        {"open a.mp3 type", MCIERR_MISSING_PARAMETER},
        {"open a.mp3 alias", MCIERR_MISSING_PARAMETER},
        {"open a.mp3 alias a alias b", MCIERR_UNRECOGNIZED_KEYWORD},
        {"open a.mp3 repeat", MCIERR_UNRECOGNIZED_KEYWORD},
        {"play song1 from 0", MCIERR_UNRECOGNIZED_KEYWORD},
        {"close song1 wait", MCIERR_UNRECOGNIZED_KEYWORD},
        {tooLong.c_str(), MCIERR_PARAM_OVERFLOW},
    };
    for (const auto& c : cases)
    {
        platform_win::MciCommand command;
        // Streaming a null char pointer is undefined, so the null row prints "(null)" instead.
        EXPECT_EQ(platform_win::parseMciCommand(c.text, &command), c.code) << (c.text ? c.text : "(null)");
    }
    // The string at exactly the limit parses, and the alias keeps all kMciMaxCommand - 5
    // characters, so nothing is cut short.
    platform_win::MciCommand command;
    EXPECT_EQ(platform_win::parseMciCommand(longest.c_str(), &command), 0u);
    EXPECT_EQ(command.alias.size(), platform_win::kMciMaxCommand - 5);
}

// Only plain decimal digits are accepted: no sign, blank, unit suffix or fraction. The value must
// fit 32 bits: 4294967295 passes, 4294967296 fails.
TEST(TickStep, ParsesWholeMillisecondsOnly)
{
    const struct
    {
        const char* text;
        bool ok;
        uint32_t step;
    } cases[] = {{"40", true, 40},         {"0", true, 0},     {"4294967295", true, 4294967295u},
                 {"4294967296", false, 0}, {"", false, 0},     {"-5", false, 0},
                 {"12ms", false, 0},       {" 5", false, 0},   {"1.5", false, 0},
                 {nullptr, false, 0}};
    for (const auto& c : cases)
    {
        // Preset to a value no row expects; the step is compared only after a success, so what a
        // failed parse does to it is left open.
        uint32_t step = 12345;
        EXPECT_EQ(platform_win::parseTickStep(c.text, &step), c.ok) << (c.text ? c.text : "(null)");
        if (c.ok)
        {
            EXPECT_EQ(step, c.step) << c.text;
        }
    }
}

// Runs the probe with the environment given and returns its stdout.
std::string probeTicks(const char* step, std::string* errors)
{
    // A fresh directory per call keeps one run from reading another run's output files.
    const std::string dir = makeTempDir();
    // The probe prints four tick readings, with DEMO_TICK_MS set to the step under test; its
    // stdout and stderr go to files.
    const pid_t pid = spawn({WIN_PROBE, "ticks", "4"}, {{"DEMO_TICK_MS", step}}, dir + "/out", dir + "/err");
    EXPECT_EQ(waitChild(pid, 10000), 0);
    *errors = readFile(dir + "/err");
    std::string out = readFile(dir + "/out");
    // Trailing newlines are dropped so callers compare against the bare space-separated readings.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Each reading adds the step to a 32-bit count. With 4294967295 the count wraps: 2 × 4294967295
// mod 2^32 = 4294967294, then 4294967293 and so on.
TEST(TickCount, FixedStepMakesRunsRepeatableAndWraps)
{
    std::string errors;
    EXPECT_EQ(probeTicks("40", &errors), "40 80 120 160");
    EXPECT_EQ(probeTicks("0", &errors), "0 0 0 0");
    EXPECT_EQ(probeTicks("4294967295", &errors), "4294967295 4294967294 4294967293 4294967292");
    // This holds the stderr of the 4294967295 run only, the last probeTicks call.
    EXPECT_EQ(errors, "");
}

// "fast" is no number, so the probe names the variable on stderr and uses the real clock instead.
// Its readings then differ from the all-zero fixed-step output.
TEST(TickCount, MalformedStepFallsBackToTheRealClock)
{
    std::string errors;
    const std::string out = probeTicks("fast", &errors);
    EXPECT_NE(out, "0 0 0 0");
    EXPECT_NE(errors.find("DEMO_TICK_MS"), std::string::npos);
}

TEST(TickCount, RealClockCountsMilliseconds)
{
    const DWORD start = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The wide upper bound only guards against a clock that is far off, not against a slow
    // machine.
    const DWORD elapsed = GetTickCount() - start;  // unsigned: a wrap in between does no harm
    EXPECT_GE(elapsed, 50u);
    EXPECT_LT(elapsed, 5000u);
}

// Text passes through as given, with no newline added; a null string writes nothing.
TEST(DebugOutput, GoesToStderrUnchanged)
{
    testing::internal::CaptureStderr();
    OutputDebugStringA("first line\n");
    OutputDebugStringA("no newline");
    OutputDebugStringA(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first line\nno newline");
}

// A procedure that ignores every message. Registration needs a non-null one, as the rejected null
// below shows.
LRESULT CALLBACK nothingProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

TEST(WindowClass, RegistrationRejectsBadRecordsAndDuplicates)
{
    WNDCLASSEXA wcex = {};
    wcex.cbSize = sizeof(WNDCLASSEXA);
    wcex.lpfnWndProc = nothingProc;
    wcex.lpszClassName = "unit class";
    // A nonzero return is success. The same record a second time is refused as a duplicate.
    EXPECT_NE(RegisterClassExA(&wcex), 0);
    EXPECT_EQ(RegisterClassExA(&wcex), 0);  // exists already
    wcex.lpszClassName = "UNIT CLASS";
    EXPECT_EQ(RegisterClassExA(&wcex), 0);  // names compare without case

    // Copied and renamed first, so each refusal below comes from the field just changed and not
    // from the duplicate name.
    WNDCLASSEXA bad = wcex;
    bad.lpszClassName = "other";
    // A size field smaller than sizeof(WNDCLASSEXA) is refused.
    bad.cbSize = 48;
    EXPECT_EQ(RegisterClassExA(&bad), 0);
    bad.cbSize = sizeof(WNDCLASSEXA);
    bad.lpfnWndProc = nullptr;
    EXPECT_EQ(RegisterClassExA(&bad), 0);
    bad.lpfnWndProc = nothingProc;
    bad.lpszClassName = "";
    EXPECT_EQ(RegisterClassExA(&bad), 0);
    EXPECT_EQ(RegisterClassExA(nullptr), 0);

    // Stock icon and cursor handles are non-null even without a display.
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

TEST(NoDisplay, WindowFailsAndMessageBoxReturnsAtOnce)
{
    // These stay unset for the rest of this test process, so later tests in it also run without a
    // display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    WNDCLASSEXA wcex = {};
    wcex.cbSize = sizeof(WNDCLASSEXA);
    wcex.lpfnWndProc = nothingProc;
    wcex.lpszClassName = "no display";
    ASSERT_NE(RegisterClassExA(&wcex), 0);
    // Without a display both screen dimensions read 0.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 0);
    EXPECT_EQ(CreateWindowExA(0, "no display", "t", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480,
                              nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // An unknown class fails as well, independently of the display.
    EXPECT_EQ(CreateWindowExA(0, "unknown class", "t", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // Filled with non-zero values beforehand; only the return value is checked here.
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(GetClientRect(nullptr, &rect));
    EXPECT_EQ(platformSdlWindow(nullptr), nullptr);

    // Without a display the box prints "caption: text" on stderr and returns IDOK at once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "inid window fail", "error", MB_ICONERROR), IDOK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("error: inid window fail\n"), std::string::npos);

    // Without a window nothing waits, and WM_QUIT still comes through.
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    PostQuitMessage(5);
    // The code given to PostQuitMessage comes back in wParam, and WM_QUIT is handed out only once.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The probe exits with 11 and two stderr lines when no video driver can start. Naming SDL's
// offscreen driver lets it open a window and print its size.
TEST(NoDisplay, OnlyADriverAskedForByNameMayShowNothing)
{
    const std::string dir = makeTempDir();
    // No runtime directory either: Wayland could not connect, so it is not asked (its client
    // library would complain about XDG_RUNTIME_DIR on stderr).
    const std::vector<std::pair<std::string, std::string>> bare = {
        {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""}, {"SDL_VIDEODRIVER", ""}};
    pid_t pid = spawn({WIN_PROBE, "window"}, bare, dir + "/out", dir + "/err");
    EXPECT_EQ(waitChild(pid, 10000), 11);
    EXPECT_EQ(readFile(dir + "/err"), "video: no display\nerror: no window\n");

    // SDL's own offscreen driver, named: windows (and GL on them) for tests without X.
    std::vector<std::pair<std::string, std::string>> offscreen = bare;
    // back() is SDL_VIDEODRIVER only because it is the last entry of bare; reordering that list
    // would change another variable.
    offscreen.back().second = "offscreen";
    pid = spawn({WIN_PROBE, "window"}, offscreen, dir + "/out", dir + "/err");
    EXPECT_EQ(waitChild(pid, 10000), 0) << readFile(dir + "/err");
    EXPECT_EQ(readFile(dir + "/out"), "1024 768\n");
}

// The runtime directory counts only when it is absolute and non-empty. An absolute display path or
// any socket value is enough on its own. A bare display name like "wayland-1" without a runtime
// directory is not reachable.
TEST(QuietStart, WaylandIsLeftOutOnlyWhereItCouldNotConnect)
{
    struct Case
    {
        const char *display, *socket, *runtimeDir;
        bool reachable;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "", false},
        {nullptr, nullptr, "run/user/1000", false},  // relative: the client refuses it too
        {"wayland-1", nullptr, nullptr, false},
        {nullptr, nullptr, "/run/user/1000", true},
        {"wayland-1", nullptr, "/run/user/1000", true},
        {"/tmp/wayland-9", nullptr, nullptr, true},
        {nullptr, "5", nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform_win::waylandReachable(c.display, c.socket, c.runtimeDir), c.reachable)
            << (c.display ? c.display : "-") << " " << (c.socket ? c.socket : "-") << " "
            << (c.runtimeDir ? c.runtimeDir : "-");
}

// Empty text and the kernel's no-card line give false. A card line starting with a one- or
// two-digit index and a bracket gives true.
TEST(QuietStart, SoundCardsAreReadFromTheKernelList)
{
    EXPECT_FALSE(platform_win::soundCardListed(""));
    EXPECT_FALSE(platform_win::soundCardListed("--- no soundcards ---\n"));
    EXPECT_TRUE(platform_win::soundCardListed(" 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                                              "                      HDA Intel PCH at 0xf7f10000 irq 33\n"));
    EXPECT_TRUE(platform_win::soundCardListed("10 [Loopback       ]: Loopback - Loopback\n"));
}

// Music through SDL's disk audio driver: what is played lands in a raw file.
class Music : public testing::Test
{
protected:
    // The environment must be set before any command opens audio, since SDL reads the driver
    // choice when the device opens.
    void SetUp() override
    {
        dir = makeTempDir();
        // An empty dir would make the output path "/audio.raw" at the root.
        ASSERT_FALSE(dir.empty());
        output = dir + "/audio.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }
    // Closing everything first keeps an alias such as song1 left by a failed test from colliding
    // with the next test. Only then is the driver choice cleared.
    void TearDown() override
    {
        mciSendStringA("close all", nullptr, 0, nullptr);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    std::string dir, output;
};

TEST_F(Music, PlaysAnMp3ThroughTheCommandStrings)
{
    // A name with a blank and a backslash, relative to the working directory.
    ASSERT_EQ(mkdir((dir + "/my music").c_str(), 0755), 0);
    ASSERT_TRUE(writeSineMp3(dir + "/my music/tone.mp3", 1.0, 440.0));
    // The relative file name resolves against the working directory. It is restored before the
    // open's result is asserted, so a failed open cannot leave the test in the temp directory.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Prefilled so the check below proves open wrote an empty string into the 8-byte reply.
    char reply[8] = "junk";
    const MCIERROR opened = mciSendStringA("open \"my music\\tone.mp3\" type mpegvideo alias song1", reply, 8, nullptr);
    EXPECT_EQ(chdir(cwd), 0);
    ASSERT_EQ(opened, 0u);
    EXPECT_STREQ(reply, "");
    // Aliases compare without case, so SONG1 collides with song1.
    EXPECT_EQ(mciSendStringA("open \"my music\\tone.mp3\" type mpegvideo alias SONG1", nullptr, 0, nullptr),
              MCIERR_DUPLICATE_ALIAS);
    ASSERT_EQ(mciSendStringA("play song1", nullptr, 0, nullptr), 0u);
    EXPECT_EQ(mciSendStringA("play song1", nullptr, 0, nullptr), 0u);  // already playing: carries on

    // Half a second of 16-bit stereo at 44.1 kHz.
    const long wanted = 44100 * 4 / 2;
    // Polls every 10 ms for up to 500 rounds, about 5 s, until the disk driver has written that
    // much.
    for (int i = 0; i < 500 && fileSize(output) < wanted; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Closing the playing device stops it even while another one keeps audio open.
    const std::string second = "open \"" + dir + "/my music/tone.mp3\" alias song2";
    // The second open uses an absolute path and no type keyword; opening it must not stop song1.
    ASSERT_EQ(mciSendStringA(second.c_str(), nullptr, 0, nullptr), 0u);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    ASSERT_EQ(mciSendStringA("close song1", nullptr, 0, nullptr), 0u);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // After close the alias is gone, so play reports an unknown device.
    EXPECT_EQ(mciSendStringA("play song1", nullptr, 0, nullptr), MCIERR_INVALID_DEVICE_NAME);
    ASSERT_EQ(mciSendStringA("close song2", nullptr, 0, nullptr), 0u);

    const std::vector<int16_t> samples = readSamples(output);
    // Each int16_t sample is 2 bytes, so samples.size() * 2 is the byte count compared with
    // wanted.
    ASSERT_GE(long(samples.size() * 2), wanted);
    // The sine of amplitude 16384 has an RMS of about 11585 where it plays.
    EXPECT_GT(leftRms(samples), 2000.0);
    EXPECT_NEAR(leftFrequency(samples, 44100, 4000), 440.0, 10.0);
}

TEST_F(Music, MissingOrUndecodableFilesFailAndNothingElseBreaks)
{
    // A failed open registers no alias, so play and close both report an unknown device
    // afterwards.
    EXPECT_EQ(mciSendStringA("open \"nowhere/none.mp3\" type mpegvideo alias song1", nullptr, 0, nullptr),
              MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(mciSendStringA("play song1", nullptr, 0, nullptr), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(mciSendStringA("close song1", nullptr, 0, nullptr), MCIERR_INVALID_DEVICE_NAME);

    // 4096 repeated bytes are no decodable MP3 and give MCIERR_INVALID_FILE, as does a directory
    // path below.
    ASSERT_TRUE(writeFile(dir + "/noise.mp3", std::string(4096, '\x5a')));
    const std::string open = "open \"" + dir + "/noise.mp3\" type mpegvideo alias song2";
    EXPECT_EQ(mciSendStringA(open.c_str(), nullptr, 0, nullptr), MCIERR_INVALID_FILE);
    const std::string folder = "open \"" + dir + "\" type mpegvideo alias song3";
    EXPECT_EQ(mciSendStringA(folder.c_str(), nullptr, 0, nullptr), MCIERR_INVALID_FILE);
    EXPECT_EQ(mciSendStringA("play song2", nullptr, 0, nullptr), MCIERR_INVALID_DEVICE_NAME);
    // With nothing open, "close all" still succeeds.
    EXPECT_EQ(mciSendStringA("close all", nullptr, 0, nullptr), 0u);
}

// Without a sound card (and without an ALSA configuration of one's own) SDL is asked for the sound
// servers only: ALSA, which cannot open, does not print its configuration walk. The one line
// that remains says why there is no sound.
TEST_F(Music, WithoutASoundCardOnlySoundServersAreAsked)
{
    // The test is skipped when /proc/asound/cards lists a card or any ALSA configuration exists; a
    // fileSize of zero or more is taken as the file being there.
    const char* home = std::getenv("HOME");
    if (platform_win::soundCardListed(readFile("/proc/asound/cards")) || std::getenv("ALSA_CONFIG_PATH") ||
        fileSize("/etc/asound.conf") >= 0 || (home && fileSize(std::string(home) + "/.asoundrc") >= 0))
        GTEST_SKIP() << "this machine has a sound card or an ALSA configuration";
    // Unset so SDL chooses drivers itself instead of the disk driver from SetUp.
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(writeSineMp3(dir + "/tone.mp3", 0.2, 440.0));
    const std::string open = "open \"" + dir + "/tone.mp3\" type mpegvideo alias song1";
    testing::internal::CaptureStderr();
    const MCIERROR opened = mciSendStringA(open.c_str(), nullptr, 0, nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("ALSA"), std::string::npos) << err;
    // Either the open found a driver other than alsa, or it failed with MCIERR_HARDWARE and a
    // single line naming the missing sound card.
    if (opened == 0)
        EXPECT_TRUE(SDL_GetCurrentAudioDriver() && std::string(SDL_GetCurrentAudioDriver()) != "alsa");
    else
    {
        EXPECT_EQ(opened, MCIERR_HARDWARE);
        EXPECT_NE(err.find("music: no audio device: no sound card"), std::string::npos) << err;
    }
    // The choice was for that start only: a driver named later is used as named.
    EXPECT_EQ(SDL_GetHint(SDL_HINT_AUDIODRIVER), nullptr);
}

// An unknown driver name makes open fail with MCIERR_HARDWARE, and no alias is kept.
TEST_F(Music, NoAudioDeviceFailsQuietly)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(writeSineMp3(dir + "/tone.mp3", 0.2, 440.0));
    const std::string open = "open \"" + dir + "/tone.mp3\" type mpegvideo alias song1";
    EXPECT_EQ(mciSendStringA(open.c_str(), nullptr, 0, nullptr), MCIERR_HARDWARE);
    EXPECT_EQ(mciSendStringA("play song1", nullptr, 0, nullptr), MCIERR_INVALID_DEVICE_NAME);
}
}
