/*
 * Copies a file into bytes in 16 KiB chunks; a failed open leaves bytes as it was, a failed read
 * leaves the part already read.
 */
#include "platform/file_bytes.h"

#include <cstdio>

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bytes.clear();
    char buffer[16384];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}
