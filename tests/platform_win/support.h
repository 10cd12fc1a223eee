#pragma once
// Fixtures of the platform_win tests: MP3 files made on the spot, child processes
// with their own environment, raw audio analysis.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace win_test
{
// A fresh empty directory under the system's temporary folder.
std::string makeTempDir();

// Writes `seconds` of a sine of `hertz` (amplitude half of full scale, mono 44.1 kHz)
// as an MP3 file. False on failure.
bool writeSineMp3(const std::string& path, double seconds, double hertz);

std::string readFile(const std::string& path);
bool writeFile(const std::string& path, const std::string& content);
long fileSize(const std::string& path);  // -1 when missing

// Starts argv[0] with the given environment changes (an empty value removes the
// variable), stdin from /dev/null, stdout and stderr into the given files.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const std::string& stdoutPath, const std::string& stderrPath);

// Waits up to timeoutMs for the child; kills it on timeout. Returns its exit status,
// or -1 when it timed out or died from a signal.
int waitChild(pid_t pid, int timeoutMs);

// Runs a shell command; returns its stdout (trailing newline removed) and sets *status.
std::string shell(const std::string& command, int* status = nullptr);

// 16-bit stereo samples (as SDL's disk driver writes them): root mean square of the
// left channel, and its frequency counted from zero crossings over the part that is
// louder than `floor`.
double leftRms(const std::vector<int16_t>& stereo);
double leftFrequency(const std::vector<int16_t>& stereo, int rate, int floor);
std::vector<int16_t> readSamples(const std::string& path);
}
