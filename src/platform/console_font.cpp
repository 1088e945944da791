/*
 * Turns the bytes of a PSF1 or PSF2 console font into a ConsoleFont, then answers which glyph
 * draws a code point and which of its pixels are inked. ParsePsf picks the parser by the leading
 * bytes. Each parser checks the header and the glyph size before copying the bitmaps, then fills
 * the code point map if the flags announce a table. A failed parse returns nullopt, not a partly
 * filled font. The result of glyphFor can go straight to inked, which treats -1 as blank.
 */
#include "platform/console_font.h"

#include <algorithm>

namespace {
constexpr uint8_t Psf1Magic[2] = {0x36, 0x04};
constexpr uint8_t Psf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t Psf1Has512 = 0x01;
constexpr uint8_t Psf1HasTable = 0x02;
constexpr uint8_t Psf1HasSequences = 0x04;
constexpr uint32_t Psf2HasTable = 0x01;
// Larger than any console font; keeps a corrupt header from asking for gigabytes.
constexpr uint32_t MaxGlyphs = 65536;
constexpr uint32_t MaxSide_px = 64;

// Lets a parser record the reason and return empty in one statement; a caller that wants no reason
// passes null.
std::optional<ConsoleFont> Fail(std::string* error, const std::string& why) {
    if (error != nullptr) *error = why;
    return std::nullopt;
}

// Built byte by byte, so neither alignment nor the host's byte order matters. The caller must have
// checked that four bytes exist at this offset.
uint32_t Le32(std::span<const uint8_t> bytes, std::size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

// One code point of the PSF2 table (UTF-8); false on a malformed sequence.
bool DecodeUtf8(std::span<const uint8_t> bytes, std::size_t& at, char32_t& code) {
    // Needs at to be inside the bytes. It moves past the sequence only on success, so a failure
    // leaves it on the lead byte.
    const uint8_t lead = bytes[at];
    int extra = 0;
    if (lead < 0x80) {
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        code = lead & 0x1Fu;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        code = lead & 0x0Fu;
        extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        code = lead & 0x07u;
        extra = 3;
    } else {
        return false;
    }
    if (at + 1 + static_cast<std::size_t>(extra) > bytes.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        const uint8_t next = bytes[at + static_cast<std::size_t>(i)];
        if ((next & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        code = code << 6 | (next & 0x3Fu);
    }
    at += 1 + static_cast<std::size_t>(extra);
    return true;
}

// A glyph's entries stand for it alone until the start of its sequences (several code points
// drawn as one glyph), which a single cell cannot use.
void Map(ConsoleFont& font, char32_t code, int glyph) {
    // The first glyph listed for a code point wins; a later duplicate is ignored.
    font.glyphOf.try_emplace(code, glyph);
}

std::optional<ConsoleFont> ParsePsf1(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() < 4) return Fail(error, "PSF1 header cut short");
    const uint8_t mode = bytes[2];
    ConsoleFont font;
    font.width_px = 8;
    font.height_px = bytes[3];
    font.rowBytes = 1;
    font.glyphCount = (mode & Psf1Has512) != 0 ? 512 : 256;
    if (font.height_px == 0) return Fail(error, "PSF1 glyph height 0");
    const std::size_t glyphBytes = static_cast<std::size_t>(font.glyphCount) * bytes[3];
    if (bytes.size() < 4 + glyphBytes) return Fail(error, "PSF1 glyphs cut short");
    font.bitmaps.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(glyphBytes));
    // Either flag means a table follows. Without one the map stays empty, and glyphFor takes codes
    // as glyph numbers.
    if ((mode & (Psf1HasTable | Psf1HasSequences)) == 0) return font;

    // Per glyph: 16-bit code points, then 0xFFFE before sequences, 0xFFFF at its end.
    std::size_t at = 4 + glyphBytes;
    for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
        bool inSequences = false;
        for (;;) {
            if (at + 2 > bytes.size()) return Fail(error, "PSF1 Unicode table cut short");
            const unsigned entry = bytes[at] | unsigned{bytes[at + 1]} << 8;
            at += 2;
            if (entry == 0xFFFF) break;
            if (entry == 0xFFFE)
                inSequences = true;
            else if (!inSequences)
                Map(font, entry, glyph);
        }
    }
    return font;
}

// The PSF2 Unicode table from `at` into the font's map: per glyph, UTF-8 code points, then 0xFE
// before sequences, 0xFF at its end. The reason it cannot be read, or nullptr.
const char* ReadPsf2Table(std::span<const uint8_t> bytes, std::size_t at, ConsoleFont& font) {
    for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
        bool inSequences = false;
        for (;;) {
            if (at >= bytes.size()) return "PSF2 Unicode table cut short";
            // UTF-8 never contains the bytes 0xFF and 0xFE, so both markers can be tested before
            // decoding.
            if (bytes[at] == 0xFF) {
                ++at;
                break;
            }
            if (bytes[at] == 0xFE) {
                inSequences = true;
                ++at;
                continue;
            }
            char32_t code = 0;
            if (!DecodeUtf8(bytes, at, code)) return "PSF2 Unicode table is not UTF-8";
            // Code points inside sequences are still decoded, to step over them to the end marker,
            // but not mapped.
            if (!inSequences) Map(font, code, glyph);
        }
    }
    return nullptr;
}

std::optional<ConsoleFont> ParsePsf2(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() < 32) return Fail(error, "PSF2 header cut short");
    const uint32_t headerSize = Le32(bytes, 8);
    const uint32_t flags = Le32(bytes, 12);
    const uint32_t count = Le32(bytes, 16);
    const uint32_t charSize = Le32(bytes, 20);
    const uint32_t height = Le32(bytes, 24);
    const uint32_t width = Le32(bytes, 28);
    if (count == 0 || count > MaxGlyphs) return Fail(error, "PSF2 glyph count out of range");
    if (width == 0 || height == 0 || width > MaxSide_px || height > MaxSide_px)
        return Fail(error, "PSF2 glyph size out of range");
    // Rows are padded to whole bytes: width 12 gives 19 / 8 = 2 bytes, so a height of 24 needs a
    // charSize of 48.
    const uint32_t rowBytes = (width + 7) / 8;
    if (charSize != rowBytes * height)
        return Fail(error, "PSF2 glyph size disagrees with its bytes");
    if (headerSize < 32 || headerSize > bytes.size())
        return Fail(error, "PSF2 header size out of range");
    const std::size_t glyphBytes = std::size_t{count} * charSize;
    // The subtraction cannot wrap, because headerSize was checked against the size above. Glyphs
    // start at headerSize, not at 32, so a longer header is skipped.
    if (bytes.size() - headerSize < glyphBytes) return Fail(error, "PSF2 glyphs cut short");

    ConsoleFont font;
    font.width_px = static_cast<int>(width);
    font.height_px = static_cast<int>(height);
    font.rowBytes = static_cast<int>(rowBytes);
    font.glyphCount = static_cast<int>(count);
    const auto glyphs = bytes.subspan(headerSize, glyphBytes);
    font.bitmaps.assign(glyphs.begin(), glyphs.end());
    if ((flags & Psf2HasTable) == 0) return font;

    const char* tableError = ReadPsf2Table(bytes, headerSize + glyphBytes, font);
    if (tableError != nullptr) return Fail(error, tableError);
    return font;
}
} // namespace

int ConsoleFont::glyphFor(char32_t code) const {
    // With no table the code is the glyph number itself: in a font of 256 glyphs, 65 gives glyph
    // 65 and 300 gives -1.
    if (glyphOf.empty())
        return code < static_cast<char32_t>(glyphCount) ? static_cast<int>(code) : -1;
    if (const auto found = glyphOf.find(code); found != glyphOf.end()) return found->second;
    // A code the table lacks is drawn as U+FFFD, the replacement character, if the font maps that.
    if (const auto found = glyphOf.find(0xFFFD); found != glyphOf.end()) return found->second;
    return -1;
}

bool ConsoleFont::inked(int glyph, int x, int y) const {
    if (glyph < 0 || glyph >= glyphCount || x < 0 || x >= width_px || y < 0 || y >= height_px)
        return false;
    // Glyphs lie one after another, top row first. With height 16 and 2 bytes a row, glyph 2, y 3
    // starts at (32 + 3) * 2 = 70; x 9 is then byte 71, mask 0x40.
    const std::size_t row = (static_cast<std::size_t>(glyph) * static_cast<std::size_t>(height_px) +
                             static_cast<std::size_t>(y)) *
                            static_cast<std::size_t>(rowBytes);
    return (bitmaps[row + static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8))) != 0;
}

std::optional<ConsoleFont> ParsePsf(std::span<const uint8_t> bytes, std::string* error) {
    // The size test must come first, since std::equal reads as many bytes as the magic has without
    // knowing where the input ends.
    if (bytes.size() >= 4 && std::equal(Psf2Magic, Psf2Magic + 4, bytes.begin()))
        return ParsePsf2(bytes, error);
    if (bytes.size() >= 2 && std::equal(Psf1Magic, Psf1Magic + 2, bytes.begin()))
        return ParsePsf1(bytes, error);
    return Fail(error, "not a PSF console font");
}
