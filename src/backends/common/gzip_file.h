// Reading a gzip-compressed file whole (native builds; the browser's build embeds its data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file's bytes, uncompressed (a file that is not compressed is read as it is); nothing,
// with the reason in error, when it cannot be read or would exceed maxBytes.
std::optional<std::vector<uint8_t>> ReadGzipFile(const std::string& path, std::size_t maxBytes,
                                                 std::string& error);
