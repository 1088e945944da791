#include "backends/common/gzip_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

std::optional<std::vector<uint8_t>> ReadGzipFile(const std::string& path, std::size_t maxBytes,
                                                 std::string& error) {
    errno = 0;
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = errno != 0 ? std::strerror(errno) : "cannot open";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    for (;;) {
        const int got = gzread(file, chunk, sizeof chunk);
        if (got < 0) {
            int code = 0;
            const char* why = gzerror(file, &code);
            error = code == Z_ERRNO ? std::strerror(errno) : why;
            gzclose(file);
            return std::nullopt;
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            error = "larger than " + std::to_string(maxBytes) + " bytes";
            gzclose(file);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (gzclose(file) != Z_OK) {
        error = "cut short or corrupt";
        return std::nullopt;
    }
    return bytes;
}
