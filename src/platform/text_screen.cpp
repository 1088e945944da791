/*
 * Keeps a character screen of code page 437 bytes and renders it to palette-indexed pixels.
 * write() puts bytes at a cursor that counts from 0 inside, while gotoXY() and cell() count from
 * 1. Changes to the cells raise a flag that takeChange() reads and clears. TextScreenPicture()
 * joins the platform's one screen with the console font, when one is set.
 */
#include "platform/text_screen.h"

#include <algorithm>

#include "platform/program_state.h"

namespace {
constexpr uint8_t Foreground = 7; // light grey
constexpr uint8_t Background = 0; // black

TextScreen platformScreen;
// It must stand after platformScreen, since globals in one file are constructed in order.
const ProgramStateReset screenReset([] { platformScreen.clear(); });
std::optional<ConsoleFont> consoleFont;

// The upper half of code page 437: letters with accents, box drawing, Greek and signs.
constexpr char16_t Cp437Upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
} // namespace

// Bytes below 0x80 keep their value; 0xC4 takes entry 0x44 of the table, the horizontal line
// U+2500.
char32_t Cp437ToUnicode(uint8_t byte) {
    return byte < 0x80 ? char32_t{byte} : char32_t{Cp437Upper[byte - 0x80]};
}

void TextScreen::clear() {
    cells_.fill(' ');
    changed_ = true;
    column_ = 0;
    row_ = 0;
}

void TextScreen::gotoXY(int column, int row) {
    // A position off the screen is ignored as a whole, not clamped, so the cursor stays where it
    // was.
    if (column < 1 || column > TextColumns || row < 1 || row > TextRows) return;
    column_ = column - 1;
    row_ = row - 1;
}

// Moves down without touching the column. On the last row the cursor stays and the text scrolls up
// instead, losing the top row.
void TextScreen::newLine() {
    if (row_ < TextRows - 1) {
        ++row_;
        return;
    }
    // The ranges overlap, which std::copy allows here because the destination begins before the
    // source.
    std::copy(cells_.begin() + TextColumns, cells_.end(), cells_.begin());
    changed_ = true;
    std::fill(cells_.end() - TextColumns, cells_.end(), ' ');
}

void TextScreen::write(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte == '\r') {
            column_ = 0;
        } else if (byte == '\n') {
            newLine();
        } else if (byte == '\b') {
            // Backspace moves the cursor without erasing and stops at the left edge.
            column_ = std::max(column_ - 1, 0);
        } else {
            cells_[static_cast<std::size_t>(row_) * TextColumns + column_] = byte;
            changed_ = true;
            // The wrap comes as soon as the last column is filled, so a full-width text passed to
            // writeLine() leaves an empty row below it.
            if (++column_ == TextColumns) {
                column_ = 0;
                newLine();
            }
        }
    }
}

void TextScreen::writeLine(std::string_view text) {
    write(text);
    write("\r\n");
}

uint8_t TextScreen::cell(int column, int row) const {
    if (column < 1 || column > TextColumns || row < 1 || row > TextRows) return ' ';
    return cells_[static_cast<std::size_t>((row - 1) * TextColumns + column - 1)];
}

bool TextScreen::takeChange() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

// The result refers to the screen's own buffer, which the next render overwrites.
const std::vector<uint8_t>& TextScreen::render(const ConsoleFont& font) {
    pixels_.assign(std::size_t{TextScreenWidth} * TextScreenHeight, Background);
    // A font of another size is drawn from each cell's top left corner, clipped to the cell.
    const int width = std::min(font.width_px, TextCellWidth_px);
    const int height = std::min(font.height_px, TextCellHeight_px);
    for (int row = 0; row < TextRows; ++row) {
        for (int column = 0; column < TextColumns; ++column) {
            const uint8_t byte = cells_[static_cast<std::size_t>(row) * TextColumns + column];
            // The buffer is already filled with the background, so blanks need no drawing.
            if (byte == ' ') continue;
            const int glyph = font.glyphFor(Cp437ToUnicode(byte));
            for (int y = 0; y < height; ++y) {
                uint8_t* out =
                    pixels_.data() +
                    static_cast<std::size_t>((row * TextCellHeight_px + y) * TextScreenWidth +
                                             column * TextCellWidth_px);
                for (int x = 0; x < width; ++x)
                    if (font.inked(glyph, x, y)) out[x] = Foreground;
            }
        }
    }
    return pixels_;
}

TextScreen& PlatformTextScreen() {
    return platformScreen;
}

// Replacing or removing the font makes a pointer obtained earlier from CurrentConsoleFont()
// unusable.
void SetConsoleFont(std::optional<ConsoleFont> font) {
    consoleFont = std::move(font);
}

bool HaveConsoleFont() {
    return consoleFont.has_value();
}

const ConsoleFont* CurrentConsoleFont() {
    return consoleFont ? &*consoleFont : nullptr;
}

// Without a font the picture is empty. Otherwise it points into the platform screen's buffer, and
// the change flag is left for takeChange().
Picture TextScreenPicture() {
    if (!consoleFont) return {};
    return {platformScreen.render(*consoleFont).data(), TextScreenWidth, TextScreenHeight};
}
