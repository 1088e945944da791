/*
 * Reads a file whole through zlib, after checking on the open descriptor that it is a regular
 * file. Once gzdopen succeeds, gzclose also closes the descriptor. Each failure sets error and
 * returns nothing, so the caller gets no partial data.
 */
#include "backends/common/gzip_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

std::optional<std::vector<uint8_t>> ReadGzipFile(const std::string& path, std::size_t maxBytes,
                                                 std::string& error) {
    // Only a regular file: a FIFO or a device could block the open or a read, or never end.
    // Non-blocking, so a FIFO without a writer cannot hold up the open before the check.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENXIO || errno == ENODEV ? "not a regular file" : std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    const bool known = fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        error = known ? "not a regular file" : std::strerror(errno);
        close(fd);
        return std::nullopt;
    }
    // Cleared so that a failure that sets no errno is not reported with an older one's text.
    errno = 0;
    gzFile file = gzdopen(fd, "rb");
    if (file == nullptr) {
        error = errno != 0 ? std::strerror(errno) : "cannot open";
        close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    for (;;) {
        const int got = gzread(file, chunk, sizeof chunk);
        if (got < 0) {
            int code = 0;
            const char* why = gzerror(file, &code);
            // The message belongs to the gzFile, so it is copied before gzclose frees it.
            error = code == Z_ERRNO ? std::strerror(errno) : why;
            gzclose(file);
            return std::nullopt;
        }
        if (got == 0) break;
        // Counts uncompressed bytes before they are added, so a small file that expands hugely
        // stops here.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            error = "larger than " + std::to_string(maxBytes) + " bytes";
            gzclose(file);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // A truncated stream can end in an ordinary read of 0; gzclose then reports it.
    if (gzclose(file) != Z_OK) {
        error = "cut short or corrupt";
        return std::nullopt;
    }
    return bytes;
}
