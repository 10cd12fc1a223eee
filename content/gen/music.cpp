// An original piece in A minor at 120 beats per minute: pad, bass, arpeggio, drums and a
// lead, entering and leaving in sections that follow the timeline of the demo.
#include "content/gen/music.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "content/gen/manifest.h"

namespace content {

namespace {

// The samples cover kMusicSeconds at kRate samples per second, and one beat lasts kBeat seconds,
// so there are two beats per second.
constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 32000;
constexpr double kBeat = 0.5;  // seconds

// Equal-tempered pitch with note 69 at 440 Hz; note 57 gives 440 * 2^(-1) = 220 Hz.
double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

struct Rng {
    uint32_t s = 0x12345678u;
    // Xorshift step; the nonzero seed keeps the state nonzero, and the result lies in [-1, 1).
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return double(s) / 4294967296.0 * 2 - 1;
    }
};

// Chord roots of an eight-bar progression (Am, F, C, G, Am, F, E, E) and their triads.
const int kRoots[8] = {57, 53, 48, 55, 57, 53, 52, 52};
const int kThird[8] = {3, 4, 4, 4, 3, 4, 4, 4};
const int kLead[32] = {76, 74, 72, 74, 76, 76, 76, -1, 74, 74, 74, -1, 76, 79, 79, -1,
                       76, 74, 72, 74, 76, 76, 76, 76, 74, 74, 76, 74, 72, -1, -1, -1};

// Section levels over time: pad, bass, arp, drums, lead.
void levels(double t, double lv[5]) {
    // Rises from 0 at a to 1 at b; for example ramp(14, 16) at t = 15 is 0.5.
    auto ramp = [&](double a, double b) { return t < a ? 0.0 : t > b ? 1.0 : (t - a) / (b - a); };
    // Every voice fades out together over the last eight seconds.
    double end = 1.0 - ramp(kMusicSeconds - 8, kMusicSeconds);
    lv[0] = 1.0 * end;
    lv[1] = ramp(14, 16) * end;
    // The arpeggio drops to 0.3 from 160 to 162 s and climbs back to full from 196 to 198 s.
    lv[2] = (ramp(30, 32) - 0.7 * ramp(160, 162) + 0.7 * ramp(196, 198)) * end;
    lv[3] = (ramp(46, 48) - ramp(158, 160) + ramp(192, 194)) * end;
    // The lead enters at 60 to 62 s, leaves at 120 to 122 s and returns at 196 to 198 s.
    lv[4] = (ramp(60, 62) * (1 - ramp(120, 122)) + ramp(196, 198)) * end;
}

std::vector<float> render() {
    size_t n = size_t(kMusicSeconds * kRate);
    std::vector<float> out(n);
    Rng rng;
    // Oscillator phases in cycles: slots 0 to 5 for the pad, 6 for bass, 7 for arpeggio, 8 for
    // kick and 9 for lead.
    double phase[16] = {0};
    double lp = 0, bassLp = 0, noiseLp = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double beat = t / kBeat;
        // A bar is four beats, or two seconds, so the eight chords repeat every 16 seconds.
        int bar = int(beat / 4);
        double inBeat = beat - std::floor(beat);
        int chord = bar % 8;
        int root = kRoots[chord];
        double lv[5];
        levels(t, lv);
        double s = 0;
        // Pad: detuned saws on the triad, slowly filtered.
        int triad[3] = {root, root + kThird[chord], root + 7};
        double pad = 0;
        for (int k = 0; k < 3; ++k)
            for (int d = 0; d < 2; ++d) {
                double& ph = phase[k * 2 + d];
                // Each triad note sounds an octave up as two saws detuned by ±0.3%.
                ph += midiHz(triad[k] + 12) * (d ? 1.003 : 0.997) / kRate;
                // Wraps the phase into [0, 1) so the saw value 2 * ph - 1 stays in [-1, 1).
                ph -= std::floor(ph);
                pad += 2 * ph - 1;
            }
        double cutoff = 0.04 + 0.03 * std::sin(2 * kPi * t / 16);
        // One-pole low-pass whose coefficient sweeps between 0.01 and 0.07 over 16 seconds.
        lp += cutoff * (pad - lp);
        s += 0.06 * lv[0] * lp;
        // Bass: eighth notes of the root, plucked.
        double eighth = beat * 2 - std::floor(beat * 2);
        // Plays an octave below the root, jumping an octave up on every fourth eighth; root 57
        // gives note 45, or 110 Hz, and 220 Hz on the jump.
        phase[6] += midiHz(root - 12 + ((int(beat * 2) % 4 == 3) ? 12 : 0)) / kRate;
        phase[6] -= std::floor(phase[6]);
        double bass = (2 * phase[6] - 1) * std::exp(-eighth * 3);
        bassLp += 0.08 * (bass - bassLp);
        s += 0.22 * lv[1] * bassLp;
        // Arpeggio: sixteenth notes up the triad, square wave.
        int step = int(beat * 4);
        double six = beat * 4 - step;
        // The arpeggio climbs the triad and moves up another octave on each alternate group of
        // three sixteenths.
        int arpNote = triad[step % 3] + 24 + ((step / 3) % 2) * 12;
        phase[7] += midiHz(arpNote) / kRate;
        phase[7] -= std::floor(phase[7]);
        s += 0.05 * lv[2] * (phase[7] < 0.5 ? 1 : -1) * std::exp(-six * 4);
        // Drums: kick on every beat, snare on 2 and 4, hats on the off-beats.
        double kickEnv = std::exp(-inBeat * 18);
        // Kick pitch falls from 135 Hz toward 45 Hz within each beat.
        phase[8] += (45 + 90 * std::exp(-inBeat * 30)) / kRate;
        double kick = std::sin(2 * kPi * phase[8]) * kickEnv;
        double noise = rng.next();
        noiseLp += 0.5 * (noise - noiseLp);
        int beatNo = int(beat) % 4;
        double snare = (beatNo == 1 || beatNo == 3) ? noiseLp * std::exp(-inBeat * 14) : 0;
        double hatPos = beat * 2 - std::floor(beat * 2);
        // Hats sound only on odd eighths, using noise minus its low-passed part, which is the high
        // end of the noise.
        double hat = int(beat * 2) % 2 ? (noise - noiseLp) * std::exp(-hatPos * 40) : 0;
        s += lv[3] * (0.35 * kick + 0.18 * snare + 0.06 * hat);
        // Lead: a slow melody over two bars per phrase, with vibrato.
        int leadStep = int(beat) % 32;
        int note = kLead[leadStep];
        if (note > 0) {
            phase[9] += midiHz(note) * (1 + 0.004 * std::sin(2 * kPi * 5.5 * t)) / kRate;
            phase[9] -= std::floor(phase[9]);
            double tri = 1 - 4 * std::fabs(phase[9] - 0.5);
            // Attacks over the first twentieth of a beat, then settles toward 0.6 of its level.
            s += 0.09 * lv[4] * tri * std::min(1.0, inBeat * 20) * (0.6 + 0.4 * std::exp(-inBeat * 2));
        }
        // Tanh soft clipping keeps every sample inside ±0.8.
        out[i] = float(std::tanh(s * 1.4) * 0.8);
    }
    return out;
}

}  // namespace

// Renders the whole piece in memory first, then encodes it as mono 96 kbps MP3 at the same rate;
// it returns false if LAME setup, encoding, opening, writing or closing fails.
bool writeMusic(const std::string& path) {
    std::vector<float> pcm = render();
    lame_global_flags* gf = lame_init();
    if (!gf) return false;
    lame_set_in_samplerate(gf, kRate);
    lame_set_out_samplerate(gf, kRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 96);
    lame_set_quality(gf, 7);
    lame_set_bWriteVbrTag(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return false;
    }
    std::vector<unsigned char> mp3;
    // 1 MiB stays above LAME's worst-case output of about 1.25 * 65536 + 7200 bytes per chunk.
    std::vector<unsigned char> buf(1 << 20);
    const size_t chunk = 1 << 16;
    for (size_t i = 0; i < pcm.size(); i += chunk) {
        int n = int(std::min(chunk, pcm.size() - i));
        // The right channel is null because the stream is mono.
        int got = lame_encode_buffer_ieee_float(gf, pcm.data() + i, nullptr, n, buf.data(), int(buf.size()));
        if (got < 0) {
            lame_close(gf);
            return false;
        }
        mp3.insert(mp3.end(), buf.begin(), buf.begin() + got);
    }
    // Emits the frames still held by the encoder.
    int got = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (got > 0) mp3.insert(mp3.end(), buf.begin(), buf.begin() + got);
    lame_close(gf);
    // A path without a directory resolves to "."; std::filesystem throws if the directories cannot
    // be created.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty() ? "." : std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(mp3.data(), 1, mp3.size(), f) == mp3.size();
    // Both the full write and a clean close are needed for success.
    return std::fclose(f) == 0 && ok;
}

}  // namespace content
