// SHA-256, to name a speed table in a replay by its digest.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest Sha256(std::string_view bytes);
// The digest from 64 hexadecimal digits; all zero for anything else.
Sha256Digest Sha256FromHex(std::string_view hex);
