// The PC text screen: 80 x 25 cells of 8 x 16 pixels, light grey on black, drawn with a console
// font into a 640 x 400 indexed picture (colour indices of the 16-colour palette).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/console_font.h"

constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr int TextCellWidth_px = 8;
constexpr int TextCellHeight_px = 16;
constexpr int TextScreenWidth = TextColumns * TextCellWidth_px; // 640
constexpr int TextScreenHeight = TextRows * TextCellHeight_px;  // 400

class TextScreen {
  public:
    TextScreen() { clear(); }

    // Blank cells, the cursor at the top left.
    void clear();
    // Column and row from 1, as on the PC; a position off the screen leaves the cursor.
    void gotoXY(int column, int row);
    // Bytes in code page 437 at the cursor; CR, LF and backspace move it. The screen scrolls
    // up when text runs off its last row.
    void write(std::string_view text);
    void writeLine(std::string_view text);

    int cursorColumn() const { return column_ + 1; }
    int cursorRow() const { return row_ + 1; }
    uint8_t cell(int column, int row) const; // from 1
    // Whether any cell changed since the last call.
    bool takeChange();

    // The cells drawn with the font: TextScreenWidth * TextScreenHeight colour indices.
    const std::vector<uint8_t>& render(const ConsoleFont& font);

  private:
    void newLine();

    std::array<uint8_t, std::size_t{TextColumns} * TextRows> cells_{};
    int column_ = 0;
    int row_ = 0;
    bool changed_ = true;
    std::vector<uint8_t> pixels_;
};

// The platform's text screen: GotoXY and WriteLine write into it, and after CloseGraph the
// platform shows it instead of the graphics screen, when it has a console font.
TextScreen& PlatformTextScreen();
// The font the text screen is drawn with; none (nullopt) keeps the text screen from showing.
void SetConsoleFont(std::optional<ConsoleFont> font);
bool HaveConsoleFont();
// That font, for a backend's own words on its window (a pause sign); null without one.
const ConsoleFont* CurrentConsoleFont();
// The platform's text screen drawn with the console font, 640 x 400; valid until the next call.
Picture TextScreenPicture();

// The code point a byte of code page 437 stands for.
char32_t Cp437ToUnicode(uint8_t byte);
