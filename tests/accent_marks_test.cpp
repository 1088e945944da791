// Accent marks: the acute, caron and ring drawn over letters, and their letter families.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/text_output.h"
#include "platform/trace.h"
#include "text/accent_marks.h"
#include "text/text_writer.h"

namespace {

constexpr int TestSize = 8;

// Installs a font whose every glyph from the space on measures widthPx by heightPx at TestSize
// and has no strokes, so the screen shows only the marks. The glyph width in font units is found
// by trying, so the cases do not depend on how the platform scales its units.
void UseEvenFont(int widthPx, int heightPx) {
    StrokeFont font;
    font.heightPerSize = static_cast<double>(heightPx) / TestSize;
    // A tall span of font units, so that any width in pixels has a glyph width that gives it.
    font.capTop = -200;
    font.baseline = 0;
    for (int units = 0; units < 1000; ++units) {
        for (int c = 32; c < 256; ++c) font.glyphs[c].right = units;
        InstallFont(2, font);
        SetTextStyle(2, 0, TestSize);
        if (TextWidth("A") == widthPx) return;
    }
    ADD_FAILURE() << "no glyph width gives " << widthPx << " pixels";
}

struct Case {
    char ch;
    int accentCode;
    std::vector<std::string> calls; // "@" stands for the letter itself
    int nextX;
};

class AccentMarksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetBackend(&backend);
        int driver = 3, mode = 2;
        InitGraph(driver, mode, "");
        UseEvenFont(12, 16);
        SetTextJustify(0, 1);
        SetColor(14);
        textBackground = 4;
        trace = std::tmpfile();
        ASSERT_NE(trace, nullptr);
        SetTraceFile(trace);
    }
    void TearDown() override {
        SetTraceFile(nullptr);
        std::fclose(trace);
        textBackground = 0;
        CloseGraph();
    }

    // The calls traced since the last call, without their time stamps.
    std::vector<std::string> TakeTrace() {
        std::fflush(trace);
        std::rewind(trace);
        std::vector<std::string> lines;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, trace) != nullptr) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line.substr(line.find(' ') + 1));
        }
        std::fclose(trace);
        trace = std::tmpfile();
        SetTraceFile(trace);
        return lines;
    }

    // Places each case with DrawTextChar at (100, 200); checks the calls in order and the next x.
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("letter ") + c.ch + " code " + std::to_string(c.accentCode));
            TakeTrace();
            int nextX = -1, nextLineY = -1;
            DrawTextChar(100, 200, c.accentCode, static_cast<unsigned char>(c.ch), nextX,
                         nextLineY);
            std::vector<std::string> expected;
            for (const std::string& call : c.calls) {
                expected.push_back(call != "@" ? call
                                               : std::string("OutTextXY 100 200 2 8 0 1 14 \"") +
                                                     c.ch + "\"");
            }
            EXPECT_EQ(TakeTrace(), expected);
            EXPECT_EQ(nextX, c.nextX);
        }
    }

    HeadlessBackend backend;
    std::FILE* trace = nullptr;
};

} // namespace

// At (100, 200) with the letter 12 wide and 16 high.
TEST_F(AccentMarksTest, WorkedValues) {
    RunCases({
        {'A', 1, {"@", "Line 104 194 106 192 14"}, 112},
        {'I', 1, {"@", "Line 102 194 104 192 14"}, 112},
        {'e', 1, {"@", "Line 104 198 106 196 14"}, 112},
        {'i', 1, {"@", "PutPixel 102 196 4", "Line 102 198 104 196 14"}, 112},
        {'C', 2, {"@", "Line 104 194 106 192 14", "Line 104 194 102 192 14"}, 112},
        {'R', 2, {"@", "Line 103 194 105 192 14", "Line 103 194 101 192 14"}, 112},
        {'z', 2, {"Line 104 198 106 196 14", "Line 104 198 102 196 14", "@"}, 112},
        {'s', 2, {"Line 105 198 107 196 14", "Line 105 198 103 196 14", "@"}, 112},
        {'n', 2, {"Line 103 198 105 196 14", "Line 103 198 101 196 14", "@"}, 112},
        {'d', 2, {"Line 111 197 111 198 14", "Line 111 198 110 199 14", "@"}, 114},
        {'t', 2, {"@", "Line 109 199 109 200 14", "Line 109 200 107 201 14"}, 113},
        {'U', 3, {"@", "Circle 104 193 1 14"}, 112},
        {'u', 3, {"@", "Circle 104 197 1 14"}, 112},
    });
}

// The rest of each family draws as its worked member does.
TEST_F(AccentMarksTest, FamilyMembersShareTheirMark) {
    std::vector<Case> cases;
    for (char ch : std::string("AEOUY"))
        cases.push_back({ch, 1, {"@", "Line 104 194 106 192 14"}, 112});
    for (char ch : std::string("aeouy"))
        cases.push_back({ch, 1, {"@", "Line 104 198 106 196 14"}, 112});
    for (char ch : std::string("CENSTZ"))
        cases.push_back({ch, 2, {"@", "Line 104 194 106 192 14", "Line 104 194 102 192 14"}, 112});
    for (char ch : std::string("DR"))
        cases.push_back({ch, 2, {"@", "Line 103 194 105 192 14", "Line 103 194 101 192 14"}, 112});
    for (char ch : std::string("erz"))
        cases.push_back({ch, 2, {"Line 104 198 106 196 14", "Line 104 198 102 196 14", "@"}, 112});
    for (char ch : std::string("cs"))
        cases.push_back({ch, 2, {"Line 105 198 107 196 14", "Line 105 198 103 196 14", "@"}, 112});
    RunCases(cases);
}

// A letter outside its code's family is not drawn at all, yet advances; "d" keeps its two extra
// pixels and only "t" with a caron gains one.
TEST_F(AccentMarksTest, LettersOutsideTheFamilyAreLeftOut) {
    RunCases({
        {'B', 1, {}, 112},
        {'I', 2, {}, 112},
        {'a', 3, {}, 112},
        {'d', 1, {}, 114},
        {'d', 3, {}, 114},
        {'t', 1, {}, 112},
        {'t', 3, {}, 112},
        {'U', 2, {}, 112},
        {'0', 1, {}, 112},
        {' ', 2, {}, 112},
        {'d', 0, {"@"}, 114},
        {'t', 0, {"@"}, 112},
    });
}

// Over "d" and "t" the caron grows a tail only above a height of 12.
TEST_F(AccentMarksTest, CaronTailOverDAndTNeedsHeightAboveTwelve) {
    UseEvenFont(12, 12);
    RunCases({
        {'d', 2, {"Line 111 197 111 199 14", "@"}, 114},
        {'t', 2, {"@", "Line 109 199 109 200 14"}, 113},
    });
    UseEvenFont(12, 13);
    RunCases({
        {'d', 2, {"Line 111 197 111 198 14", "Line 111 198 110 199 14", "@"}, 114},
        {'t', 2, {"@", "Line 109 199 109 200 14", "Line 109 200 107 201 14"}, 113},
    });
}

TEST_F(AccentMarksTest, ExtraAdvanceOnlyForTWithCaron) {
    for (int code = 1; code <= 3; ++code) {
        for (int ch = 32; ch < 127; ++ch) {
            const int expected = (ch == 't' && code == 2) ? 1 : 0;
            EXPECT_EQ(DrawAccentedLetter(100, 200, code, static_cast<unsigned char>(ch), 12, 16),
                      expected)
                << "letter " << ch << " code " << code;
        }
    }
}

// On screen: the dot of "i" is painted over in the surface colour, the acute in the drawing one.
TEST_F(AccentMarksTest, DotOfIIsPaintedInTheTextBackground) {
    int nextX = 0, nextLineY = 0;
    DrawTextChar(100, 200, 1, 'i', nextX, nextLineY);
    EXPECT_EQ(GetPixel(102, 196), 4);
    EXPECT_EQ(GetPixel(102, 198), 14);
    EXPECT_EQ(GetPixel(103, 197), 14);
    EXPECT_EQ(GetPixel(104, 196), 14);
}
