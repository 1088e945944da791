/*
 * Streams synthesized beeper sound into a PCM WAV through an OutputFile. open reserves room for
 * the header, tone renders the blocks a new change has settled, and finish renders the rest, fills
 * in the header and has OutputFile put the result in place. rendered_ counts the samples passed on
 * so far.
 */
#include "backends/headless/wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr int SampleRate = 44100;
constexpr int64_t BlockSamples = 1024;
constexpr int64_t HeaderBytes = 44;

// The sample at a virtual time, without overflow for any time the driver can reach.
constexpr int64_t SampleAt(int64_t micros) {
    // Whole seconds and the remainder are scaled apart to keep the products small: 1,500,000 gives
    // 44100 + 22050 = 66150.
    return micros / 1000000 * SampleRate + micros % 1000000 * SampleRate / 1000000;
}

void Put16(uint8_t* out, uint16_t v) {
    out[0] = static_cast<uint8_t>(v & 0xFF);
    out[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out + 2, static_cast<uint16_t>(v >> 16));
}

void PutHeader(uint8_t (&out)[HeaderBytes], uint32_t samples) {
    std::memcpy(out, "RIFF", 4);
    // The size field counts what follows it: 36 more header bytes and two bytes a sample.
    Put32(out + 4, 36 + samples * 2);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    Put32(out + 16, 16);
    Put16(out + 20, 1); // PCM
    Put16(out + 22, 1); // mono
    Put32(out + 24, SampleRate);
    Put32(out + 28, SampleRate * 2);
    Put16(out + 32, 2);
    Put16(out + 34, 16);
    std::memcpy(out + 36, "data", 4);
    Put32(out + 40, samples * 2);
}

} // namespace

// LongestMicros gives 2147483629 samples and a size field of 4294967294; one microsecond more adds
// a sample and makes it 4294967296, past 32 bits.
static_assert(SampleAt(BeeperWavFile::LongestMicros) * 2 + HeaderBytes - 8 <= int64_t{UINT32_MAX});
static_assert(SampleAt(BeeperWavFile::LongestMicros + 1) * 2 + HeaderBytes - 8 >
              int64_t{UINT32_MAX});

BeeperWavFile::BeeperWavFile() : synth_(SampleRate) {}

bool BeeperWavFile::open(const std::string& path, std::string& error) {
    path_ = path;
    if (!out_.open(path, OutputTarget::AnyWritable, error)) return false;
    file_ = out_.stream();
    const uint8_t placeholder[HeaderBytes] = {};
    std::fwrite(placeholder, 1, HeaderBytes, file_);
    return true;
}

// Whole blocks are rendered once every change inside them is known: changes come in time order,
// so a block that ends before this change is final. The samples come out as one pass over the
// whole run would give them.
void BeeperWavFile::tone(const ToneEvent& tone) {
    const int64_t at = SampleAt(tone.atMicros);
    synth_.setTone(at, tone.hz);
    renderBlocksBefore(at);
}

// A block ending exactly at sample is rendered too. From the start, sample 66150 lets 64 blocks
// out (65536 samples); the other 614 wait for a later change or finish.
void BeeperWavFile::renderBlocksBefore(int64_t sample) {
    while (rendered_ + BlockSamples <= sample) renderBlock(BlockSamples);
}

// count may be at most BlockSamples, the room in both buffers; only the last block is shorter.
void BeeperWavFile::renderBlock(int64_t count) {
    int16_t block[BlockSamples];
    uint8_t bytes[BlockSamples * 2];
    synth_.render(block, static_cast<std::size_t>(count));
    for (int64_t i = 0; i < count; ++i) Put16(bytes + 2 * i, static_cast<uint16_t>(block[i]));
    if (file_ != nullptr) std::fwrite(bytes, 2, static_cast<std::size_t>(count), file_);
    rendered_ += count;
}

bool BeeperWavFile::finish(int64_t endMicros, std::string& error) {
    const int64_t samples = SampleAt(endMicros);
    if (file_ == nullptr) {
        error = "cannot write " + path_ + ": not open";
        return false;
    }
    if (endMicros > LongestMicros) {
        error = "cannot write " + path_ + ": more sound than a WAV file holds (4 GiB, 13.5 hours)";
        return false;
    }
    while (rendered_ < samples) renderBlock(std::min(BlockSamples, samples - rendered_));
    uint8_t header[HeaderBytes];
    PutHeader(header, static_cast<uint32_t>(samples));
    // Unlike rewind, fseek keeps the stream's error flag, so out_.finish still sees an earlier
    // failed fwrite.
    const bool placed = std::fseek(file_, 0, SEEK_SET) == 0;
    if (placed) std::fwrite(header, 1, HeaderBytes, file_);
    file_ = nullptr;
    if (placed) return out_.finish(error);
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
}
