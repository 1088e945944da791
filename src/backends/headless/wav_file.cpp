#include "backends/headless/wav_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {
constexpr int SampleRate = 44100;
constexpr int64_t BlockSamples = 1024;
constexpr int64_t HeaderBytes = 44;

// The sample at a virtual time, without overflow for any time the driver can reach.
constexpr int64_t SampleAt(int64_t micros) {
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

std::string Reason(const std::string& path) {
    return "cannot write " + path + ": " + std::strerror(errno);
}
} // namespace

static_assert(SampleAt(BeeperWavFile::LongestMicros) * 2 + HeaderBytes - 8 <= int64_t{UINT32_MAX});
static_assert(SampleAt(BeeperWavFile::LongestMicros + 1) * 2 + HeaderBytes - 8 >
              int64_t{UINT32_MAX});

BeeperWavFile::BeeperWavFile() : synth_(SampleRate) {}

BeeperWavFile::~BeeperWavFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
        std::remove(partPath_.c_str());
    }
}

bool BeeperWavFile::open(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::file_status target = fs::symlink_status(path, ignored);
    if (fs::is_directory(fs::status(path, ignored))) {
        error = "cannot write " + path + ": it is a folder";
        return false;
    }
    // A new or plain file is replaced at the end by a file made beside it. Anything else (a
    // link, a FIFO, /dev/stdout) is written through at the end, from a file in the temporary
    // folder.
    replace_ = !fs::exists(target) || fs::is_regular_file(target);
    path_ = path;
    const fs::path folder =
        replace_ ? fs::absolute(path, ignored).parent_path() : fs::temp_directory_path(ignored);
    partPath_ = (folder / (fs::path(path).filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(partPath_.data());
    if (fd < 0) {
        error = Reason(path);
        return false;
    }
    // The permissions a plain new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "w+b");
    const uint8_t placeholder[HeaderBytes] = {};
    if (file_ == nullptr || std::fwrite(placeholder, 1, HeaderBytes, file_) != HeaderBytes) {
        error = Reason(path);
        if (file_ == nullptr) close(fd);
        return false;
    }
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

void BeeperWavFile::renderBlocksBefore(int64_t sample) {
    while (rendered_ + BlockSamples <= sample) renderBlock(BlockSamples);
}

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
    bool written = std::fseek(file_, 0, SEEK_SET) == 0 &&
                   std::fwrite(header, 1, HeaderBytes, file_) == HeaderBytes &&
                   std::fflush(file_) == 0;
    if (written && !replace_) written = copyInto(path_);
    written = std::fclose(file_) == 0 && written;
    file_ = nullptr;
    if (written && replace_) written = std::rename(partPath_.c_str(), path_.c_str()) == 0;
    if (!written) error = Reason(path_);
    std::remove(partPath_.c_str());
    return written;
}

bool BeeperWavFile::copyInto(const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fseek(file_, 0, SEEK_SET) != 0) {
        if (out != nullptr) std::fclose(out);
        return false;
    }
    char buffer[65536];
    bool written = true;
    for (std::size_t count; written && (count = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
        written = std::fwrite(buffer, 1, count, out) == count;
    written = std::ferror(file_) == 0 && written;
    return std::fclose(out) == 0 && written;
}
