// PC console fonts in the PSF1 and PSF2 formats, parsed from bytes in memory (no file access,
// so every build can use it, the browser's included).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

struct ConsoleFont {
    int width_px = 0;
    int height_px = 0;
    int glyphCount = 0;
    int rowBytes = 0;             // bytes per glyph row, most significant bit leftmost
    std::vector<uint8_t> bitmaps; // glyphCount * height_px * rowBytes
    // Unicode code point to glyph; empty when the font has no table (glyph = code).
    std::unordered_map<char32_t, int> glyphOf;

    // The glyph for a code point: from the table, else the replacement character's, else -1.
    int glyphFor(char32_t code) const;
    bool inked(int glyph, int x, int y) const;
};

// Parses a PSF1 or PSF2 font; nothing (and the reason in *error) when the bytes are not one.
std::optional<ConsoleFont> ParsePsf(std::span<const uint8_t> bytes, std::string* error = nullptr);
