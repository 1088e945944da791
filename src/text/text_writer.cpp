// Writing texts character by character, with punctuation and accent marks of our own.
#include "text/text_writer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/graphics.h"
#include "platform/numbers.h"
#include "platform/program_state.h"
#include "platform/text_output.h"
#include "text/accent_marks.h"

int textBackground = Black;

namespace {
const ProgramStateReset backgroundReset([] { textBackground = Black; });

constexpr std::size_t MaxTextLength = 80;

// The writer holds a character's metrics in a byte: only the low 8 bits count, signed.
int SignedByte(int value) {
    const int low = value & 0xFF;
    return low >= 128 ? low - 256 : low;
}

// Pixel positions are 16-bit values; an advance past the range wraps.
int Wrap16(int value) {
    return static_cast<int16_t>(value);
}

bool IsPrintable(unsigned char ch) {
    return ch == ' ' || ch == '!' || (ch >= '(' && ch <= ';') || ch == '=' || ch == '?' ||
           (ch >= 'A' && ch <= 'Z') || ch == '\\' || (ch >= 'a' && ch <= 'z');
}

bool IsDrawnMark(unsigned char ch) {
    return ch == '.' || ch == ',' || ch == ';' || ch == ':';
}

// The four marks are drawn with pixels and a short line, sized by the capital "A"; returns the
// next x.
int DrawMark(int x, int y, unsigned char ch, int w, int h) {
    const int foot = Trunc(y + h / 2.0);
    switch (ch) {
    case '.':
        PutPixel(x, foot, GetColor());
        return x + Trunc(w / 4.0) + 1;
    case ':':
        PutPixel(x, foot, GetColor());
        PutPixel(x, Trunc(y + h / 8.0), GetColor());
        return x + Trunc(w / 4.0) + 1;
    default: // ',' and ';' share the comma's tail
        Line(Trunc(x + w / 6.0), foot, x, Trunc(y + (5 * h) / 8.0));
        if (ch == ';') PutPixel(Trunc(x + w / 6.0), Trunc(y + h / 8.0), GetColor());
        return x + Trunc((5 * w) / 12.0) + 1;
    }
}

} // namespace

void DrawTextChar(int x, int y, int accentCode, unsigned char ch, int& nextX, int& nextLineY) {
    // Nothing is measured for a character we cannot place, so neither out-value is written.
    if (!IsPrintable(ch)) return;

    const std::string glyph(1, static_cast<char>(ch));
    int w = SignedByte(TextWidth(glyph));
    int h = SignedByte(TextHeight(glyph));

    if (!IsDrawnMark(ch)) {
        int extra = 0;
        if (accentCode >= 1 && accentCode <= 3) {
            extra = DrawAccentedLetter(x, y, accentCode, ch, w, h);
        } else {
            OutTextXY(x, y, glyph);
        }
        int advance = x + w + extra;
        // Deliberate: "d" always advances two pixels past its width, with or without a mark.
        if (ch == 'd') advance += 2;
        nextX = Wrap16(advance);
    } else {
        // The marks take the accent code as nothing and measure themselves by "A".
        w = SignedByte(TextWidth("A"));
        h = SignedByte(TextHeight("A"));
        nextX = Wrap16(DrawMark(x, y, ch, w, h));
    }

    // Written after nextX: a caller passing one variable for both wants the line step.
    nextLineY = Wrap16(h >= 14 ? y + h + 9 : y + h + 6);
}

void WriteStatusText(int x, int y, const std::string& text) {
    const std::size_t length = std::min(text.size(), MaxTextLength);
    int lineY = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == 0) return;
        if (b >= 1 && b <= 3) {
            // An accent code as the last byte has no letter to go on: it draws nothing, and
            // nothing past the (cut) text is read.
            if (i + 1 == length) return;
            // Deliberate: the byte after a code is its character even when it is 0, so there a 0
            // is skipped as unprintable instead of ending the text.
            ++i;
            DrawTextChar(x, y, b, static_cast<unsigned char>(text[i]), x, lineY);
        } else {
            DrawTextChar(x, y, 0, b, x, lineY);
        }
    }
}
