/*
 * Loads and stores replays and puts a replay's speed table in place. Files are read through one
 * bounded loader, whose callers then decode the bytes or check them against a size limit and a
 * digest. Writing goes to a temporary file that takes the target's name only once it is complete.
 * Failure comes back as false with the reason in `why`.
 */
#include "backends/common/replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/text_file.h"

namespace {
constexpr const char* TableName = "vysl.txt";

// At most `largest` + 1 bytes of a regular file, so a larger one shows as larger.
bool ReadSmallFile(const std::string& path, std::size_t largest, std::string& bytes,
                   std::string& why) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            why = "cannot read " + path + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        // The size is tested before the append, so a file over the limit leaves more than
        // `largest` bytes here and the caller can tell by the size alone.
        if (count == 0 || bytes.size() > largest) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    return true;
}

// High nibble first, two digits a byte: 0x4f gives "4f", a whole digest 64 digits.
std::string Hex(const Sha256Digest& digest) {
    static const char* const Digits = "0123456789abcdef";
    std::string hex;
    for (const uint8_t b : digest) {
        hex += Digits[b >> 4];
        hex += Digits[b & 15];
    }
    return hex;
}
} // namespace

bool ReadReplayFile(const std::string& path, Replay& replay, std::string& why) {
    std::string bytes;
    if (!ReadSmallFile(path, LargestReplayBytes, bytes, why)) return false;
    if (!DecodeReplay(bytes, replay, why)) {
        why = path + ": " + why;
        return false;
    }
    return true;
}

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& why) {
    const std::string bytes = EncodeReplay(replay);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // mkstemp fills in the Xs in place, so `part` then holds the real name for the rename and the
    // unlink.
    std::string part = folder + "/.korval-replay-XXXXXX";
    int fd = mkstemp(part.data());
    if (fd < 0) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // A replay is for sharing: the mode a new file gets, not mkstemp's private one.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so the old value goes straight back. With a mask of
    // 022 the file gets 0644.
    umask(mask);
    // The owner always reads and writes it (Emscripten's files report a mask of everything).
    fchmod(fd, (0666 & ~mask) | S_IRUSR | S_IWUSR);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        written += static_cast<std::size_t>(count);
    }
    const int reason = written == bytes.size() ? 0 : errno;
    // The order matters: the data is flushed to disk before the rename makes it visible under the
    // final name, and a failing step stops the ones after it.
    if (reason != 0 || fsync(fd) != 0 || close(fd) != 0 ||
        rename(part.c_str(), path.c_str()) != 0) {
        why = "cannot write " + path + ": " + std::strerror(reason != 0 ? reason : errno);
        if (reason != 0) close(fd);
        unlink(part.c_str());
        return false;
    }
    return true;
}

bool ReadTableForReplay(std::string& bytes, std::string& why) {
    if (!ReadSmallFile(TableName, LargestReplayTable, bytes, why)) return false;
    if (bytes.size() > LargestReplayTable) {
        why = std::string(TableName) + " is larger than a replay carries (" +
              std::to_string(LargestReplayTable) + " bytes)";
        return false;
    }
    return true;
}

bool UseReplayTable(const Replay& replay, std::string& why) {
    if (!replay.shippedTable) {
        ServeTextFile(TableName, replay.tableBytes);
        return true;
    }
    ServeTextFile(TableName, std::nullopt);
    std::string bytes;
    if (!ReadTableForReplay(bytes, why)) {
        // The right side is built before the assignment, so the reader's own reason survives at
        // the end of the new message.
        why = "the replay was played with the speed table " + Hex(replay.tableDigest) + ", and " +
              why;
        return false;
    }
    if (Sha256(bytes) != replay.tableDigest) {
        why = "the replay was played with the speed table " + Hex(replay.tableDigest) +
              ", and ./vysl.txt is another (" + Hex(Sha256(bytes)) + ")";
        return false;
    }
    return true;
}
