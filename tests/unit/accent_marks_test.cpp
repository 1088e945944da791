// Accent marks: the acute, caron and ring drawn over letters, and their letter families.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "text/accent_marks.h"
#include "text/text_writer.h"
#include "text_test_support.h"

namespace {

struct Case {
    char ch;
    int accentCode;
    std::vector<std::string> calls; // "@" stands for the letter itself
    int nextX;
};

class AccentMarksTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        textBackground = 4;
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
    UseFont(EvenFont(12, 12));
    RunCases({
        {'d', 2, {"Line 111 197 111 199 14", "@"}, 114},
        {'t', 2, {"@", "Line 109 199 109 200 14"}, 113},
    });
    UseFont(EvenFont(12, 13));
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
