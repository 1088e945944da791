// The 100 values a speed file holds, read by two small state tables written from the file rules
// alone, so that the fuzz target checks the loader against a reading that shares none of its code:
// lines end in CR (an LF right after it belongs to the end), Ctrl-Z or the file's end ends the
// data, the first five characters of a line are its text, and the text is a number (leading
// spaces, a sign, decimal digits or "$" and hex digits) formed in 32 bits and kept as its low 16.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace speed_file {

// ---- Lines ----

enum LineClass { Cr, Lf, CtrlZ, OtherByte };
enum LineState { InText, AfterCr };
enum LineAction {
    Keep,        // a character of the line: part of its text while the text is under five
    Skip,        // consumed, not text
    EndLine,     // the line is over; the byte starts the next line
    SkipEndLine, // consumed, and the line is over
    EndData,     // the line is over, and so is the data: every later line is empty
};
struct LineStep {
    LineAction action;
    LineState next;
};

constexpr LineStep LineTable[2][4] = {
    //             Cr                  Lf                    CtrlZ              OtherByte
    /* InText  */ {{Skip, AfterCr}, {Keep, InText}, {EndData, InText}, {Keep, InText}},
    /* AfterCr */ {{EndLine, InText}, {SkipEndLine, InText}, {EndData, InText}, {EndLine, InText}},
};

inline LineClass ClassOfLineByte(uint8_t byte) {
    return byte == 13 ? Cr : byte == 10 ? Lf : byte == 26 ? CtrlZ : OtherByte;
}

// ---- Numbers ----

enum CharClass { Space, Plus, Minus, Dollar, Digit, HexLetter, OtherChar };
enum NumberState { Lead, Signed, AfterDollar, Decimal, Hex, Bad };

constexpr NumberState NumberTable[6][7] = {
    //                Space Plus    Minus   Dollar       Digit    HexLetter OtherChar
    /* Lead        */ {Lead, Signed, Signed, AfterDollar, Decimal, Bad, Bad},
    /* Signed      */ {Bad, Bad, Bad, AfterDollar, Decimal, Bad, Bad},
    /* AfterDollar */ {Bad, Bad, Bad, Bad, Hex, Hex, Bad},
    /* Decimal     */ {Bad, Bad, Bad, Bad, Decimal, Bad, Bad},
    /* Hex         */ {Bad, Bad, Bad, Bad, Hex, Hex, Bad},
    /* Bad         */ {Bad, Bad, Bad, Bad, Bad, Bad, Bad},
};

inline CharClass ClassOfChar(char c) {
    if (c == ' ') return Space;
    if (c == '+') return Plus;
    if (c == '-') return Minus;
    if (c == '$') return Dollar;
    if (c >= '0' && c <= '9') return Digit;
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) return HexLetter;
    return OtherChar;
}

inline uint32_t DigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'a') return static_cast<uint32_t>(c - 'a' + 10);
    return static_cast<uint32_t>(c - 'A' + 10);
}

inline int16_t ValueOf(const std::string& text) {
    NumberState state = Lead;
    bool negative = false;
    uint32_t number = 0;
    for (const char c : text) {
        const CharClass kind = ClassOfChar(c);
        if (state == Lead && kind == Minus) negative = true;
        state = NumberTable[state][kind];
        if (state == Decimal) number = number * 10u + DigitValue(c);
        if (state == Hex) number = number * 16u + DigitValue(c);
    }
    if (state != Decimal && state != Hex) return 0;
    if (negative) number = 0u - number;
    return static_cast<int16_t>(static_cast<uint16_t>(number & 0xFFFFu));
}

// ---- The file ----

inline std::array<int16_t, 100> Values(const uint8_t* data, std::size_t size) {
    std::array<int16_t, 100> values{};
    std::size_t at = 0;
    bool dataEnded = false;
    for (int16_t& value : values) {
        std::string text;
        LineState state = InText;
        bool lineOver = dataEnded;
        while (!lineOver) {
            if (at == size) {
                dataEnded = true;
                break;
            }
            const LineStep step = LineTable[state][ClassOfLineByte(data[at])];
            switch (step.action) {
            case Keep:
                if (text.size() < 5) text += static_cast<char>(data[at]);
                ++at;
                break;
            case Skip:
                ++at;
                break;
            case EndLine:
                lineOver = true;
                break;
            case SkipEndLine:
                ++at;
                lineOver = true;
                break;
            case EndData:
                dataEnded = true;
                lineOver = true;
                break;
            }
            state = step.next;
        }
        value = ValueOf(text);
    }
    return values;
}

} // namespace speed_file
