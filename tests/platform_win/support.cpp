/*
 * Helpers for the platform_win tests: scratch directories, MP3 files encoded with LAME, whole-file
 * reads and writes, child processes with their own environment and redirected output, and analysis
 * of raw 16-bit stereo audio. A test starts a child with spawn and then reaps it with waitChild.
 * It reads the child's audio output with readSamples, which gives the interleaved samples that
 * leftRms and leftFrequency measure.
 */
#include "tests/platform_win/support.h"

#include <fcntl.h>
#include <lame/lame.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/scratch_dir.h"

namespace win_test
{
std::string makeTempDir()
{
    // Any exception from the scratch directory becomes an empty string, so callers must treat ""
    // as failure.
    try {
        return test_support::makeScratchDir("platform_win");
    } catch (const std::exception&) {
        return "";
    }
}

bool writeSineMp3(const std::string& path, double seconds, double hertz)
{
    const int rate = 44100;
    // The count is truncated; 0.5 s gives 22050 samples, and the amplitude 16384 is half of full
    // scale.
    const int count = int(seconds * rate);
    std::vector<short> pcm(count);
    for (int i = 0; i < count; ++i)
        pcm[i] = short(std::lround(16384.0 * std::sin(2.0 * M_PI * hertz * i / rate)));

    lame_global_flags* lame = lame_init();
    if (!lame)
        return false;
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 5);
    bool ok = lame_init_params(lame) >= 0;
    // Twice (1.25 × samples + 7200) bytes leaves room for both the encode and the flush; one
    // second of audio gives (55125 + 7200) × 2 = 124650 bytes.
    std::vector<unsigned char> mp3(size_t(1.25 * count + 7200) * 2);
    int size = 0;
    if (ok)
    {
        int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), count, mp3.data(), int(mp3.size()));
        ok = n >= 0;
        size = ok ? n : 0;
    }
    if (ok)
    {
        // The flush appends its frames after the bytes already encoded, into the space that is
        // left.
        int n = lame_encode_flush(lame, mp3.data() + size, int(mp3.size()) - size);
        ok = n >= 0;
        size += ok ? n : 0;
    }
    lame_close(lame);
    // Only the `size` bytes produced are written, not the whole buffer.
    return ok && writeFile(path, std::string(reinterpret_cast<const char*>(mp3.data()), size_t(size)));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    // False when the file could not be opened or the write failed.
    return bool(out);
}

long fileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const std::string& stdoutPath, const std::string& stderrPath)
{
    // Everything the child needs is prepared here: between fork and exec a
    // threaded process may only make async-signal-safe calls.
    std::vector<std::string> vars;
    // Each inherited variable is kept unless its name appears in `env`. A change with an empty
    // value therefore removes the variable, because it is dropped here and not re-added below.
    for (char** e = environ; *e; ++e)
    {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('='));
        bool replaced = false;
        for (const auto& change : env)
            replaced = replaced || change.first == name;
        if (!replaced)
            vars.push_back(var);
    }
    for (const auto& [name, value] : env)
        if (!value.empty())
            vars.push_back(name + "=" + value);
    std::vector<char*> envp, args;
    // envp and args point into `vars` and `argv`, which stay alive in the child's copy of memory
    // until execve.
    for (std::string& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The parent gets the child's pid, or -1 if fork failed.
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    int in = open("/dev/null", O_RDONLY);
    int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Status 127 reports a failed redirection, the same as a failed exec.
    if (in < 0 || out < 0 || err < 0)
        _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // args[0] is used as a path as it stands; PATH is not searched.
    execve(args[0], args.data(), envp.data());
    _exit(127);
}

int waitChild(pid_t pid, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;)
    {
        // The child is polled every 10 ms until the deadline.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0)
            return -1;
        if (std::chrono::steady_clock::now() > end)
        {
            // After the kill, the blocking waitpid reaps the child.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string shell(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int rc = pclose(pipe);
    // A command killed by a signal reports -1, as in waitChild.
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

std::vector<int16_t> readSamples(const std::string& path)
{
    const std::string bytes = readFile(path);
    // An odd last byte is dropped; the bytes are little-endian, so 0x34, 0x12 make 0x1234.
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint16_t(uint8_t(bytes[2 * i])) | uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
    return samples;
}

double leftRms(const std::vector<int16_t>& stereo)
{
    double sum = 0;
    size_t n = 0;
    // With a step of 2, only left samples of the interleaved pairs are read; n counts frames.
    for (size_t i = 0; i < stereo.size(); i += 2, ++n)
        sum += double(stereo[i]) * stereo[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

double leftFrequency(const std::vector<int16_t>& stereo, int rate, int floor)
{
    // first and last are the frames whose left sample exceeds `floor` in magnitude.
    size_t first = SIZE_MAX, last = 0;
    for (size_t i = 0; i < stereo.size(); i += 2)
        if (std::abs(int(stereo[i])) > floor)
        {
            first = std::min(first, i / 2);
            last = i / 2;
        }
    if (first == SIZE_MAX || last <= first)
        return 0.0;
    // Rising crossings of the left channel, with a little hysteresis.
    int crossings = 0;
    bool below = stereo[2 * first] < 0;
    size_t firstCrossing = 0, lastCrossing = 0;
    for (size_t f = first; f <= last; ++f)
    {
        const int v = stereo[2 * f];
        // A rising crossing counts only after the signal has gone below -64 and then above 64, so
        // noise near zero is ignored.
        if (below && v > 64)
        {
            if (crossings == 0)
                firstCrossing = f;
            lastCrossing = f;
            ++crossings;
            below = false;
        }
        else if (!below && v < -64)
            below = true;
    }
    if (crossings < 2)
        return 0.0;
    // Between the first and last crossings lie crossings - 1 periods. For example, 5 crossings 400
    // frames apart at 44100 Hz give 4 × 44100 / 400 = 441 Hz.
    return double(crossings - 1) * rate / double(lastCrossing - firstCrossing);
}
}
