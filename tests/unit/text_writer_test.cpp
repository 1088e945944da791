// The text writer: character placement, the drawn punctuation, cutting and skipping.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/text_output.h"
#include "text/text_writer.h"
#include "text_test_support.h"

namespace {

using Pixels = std::vector<std::pair<int, int>>;

class TextWriterTest : public TextTest {
  protected:
    // The pixels that are not black, row by row.
    static Pixels LitPixels() {
        // Scanned by y, then x, so expected lists must be in that order too, whatever order the
        // pixels were drawn in.
        Pixels lit;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                if (GetPixel(x, y) != 0) lit.emplace_back(x, y);
        return lit;
    }
};

// The trace entry expected for one text call. Only x and the text vary, so it fits only text
// placed at y 200 with the other settings unchanged.
std::string Letter(int x, const std::string& s) {
    return "OutTextXY " + std::to_string(x) + " 200 2 8 0 1 14 \"" + s + "\"";
}

} // namespace

// The expected positions elsewhere rest on these numbers: with a width of 12, "AB" written at x
// 100 puts the B at 112. A failure here explains failures in the other cases.
TEST_F(TextWriterTest, TestFontHasTheMetricsTheCasesAssume) {
    EXPECT_EQ(TextWidth("A"), 12);
    EXPECT_EQ(TextHeight("A"), 16);
    EXPECT_EQ(TextWidth("d"), 12);
    EXPECT_EQ(TextWidth(" "), 12);
}

// The four punctuation marks at (100, 200) with "A" 12 wide and 16 high; an accent code before
// a mark changes nothing.
TEST_F(TextWriterTest, DrawnMarksWorkedValues) {
    struct Case {
        unsigned char ch;
        std::vector<std::string> calls;
        Pixels lit;
        int nextX;
    };
    // With h = 16 the lower dot lies at 200 + 8. The period and colon advance by 12 / 4 + 1 = 4,
    // the comma and semicolon by 6. The colon's calls draw the lower dot first, but its lit pixels
    // list the upper one first, being in row order.
    const Case cases[] = {
        {'.', {"PutPixel 100 208 14"}, {{100, 208}}, 104},
        {',', {"Line 102 208 100 210 14"}, {{102, 208}, {101, 209}, {100, 210}}, 106},
        {';',
         {"Line 102 208 100 210 14", "PutPixel 102 202 14"},
         {{102, 202}, {102, 208}, {101, 209}, {100, 210}},
         106},
        {':', {"PutPixel 100 208 14", "PutPixel 100 202 14"}, {{100, 202}, {100, 208}}, 104},
    };
    for (const Case& c : cases) {
        for (int accentCode = 0; accentCode <= 3; ++accentCode) {
            SCOPED_TRACE(std::string("mark ") + static_cast<char>(c.ch) + " accent " +
                         std::to_string(accentCode));
            ClearDevice();
            // Taking the trace also empties it, so what came before, the clearing included, stays
            // out of the comparison below.
            TakeTrace();
            int nextX = -1, nextLineY = -1;
            DrawTextChar(100, 200, accentCode, c.ch, nextX, nextLineY);
            EXPECT_EQ(TakeTrace(), c.calls);
            EXPECT_EQ(LitPixels(), c.lit);
            EXPECT_EQ(nextX, c.nextX);
            // 200 + 16 + 9, the same for a mark as for a letter.
            EXPECT_EQ(nextLineY, 225);
        }
    }
}

TEST_F(TextWriterTest, MarksDrawInTheCurrentColour) {
    SetColor(10);
    int nextX = 0, nextLineY = 0;
    DrawTextChar(100, 200, 0, ';', nextX, nextLineY);
    DrawTextChar(120, 200, 0, ':', nextX, nextLineY);
    // The middle pixel of the semicolon's tail, which runs from (102, 208) to (100, 210).
    EXPECT_EQ(GetPixel(101, 209), 10);
    EXPECT_EQ(GetPixel(102, 202), 10);
    EXPECT_EQ(GetPixel(120, 208), 10);
    EXPECT_EQ(GetPixel(120, 202), 10);
}

// The marks measure themselves by "A", whatever their own glyphs measure.
TEST_F(TextWriterTest, MarksUseTheMetricsOfA) {
    StrokeFont font = EvenFont(12, 16);
    // Measured by its own width of 40, the period would end at 100 + 10 + 1 = 111 instead of 107.
    SetWidth(font, '.', 40);
    SetWidth(font, ',', 3);
    SetWidth(font, 'A', 24);
    UseFont(font);
    int nextX = 0, nextLineY = 0;
    DrawTextChar(100, 200, 0, '.', nextX, nextLineY);
    EXPECT_EQ(nextX, 100 + 6 + 1);
    DrawTextChar(100, 200, 0, ',', nextX, nextLineY);
    EXPECT_EQ(nextX, 100 + 10 + 1);
    // Both marks start at x 100 because the test passes it again. The comma's line starts 4 to the
    // right here, against 2 when "A" is 12 wide.
    EXPECT_EQ(TakeTrace(),
              (std::vector<std::string>{"PutPixel 100 208 14", "Line 104 208 100 210 14"}));
}

// The next-line value: y + h + 9, or y + h + 6 below a height of 14. A caller passing one
// variable for both out-values gets it rather than the next x.
TEST_F(TextWriterTest, LineStep) {
    // The step changes between 13 and 14: 200 + 13 + 6 = 219, but 200 + 14 + 9 = 223.
    const std::pair<int, int> cases[] = {{6, 212}, {13, 219}, {14, 223}, {16, 225}, {22, 231}};
    for (const auto& [height, lineY] : cases) {
        SCOPED_TRACE("height " + std::to_string(height));
        UseFont(EvenFont(12, height));
        int nextX = -1, nextLineY = -1;
        DrawTextChar(100, 200, 0, ' ', nextX, nextLineY);
        EXPECT_EQ(nextX, 112);
        EXPECT_EQ(nextLineY, lineY);
        // This pins the order of the two writes: the next line must be stored after the next x, or
        // the shared variable would end as 112.
        int both = -1;
        DrawTextChar(100, 200, 0, ' ', both, both);
        EXPECT_EQ(both, lineY);
    }
}

// Metrics are held in a byte: the low 8 bits, read as -128..127, truncated toward zero.
TEST_F(TextWriterTest, MetricsAreSignedBytes) {
    struct Case {
        int widthPx, heightPx;
        unsigned char ch;
        int nextX, nextLineY;
    };
    // 141 reads as 141 - 256 = -115, so the period ends at 100 - 28 + 1 = 73; rounding down would
    // give 72. Height 240 reads as -16 and takes the smaller step: 200 - 16 + 6 = 190.
    const Case cases[] = {
        {268, 16, '.', 104, 225}, // 268 reads as 12
        {141, 16, '.', 73, 225},  // -115: trunc(-28.75) is -28
        {141, 16, 'A', -15, 225},
        {12, 240, ' ', 112, 190}, // -16, below 14
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.widthPx) + " height " +
                     std::to_string(c.heightPx));
        UseFont(EvenFont(c.widthPx, c.heightPx));
        int nextX = 0, nextLineY = 0;
        DrawTextChar(100, 200, 0, c.ch, nextX, nextLineY);
        EXPECT_EQ(nextX, c.nextX);
        EXPECT_EQ(nextLineY, c.nextLineY);
    }
}

TEST_F(TextWriterTest, CharacterOutsideThePrintableSetDrawsNothingAndWritesNothing) {
    const unsigned char outside[] = {0,   1,   5,   31,  '"', '\'', '<', '>', '#',
                                     '[', '_', '{', '~', 127, 128,  200, 255};
    for (unsigned char ch : outside) {
        SCOPED_TRACE("byte " + std::to_string(ch));
        // Two different start values, so a write to either variable, or a swap of the two, is
        // noticed.
        int nextX = -1, nextLineY = -2;
        DrawTextChar(100, 200, 0, ch, nextX, nextLineY);
        EXPECT_EQ(nextX, -1);
        EXPECT_EQ(nextLineY, -2);
    }
    // Checked once after the loop, so it covers all the bytes tried.
    EXPECT_TRUE(TakeTrace().empty());
    EXPECT_TRUE(LitPixels().empty());
}

TEST_F(TextWriterTest, AllSeventySevenPrintableCharactersAdvance) {
    int placed = 0;
    // An int counter, since an unsigned char would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        int nextX = -1, nextLineY = -1;
        DrawTextChar(100, 200, 0, static_cast<unsigned char>(b), nextX, nextLineY);
        // With this font a placed character moves to the right of 100, so -1 can only mean that
        // nothing was written.
        if (nextX != -1) ++placed;
    }
    EXPECT_EQ(placed, 77);
}

TEST_F(TextWriterTest, WriteStatusTextPlacesCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> calls;
    };
    // An accent code consumes the byte after it, whatever that is: in the case of two codes the
    // second is used up as an unprintable character, and the A that follows is plain. The "d" ends
    // at 100 + 12 + 2 = 114 and the "t" with caron at 112 + 1 = 113. Texts holding a byte 0 are
    // built with a length, as the string would otherwise stop there. Literals are split after \x01
    // because A and B would be read as further hex digits.
    const Case cases[] = {
        {"empty", "", {}},
        {"plain", "AB", {Letter(100, "A"), Letter(112, "B")}},
        {"skipped bytes close up",
         std::string("A<'\"\x7f\xc8\x05#B"),
         {Letter(100, "A"), Letter(112, "B")}},
        {"byte 0 ends the text", std::string("AB\0CD", 5), {Letter(100, "A"), Letter(112, "B")}},
        {"d advances two more", "dA", {Letter(100, "d"), Letter(114, "A")}},
        {"mark then letter", "A.B", {Letter(100, "A"), "PutPixel 112 208 14", Letter(116, "B")}},
        {"accent code applies to the next byte",
         "\x01"
         "AB",
         {Letter(100, "A"), "Line 104 194 106 192 14", Letter(112, "B")}},
        {"t with caron advances one more",
         "\x02tA",
         {Letter(100, "t"), "Line 109 199 109 200 14", "Line 109 200 107 201 14",
          Letter(113, "A")}},
        {"letter outside the family is left out but advances",
         "\x03"
         "BA",
         {Letter(112, "A")}},
        {"two accent codes: the second is an unprintable character",
         "\x01\x02"
         "AB",
         {Letter(100, "A"), Letter(112, "B")}},
        {"a byte 0 taken as the accented character does not end the text",
         std::string("\x01\0B", 3),
         {Letter(100, "B")}},
        {"trailing accent code draws nothing", "AB\x01", {Letter(100, "A"), Letter(112, "B")}},
        {"lone accent code", "\x02", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeTrace();
        WriteStatusText(100, 200, c.text);
        EXPECT_EQ(TakeTrace(), c.calls);
    }
}

// "Score : " steps over its colon by trunc(w/4) + 1 with w the width of "A", not the colon's.
TEST_F(TextWriterTest, ScoreLabelStepsOverTheColonByTheWidthOfA) {
    StrokeFont font = EvenFont(12, 16);
    // The space moves the colon to 160 + 7 = 167, and the colon moves on to 167 + 3 + 1 = 171. Its
    // own width of 30 would give 175.
    SetWidth(font, ' ', 7);
    SetWidth(font, ':', 30);
    UseFont(font);
    WriteStatusText(100, 200, "Score : ");
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{
                               Letter(100, "S"), Letter(112, "c"), Letter(124, "o"),
                               Letter(136, "r"), Letter(148, "e"), Letter(160, " "),
                               "PutPixel 167 208 14", "PutPixel 167 202 14", Letter(171, " ")}));
}

TEST_F(TextWriterTest, OnlyTheFirstEightyBytesAreWritten) {
    std::vector<std::string> eighty;
    // Letter i stands at 100 + 12 * i, so the 80th is at 1048. The trace is compared rather than
    // the pixels, so the position on the screen does not matter.
    for (int i = 0; i < 79; ++i) eighty.push_back(Letter(100 + 12 * i, "A"));
    eighty.push_back(Letter(100 + 12 * 79, "B"));
    const std::vector<std::string> seventyNine(eighty.begin(), eighty.end() - 1);

    const std::string a79(79, 'A');
    // The texts are 80, 81, 120 and 81 bytes long. In the last one the accent code uses up the
    // final place without drawing, which leaves 79 letters.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {a79 + "B", eighty},
        {a79 + "BC", eighty},
        {a79 + "B" + std::string(40, 'C'), eighty},
        // The accent code is the 80th byte: its letter lies beyond the cut.
        {a79 + "\x01"
               "E",
         seventyNine},
    };
    for (const auto& [text, calls] : cases) {
        SCOPED_TRACE("length " + std::to_string(text.size()));
        TakeTrace();
        WriteStatusText(100, 200, text);
        EXPECT_EQ(TakeTrace(), calls);
    }
}

TEST_F(TextWriterTest, WriteStatusTextDrawsOnTheScreen) {
    WriteStatusText(100, 200, "A.;");
    // The test font's "A" lights no pixel, so only the marks appear: the period at 112, then the
    // semicolon from 112 + 4 = 116, with its dot and the top of its tail at 118.
    EXPECT_EQ(LitPixels(), (Pixels{{118, 202}, {112, 208}, {118, 208}, {117, 209}, {116, 210}}));
}
