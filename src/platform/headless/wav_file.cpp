#include "platform/headless/wav_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/beeper_synth.h"

namespace {
constexpr int SampleRate = 44100;

void Put16(std::FILE* f, uint16_t v) {
    std::fputc(v & 0xFF, f);
    std::fputc(v >> 8, f);
}

void Put32(std::FILE* f, uint32_t v) {
    Put16(f, static_cast<uint16_t>(v & 0xFFFF));
    Put16(f, static_cast<uint16_t>(v >> 16));
}
constexpr int64_t HeaderBytes = 44;

// The sample at a virtual time, without overflow for any time the driver can reach.
int64_t SampleAt(int64_t micros) {
    return micros / 1000000 * SampleRate + micros % 1000000 * SampleRate / 1000000;
}
} // namespace

bool WriteBeeperWav(const std::string& path, const std::vector<ToneEvent>& tones, int64_t endMicros,
                    std::string& error) {
    // The RIFF sizes are 32-bit: the whole file must stay below 4 GiB.
    if (SampleAt(endMicros) * 2 + HeaderBytes - 8 > int64_t{UINT32_MAX}) {
        error = "the run is too long for a WAV file (at most 4 GiB, about 13.5 hours of sound)";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot write " + path;
        return false;
    }
    const auto samples = static_cast<uint32_t>(SampleAt(endMicros));
    std::fputs("RIFF", f);
    Put32(f, 36 + samples * 2);
    std::fputs("WAVEfmt ", f);
    Put32(f, 16);
    Put16(f, 1); // PCM
    Put16(f, 1); // mono
    Put32(f, SampleRate);
    Put32(f, SampleRate * 2);
    Put16(f, 2);
    Put16(f, 16);
    std::fputs("data", f);
    Put32(f, samples * 2);

    // The same synth as the desktop's audio, so the file sounds as the game does.
    BeeperSynth synth(SampleRate);
    for (const ToneEvent& tone : tones) synth.setTone(SampleAt(tone.atMicros), tone.hz);
    int16_t block[1024];
    for (uint32_t done = 0; done < samples;) {
        const uint32_t count = std::min<uint32_t>(1024, samples - done);
        synth.render(block, count);
        for (uint32_t i = 0; i < count; ++i) Put16(f, static_cast<uint16_t>(block[i]));
        done += count;
    }
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
