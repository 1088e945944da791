#include "platform/headless/wav_file.h"

#include <cstdint>
#include <cstdio>

namespace {
constexpr int SampleRate = 44100;
constexpr int16_t Amplitude = 8000;

void Put16(std::FILE* f, uint16_t v) {
    std::fputc(v & 0xFF, f);
    std::fputc(v >> 8, f);
}

void Put32(std::FILE* f, uint32_t v) {
    Put16(f, static_cast<uint16_t>(v & 0xFFFF));
    Put16(f, static_cast<uint16_t>(v >> 16));
}
} // namespace

bool WriteBeeperWav(const std::string& path, const std::vector<ToneEvent>& tones,
                    int64_t endMicros) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const auto samples = static_cast<uint32_t>(endMicros * SampleRate / 1000000);
    std::fputs("RIFF", f);
    Put32(f, 36 + samples * 2);
    std::fputs("WAVEfmt ", f);
    Put32(f, 16);
    Put16(f, 1);
    Put16(f, 1);
    Put32(f, SampleRate);
    Put32(f, SampleRate * 2);
    Put16(f, 2);
    Put16(f, 16);
    std::fputs("data", f);
    Put32(f, samples * 2);
    std::size_t next = 0;
    int hz = 0;
    double phase = 0;
    for (uint32_t i = 0; i < samples; ++i) {
        const int64_t at = int64_t{i} * 1000000 / SampleRate;
        while (next < tones.size() && tones[next].atMicros <= at) hz = tones[next++].hz;
        int16_t value = 0;
        if (hz > 0) {
            phase += static_cast<double>(hz) / SampleRate;
            phase -= static_cast<int>(phase);
            value = phase < 0.5 ? Amplitude : static_cast<int16_t>(-Amplitude);
        }
        Put16(f, static_cast<uint16_t>(value));
    }
    return std::fclose(f) == 0;
}
