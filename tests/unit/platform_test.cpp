/*
 * Exercises the platform layer through its free functions: number conversion, text escaping,
 * random draws, drawing, fonts, keyboard and clock. Tests that draw, read keys or pass time first
 * put a HeadlessScreen on the stack, whose backend supplies scripted keys and a virtual clock, so
 * waits cost no real time. Drawing goes through shared state such as the current colour, fill and
 * text style, which must be set before the call that uses it, and GetPixel reads the result back.
 * Calls expected to end the program run inside ExitCodeOf, which hands back the exit code.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/program_exit.h"
#include "platform/random.h"
#include "platform/shown_text.h"
#include "platform/text_output.h"
#include "platform_test_support.h"
#include "whole_file.h"

namespace {
// Halves go away from zero, so 2.5 gives 3 where rounding to even would give 2; Trunc drops the
// fraction towards zero on both sides.
TEST(Numbers, RoundingAndTruncation) {
    EXPECT_EQ(Round(2.5), 3);
    EXPECT_EQ(Round(-2.5), -3);
    EXPECT_EQ(Round(2.49), 2);
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
    // 3e9 is beyond 2147483647, the largest signed 32-bit value: the conversion must end the
    // program, not wrap round.
    EXPECT_EQ(ExitCodeOf([] { Round(3e9); }), 207);
    EXPECT_EQ(ExitCodeOf([] { Trunc(-3e9); }), 207);
    EXPECT_EQ(ExitCodeOf([] { Divide(1, 0); }), 200);
    EXPECT_EQ(IntToStr(-12), "-12");
}

// Outside text in a message: no byte that a terminal acts on gets through.
TEST(ShownText, ControlBytesEscapedHighBytesAsAskedLongTextCut) {
    const struct {
        // A std::string and not a C string, because one case holds a zero byte in its middle and
        // needs its length given.
        std::string text;
        HighBytes high;
        // Counts bytes of the input, not of the result: with 2, three control bytes show two whole
        // escapes and then the dots. Text of exactly this length gets no dots.
        std::size_t longest;
        const char* shown;
    } cases[] = {
        {"plain 0-9 ~", HighBytes::Escaped, 40, "plain 0-9 ~"},
        {"a\x1b[2Jb\r\n\t\x7f", HighBytes::Escaped, 40, "a\\x1b[2Jb\\x0d\\x0a\\x09\\x7f"},
        {std::string("nul\0!", 5), HighBytes::Escaped, 40, "nul\\x00!"},
        {"caf\xc3\xa9 \x9b", HighBytes::Escaped, 40, "caf\\xc3\\xa9 \\x9b"},
        {"caf\xc3\xa9 \x1b", HighBytes::Kept, 40, "caf\xc3\xa9 \\x1b"},
        {"abcdef", HighBytes::Escaped, 4, "abcd..."},
        {"abcd", HighBytes::Escaped, 4, "abcd"},
        {"\x01\x02\x03", HighBytes::Kept, 2, "\\x01\\x02..."},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownText(c.text, c.high, c.longest), c.shown) << c.shown;
}

// The values agree with a seed stepped as seed * 134775813 + 1 and a draw of its upper 16 bits
// modulo the range. From 0 the seed becomes 1, which draws 0; then 134775814, whose upper half
// 2056 leaves 10 modulo 11.
TEST(Random, KnownDraws) {
    RandSeed = 0;
    EXPECT_EQ(Random(11), 0);
    EXPECT_EQ(Random(11), 10);
    EXPECT_EQ(RandSeed, 134775814u);
}

TEST(Random, SeedFromTimeOfDay) {
    // Hour, minute, second and hundredth at which the virtual clock starts; Randomize reads them,
    // so the seed is the same on each run.
    HeadlessScreen screen({13, 45, 30, 7});
    Randomize();
    EXPECT_EQ(RandSeed, 0x1E070D2Du); // (30 s * 256 + 7) << 16 | 13 h * 256 + 45 min
}

// The seed rule korval-sim and the page's game share, on the table the page's own check is tested
// against.
TEST(Random, SeedsAsTheSharedTableGivesThem) {
    std::istringstream table(ReadWholeFile("tests/data/seed_cases.txt"));
    std::string line;
    int cases = 0;
    while (std::getline(table, line)) {
        if (line.starts_with("#")) continue;
        // The first bar splits the line, so the given text may itself hold bars. Only lines
        // starting with # are skipped; a blank line fails here.
        const std::size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        const std::string expected = line.substr(0, bar), given = line.substr(bar + 1);
        uint32_t seed = 1;
        const bool taken = ParseSeed(given, seed);
        EXPECT_EQ(taken, expected != "refused") << "'" << given << "'";
        if (taken) {
            // Compared as text, so the table must write a seed in plain decimal without leading
            // zeros.
            EXPECT_EQ(std::to_string(seed), expected) << "'" << given << "'";
        }
        ++cases;
    }
    // With an empty table the loop would check nothing and the test would pass.
    EXPECT_GT(cases, 0) << "the table was read";
}

TEST(Graphics, DrawingBeforeInitGraphStops) {
    HeadlessScreen screen;
    // HeadlessScreen leaves graphics open, as the other tests draw straight away, so they have to
    // be closed to reach the error.
    CloseGraph();
    testing::internal::CaptureStdout();
    const int code = ExitCodeOf([] { Bar(0, 0, 1, 1); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "BGI Error: Graphics not initialized (use InitGraph)\n");
    EXPECT_EQ(code, 1);
}

TEST(Graphics, BarCoversBothCornersInAnyOrderAndClips) {
    HeadlessScreen screen;
    SetFillStyle(SolidFill, Red);
    Bar(20, 30, 10, 25);
    // The window is one pixel wider than the bar on each side, which catches a bar drawn too large
    // as well as one too small.
    for (int y = 24; y <= 31; ++y)
        for (int x = 9; x <= 21; ++x)
            EXPECT_EQ(GetPixel(x, y), (x >= 10 && x <= 20 && y >= 25 && y <= 30) ? Red : Black)
                << x << "," << y;
    SetFillStyle(SolidFill, Blue);
    Bar(-50, 470, 700, 900); // clipped, nothing outside the buffer
    EXPECT_EQ(GetPixel(0, 479), Blue);
    EXPECT_EQ(GetPixel(639, 470), Blue);
    EXPECT_EQ(GetPixel(639, 469), Black);
}

TEST(Graphics, LinesRectanglesCircles) {
    HeadlessScreen screen;
    SetColor(Yellow);
    Line(10, 10, 14, 12);
    EXPECT_EQ(GetPixel(10, 10), Yellow);
    EXPECT_EQ(GetPixel(14, 12), Yellow);
    // LineTo draws from the current point and leaves it at the line's end, so the second call
    // starts at 100,105 and not at 100,100.
    MoveTo(100, 100);
    LineTo(100, 105);
    LineTo(103, 105);
    EXPECT_EQ(GetPixel(100, 103), Yellow);
    EXPECT_EQ(GetPixel(103, 105), Yellow);
    SetColor(White);
    Rectangle(200, 200, 210, 205);
    EXPECT_EQ(GetPixel(200, 200), White);
    EXPECT_EQ(GetPixel(210, 205), White);
    EXPECT_EQ(GetPixel(205, 203), Black);
    Circle(300, 300, 5);
    EXPECT_EQ(GetPixel(305, 300), White);
    EXPECT_EQ(GetPixel(300, 295), White);
    EXPECT_EQ(GetPixel(300, 300), Black);
    PutPixel(-1, -1, White); // off screen: ignored
    PutPixel(639, 479, LightCyan);
    EXPECT_EQ(GetPixel(639, 479), LightCyan);
}

// The inside takes the fill colour and the edges the drawing colour. The last point checked lies
// within the triangle's bounding box but left of its slanted edge, which is at x 133 on row 310.
TEST(Graphics, FillPolyFillsAndOutlines) {
    HeadlessScreen screen;
    SetColor(White);
    SetFillStyle(SolidFill, Red);
    const PointType head[] = {{138, 305}, {118, 325}, {158, 325}};
    FillPoly(3, head);
    EXPECT_EQ(GetPixel(138, 315), Red);
    EXPECT_EQ(GetPixel(138, 305), White);
    EXPECT_EQ(GetPixel(118, 325), White);
    EXPECT_EQ(GetPixel(140, 325), White);
    EXPECT_EQ(GetPixel(120, 310), Black);
}

TEST(Fonts, MetricsLeaveRoomForTheScreens) {
    HeadlessScreen screen;
    SetTextStyle(SmallFont, 0, 6);
    EXPECT_EQ(TextHeight("A"), 13);
    // The widest instruction line fits the red panel from x 25 to 615.
    EXPECT_LE(TextWidth("shells (small boxes). On the inside of one shell you will see"), 585);
    SetTextStyle(SmallFont, 0, 8);
    EXPECT_EQ(TextHeight("A"), 17);
    SetTextStyle(SmallFont, 0, 10);
    EXPECT_EQ(TextHeight("A"), 22);
    SetTextStyle(GothicFont, 0, 7);
    EXPECT_GE(TextHeight("KORVAL"), 45);
    EXPECT_LE(TextHeight("KORVAL"), 50);
    EXPECT_LT(TextWidth("KORVAL"), 430);
    SetTextStyle(SansSerifFont, 0, 7);
    EXPECT_LT(TextWidth("Speed"), 300);
    // A string is as wide as its characters together, with no kerning or extra gap between them.
    EXPECT_EQ(TextWidth("AB"), TextWidth("A") + TextWidth("B"));
}

TEST(Fonts, JustificationPlacesTheCell) {
    HeadlessScreen screen;
    SetColor(White);
    SetTextStyle(SmallFont, 0, 8);
    const int w = TextWidth("H");
    const int h = TextHeight("H");
    auto inkBox = [](int& left, int& top, int& right, int& bottom) {
        // Start values that any lit pixel replaces. If nothing was drawn they stay, and the checks
        // on the bottom edge fail.
        left = top = 10000;
        right = bottom = -1;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                if (GetPixel(x, y) != 0) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
    };
    int left, top, right, bottom;
    SetTextJustify(0, 1);
    OutTextXY(100, 200, "H");
    inkBox(left, top, right, bottom);
    // With a height of 17, the halves and quarters are whole-number divisions: the baseline falls
    // on row 208 and the capitals start near row 196.
    EXPECT_EQ(bottom, 200 + h / 2) << "left-centred: the baseline is y + h/2";
    EXPECT_NEAR(top, 200 - h / 4, 1) << "the capitals reach up to y - h/4";
    EXPECT_GE(left, 100);
    EXPECT_LE(right, 100 + w);
    // Without this the first H would still be on the screen and inkBox would measure both letters
    // together.
    ClearDevice();
    // Right-justified with the top at y: x is now the cell's right edge and the baseline lies a
    // full height below y.
    SetTextJustify(2, 2);
    OutTextXY(300, 100, "H");
    inkBox(left, top, right, bottom);
    EXPECT_LE(right, 300);
    EXPECT_GE(left, 300 - w);
    EXPECT_EQ(bottom, 100 + h);
}

TEST(Keyboard, ExtendedKeysArriveAsZeroThenScanCode) {
    HeadlessScreen screen;
    std::string error;
    ASSERT_TRUE(screen.backend.addScript("a Up Enter", error));
    EXPECT_FALSE(KeyPressed()) << "untimed keys wait for a blocking read";
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyPressed()) << "the scan code counts as pending";
    EXPECT_EQ(ReadKey(), 72);
    EXPECT_EQ(ReadKey(), 13);
}

TEST(Keyboard, TimedKeysArriveWithVirtualTime) {
    HeadlessScreen screen;
    std::string error;
    ASSERT_TRUE(screen.backend.addScript("N@0.5", error));
    EXPECT_FALSE(KeyPressed());
    // Stops one millisecond short of the key's time; the next Delay lands exactly on 0.5 s, which
    // already counts as arrived.
    Delay(499);
    EXPECT_FALSE(KeyPressed());
    Delay(1);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'N');
    EXPECT_FALSE(screen.backend.addScript("Bogus", error));
}

TEST(Clock, PaceRunsOnAbsoluteDeadlines) {
    HeadlessScreen screen;
    const int64_t start = screen.backend.nowMicros();
    for (int i = 0; i < 60; ++i) PaceMotionFrame();
    // A frame is 16667 microseconds, so 60 of them end at 1000020; the tolerance takes up that
    // rounding. The idle polls below add 50 microseconds each, 500000 in all.
    EXPECT_NEAR(static_cast<double>(screen.backend.nowMicros() - start), 1000000, 100);
    for (int i = 0; i < 10000; ++i) PaceIdlePoll();
    EXPECT_NEAR(static_cast<double>(screen.backend.nowMicros() - start), 1500000, 100);
    uint16_t h, m, s, c;
    GetTime(h, m, s, c);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(c, 50);
}

// A machine that holds a turn up: a run of frames catches up on its deadlines (the pictures
// meanwhile are dropped), so the motion keeps its length; a longer hold, or a wait of another
// kind before the frame, starts the pace again from now.
TEST(Clock, AHeldUpRunOfFramesCatchesUp) {
    const struct {
        const char* why;
        int64_t heldMicros;
        bool delayBefore; // a Delay between the held frame and the next
        // The tenth frame is due at 166670 and 50 frames follow, worth 833350. Held 600 ms, the
        // pace restarts at 766670 and ends at 1600020. Held 80 ms and then delayed 30 ms, it
        // restarts at 276670 and ends at 1110020. A hold that is caught up leaves the end at 60 *
        // 16667.
        int64_t endMicros;
    } Cases[] = {
        {"held 80 ms: caught up", 80000, false, 1000020},
        {"held 400 ms: caught up", 400000, false, 1000020},
        {"held 600 ms: from then on", 600000, false, 1600020},
        {"a wait between: from its end", 80000, true, 1110020},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.why);
        HeadlessScreen screen;
        int sleeps = 0;
        bool holding = false;
        screen.backend.setOnSleep([&](int64_t micros) {
            // Only the tenth sleep is held. The flag keeps the sleep made inside the hook from
            // being counted or held in its turn.
            if (holding || ++sleeps != 10) return;
            holding = true;
            screen.backend.sleepUntil(micros + c.heldMicros);
            holding = false;
        });
        const int64_t start = screen.backend.nowMicros();
        for (int i = 0; i < 60; ++i) {
            PaceMotionFrame();
            if (i == 9 && c.delayBefore) Delay(30);
        }
        // Can be exact because the virtual clock moves only by the sleeps asked for.
        EXPECT_EQ(screen.backend.nowMicros() - start, c.endMicros);
    }
}

TEST(Clock, TimeOfDayWrapsAtMidnight) {
    HeadlessScreen screen({23, 59, 59, 90});
    Delay(200);
    uint16_t h, m, s, c;
    GetTime(h, m, s, c);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(c, 10);
}
} // namespace
