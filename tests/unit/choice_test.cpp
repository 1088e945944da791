#include <gtest/gtest.h>

#include "flow/choice.h"
#include "flow/round_menu.h"
#include "game/score.h"
#include "game_test_support.h"
#include "platform/keyboard.h"
#include "platform/program_state.h"
#include "platform/text_output.h"

namespace {

using namespace game_test;

// AskForShell as a round leaves it: small font, left and vertically centred.
void SetRoundTextStyle() {
    SetTextStyle(SmallFont, 0, 8);
    SetTextJustify(LeftText, CenterText);
}

// The arrow's slot after a key read whole. Left and Right wrap around; the capitals K and M share
// their codes and act as them; every other key, the game keys included, leaves it standing.
struct ArrowCase {
    int slot;
    int code;
    int expected;
};

const ArrowCase ArrowCases[] = {
    {1, ScanRight, 2}, {2, ScanRight, 3}, {3, ScanRight, 1}, {1, ScanLeft, 3}, {3, ScanLeft, 2},
    {2, ScanLeft, 1},  {1, 'M', 2},       {1, 'K', 3},       {2, 'm', 2},      {2, 'k', 2},
    {2, KeyEsc, 2},    {2, 'N', 2},       {2, 'P', 2},       {2, ScanUp, 2},   {2, ScanDown, 2},
    {2, ScanHome, 2},  {2, ScanEnd, 2},   {2, ' ', 2},       {2, KeyEnter, 2},
};

TEST(Choice, KeyTableMovesTheArrow) {
    for (const ArrowCase& c : ArrowCases)
        EXPECT_EQ(ArrowSlotAfterKey(c.slot, c.code), c.expected)
            << "slot " << c.slot << ", code " << c.code;
}

// The keys as the player types them, through to the arrow on screen and the verdict.
TEST(Choice, KeysMoveTheArrowAndChoose) {
    const KeysCase cases[] = {{"Right", 2}, {"K Esc Left M", 3}};
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(std::string("keys: ") + c.keys);
        ResetProgramState();
        ScriptedScreen screen(std::string(c.keys) + " Enter Enter");
        SetRoundTextStyle();
        EXPECT_EQ(AskForShell(2), SameSpeed);
        // What the player saw before the choosing Enter: one arrow, under the chosen slot.
        const size_t keysBeforeEnter = screen.blockFrames.size() - 2;
        const Screen& before = screen.blockFrames[keysBeforeEnter];
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_EQ(PixelOf(before, ArrowX(slot), 340) == Red, slot == c.expected) << slot;
        // The verdict follows the chosen slot: the mark was under slot 2.
        ASSERT_FALSE(screen.backend.tones().empty());
        EXPECT_EQ(screen.backend.tones()[0].hz, c.expected == 2 ? 1600 : 50);
        EXPECT_EQ(winCount, c.expected == 2 ? 1 : 0);
        EXPECT_EQ(lossCount, c.expected == 2 ? 0 : 1);
    }
}

TEST(Choice, ArrowShape) {
    ScriptedScreen screen;
    SetFillStyle(SolidFill, DarkGray);
    Bar(0, 0, 639, 479);
    DrawArrow(2);
    const int x = ArrowX(2);
    EXPECT_EQ(x, 313);
    EXPECT_EQ(GetPixel(x, 305), White);      // tip
    EXPECT_EQ(GetPixel(x, 315), Red);        // head
    EXPECT_EQ(GetPixel(x - 15, 324), Red);   // head, wide part
    EXPECT_EQ(GetPixel(x - 20, 325), White); // head's left corner
    EXPECT_EQ(GetPixel(x - 10, 340), White); // stem outline
    EXPECT_EQ(GetPixel(x, 340), Red);        // stem
    EXPECT_EQ(GetPixel(x, 355), White);      // stem foot
    EXPECT_EQ(GetPixel(x - 15, 340), DarkGray);
    EXPECT_EQ(GetPixel(x, 356), DarkGray);
    EraseArrow(2);
    for (int y = 300; y <= 365; ++y)
        for (int dx = -30; dx <= 30; ++dx)
            ASSERT_EQ(GetPixel(x + dx, y), DarkGray) << dx << ", " << y;
}

TEST(Verdict, WinSweepsTheBeeperDown) {
    winCount = 4;
    lossCount = 2;
    ScriptedScreen screen("Enter Enter");
    SetRoundTextStyle();
    AskForShell(1);
    const std::vector<ToneEvent>& tones = screen.backend.tones();
    ASSERT_EQ(tones.size(), 602u);
    for (int i = 0; i < 601; ++i) ASSERT_EQ(tones[i].hz, 1600 - i);
    EXPECT_EQ(tones[601].hz, 0);
    // Each tone is held for the pace of one sweep step.
    EXPECT_EQ(tones[601].atMicros - tones[0].atMicros, 601000);
    EXPECT_EQ(winCount, 5);
    EXPECT_EQ(lossCount, 2);
}

TEST(Verdict, LossBuzzesAndShowsTheMark) {
    winCount = 4;
    lossCount = 2;
    ScriptedScreen screen("Right Enter Enter");
    SetRoundTextStyle();
    TraceRecorder trace;
    AskForShell(3);
    const std::vector<ToneEvent>& tones = screen.backend.tones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].hz, 50);
    EXPECT_EQ(tones[1].hz, 0);
    EXPECT_EQ(tones[1].atMicros - tones[0].atMicros, 150000);
    EXPECT_EQ(winCount, 4);
    EXPECT_EQ(lossCount, 3);
    // The score is rewritten after the panel flash, before the marked shell turns: the waits
    // after it are the one second between the marked shell's turns and the one before the menu.
    std::string figures;
    std::vector<int> waitsAfterScore;
    bool flashed = false;
    for (const TracedCall& call : trace.calls()) {
        if (call.name == "Bar" && call.args == "412 10 629 69 1") flashed = true;
        if (flashed && call.name == "OutTextXY" && Numbers(call.args)[1] == 45)
            figures += OutText(call);
        if (flashed && call.name == "Delay") waitsAfterScore.push_back(Numbers(call.args)[0]);
    }
    EXPECT_EQ(figures, "Score  4/3"); // the colon is drawn in pixels
    EXPECT_EQ(waitsAfterScore, (std::vector<int>{1000, 1000}));
}

TEST(Verdict, ScoreFiguresAfterTheLabelWithItsSpace) {
    ScriptedScreen screen("Enter Enter");
    SetRoundTextStyle();
    TraceRecorder trace;
    AskForShell(1);
    const int figuresX = 420 + TextWidth("Score : ");
    bool flashed = false;
    for (const TracedCall& call : trace.calls()) {
        if (call.name == "Bar" && call.args == "412 10 629 69 1") flashed = true;
        if (flashed && call.name == "OutTextXY" && OutText(call) == "1") {
            EXPECT_EQ(Numbers(call.args)[0], figuresX);
            return;
        }
    }
    ADD_FAILURE() << "no score figures after the verdict";
}

TEST(ScoreText, DecimalWithoutPadding) {
    struct Case {
        int16_t wins, losses;
        const char* text;
    };
    const Case cases[] = {{0, 0, "0/0"}, {12, 3, "12/3"}, {0, 32767, "0/32767"}, {-5, 7, "-5/7"}};
    for (const Case& c : cases) {
        winCount = c.wins;
        lossCount = c.losses;
        EXPECT_EQ(ScoreText(), c.text);
    }
    ResetScore();
    EXPECT_EQ(ScoreText(), "0/0");
}

// The highlighted row's top after a key read whole. Up and Down wrap around; the capitals H and
// P share their codes and act as them; everything else, the game keys included, does nothing.
struct HighlightCase {
    int top;
    int code;
    int expected;
};

const HighlightCase HighlightCases[] = {
    {209, ScanDown, 238}, {238, ScanDown, 267},  {267, ScanDown, 209}, {209, ScanUp, 267},
    {267, ScanUp, 238},   {238, ScanUp, 209},    {209, 'H', 267},      {209, 'P', 238},
    {238, 'h', 238},      {238, 'p', 238},       {238, KeyEsc, 238},   {238, 'N', 238},
    {238, ScanLeft, 238}, {238, ScanRight, 238}, {238, ' ', 238},
};

TEST(Menu, KeyTableMovesTheHighlight) {
    for (const HighlightCase& c : HighlightCases)
        EXPECT_EQ(MenuTopAfterKey(c.top, c.code), c.expected)
            << "top " << c.top << ", code " << c.code;
}

enum MenuResult { Same, Changed, Quit };

struct MenuCase {
    const char* keys; // menu keys before the choosing Enter
    MenuResult result;
    int highlightTop;
};

// The keys as the player types them, through to the highlight on screen and each answer.
const MenuCase MenuCases[] = {
    {"", Same, 209},
    {"Down Esc", Changed, 238},
    {"Up", Quit, 267},
};

TEST(Menu, KeysChooseEachAnswer) {
    for (const MenuCase& c : MenuCases) {
        SCOPED_TRACE(std::string("keys: ") + c.keys);
        OpenSpeedFile();
        ScriptedScreen screen(std::string("Enter ") + c.keys + " Enter");
        SetRoundTextStyle();
        RoundOutcome outcome = SameSpeed;
        testing::internal::CaptureStdout();
        const int exitCode = ExitCodeOf([&] { outcome = AskForShell(2); });
        testing::internal::GetCapturedStdout();
        switch (c.result) {
        case Same:
            EXPECT_EQ(exitCode, -1);
            EXPECT_EQ(outcome, SameSpeed);
            break;
        case Changed:
            EXPECT_EQ(exitCode, -1);
            EXPECT_EQ(outcome, ChangedSpeed);
            break;
        case Quit:
            EXPECT_EQ(exitCode, 1);
            break;
        }
        // Before the final Enter: one white bar, at the highlighted row; the rest is blue.
        const Screen& before = screen.blockFrames.back();
        for (int top : {209, 238, 267})
            EXPECT_EQ(PixelOf(before, 615, top + 15), top == c.highlightTop ? White : Blue) << top;
        EXPECT_EQ(PixelOf(before, 615, c.highlightTop), White);
        EXPECT_EQ(PixelOf(before, 615, c.highlightTop + 30), White);
        EXPECT_EQ(PixelOf(before, 615, c.highlightTop - 1), Blue);
        EXPECT_EQ(PixelOf(before, 615, c.highlightTop + 31), Blue);
    }
}

TEST(Menu, RowsStayAtTheirPlacesWhateverTheLineStep) {
    ScriptedScreen screen("Enter Down Down Up Enter");
    SetRoundTextStyle();
    TraceRecorder trace;
    EXPECT_EQ(AskForShell(2), ChangedSpeed);
    // Each item is written character by character from x 20; collect the rows and colours of
    // the items' first characters, in order.
    std::vector<std::pair<int, int>> itemStarts;
    bool menu = false;
    for (const TracedCall& call : trace.calls()) {
        if (call.name == "Bar" && call.args == "11 80 629 409 1") menu = true;
        if (!menu || call.name != "OutTextXY") continue;
        const std::vector<int> v = Numbers(call.args);
        if (v[0] == 20 && v[1] != 445 && OutText(call) == " ") itemStarts.push_back({v[1], v[6]});
    }
    // Row 0 highlighted, rows 1 and 2 (each after the line step is measured at the row above),
    // then the redraws of the three moves.
    const std::vector<std::pair<int, int>> expected = {
        {220, Black}, {220, White}, {249, White}, {249, White}, {278, White}, {220, White},
        {249, Black}, {249, White}, {278, Black}, {278, White}, {249, Black}};
    EXPECT_EQ(itemStarts, expected);
}

} // namespace
