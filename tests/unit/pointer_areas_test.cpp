// Where a tap or a click on the picture means which keys: each screen's table, and the choice
// and the menu declaring theirs while they wait, then giving them up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/choice.h"
#include "flow/pointer_tables.h"
#include "flow/round_menu.h"
#include "game/score.h"
#include "game_test_support.h"
#include "platform/keyboard.h"
#include "platform/pointer_areas.h"
#include "platform/program_state.h"
#include "platform/text_output.h"
#include "screens/speed_gauge.h"

namespace {

using namespace game_test;

// Key codes as korval-sim's script names them.
std::string Names(const std::vector<uint8_t>& codes) {
    std::string names;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::string name;
        if (codes[i] == 0 && i + 1 < codes.size()) {
            const int scan = codes[++i];
            name = scan == ScanLeft    ? "Left"
                   : scan == ScanRight ? "Right"
                   : scan == ScanUp    ? "Up"
                   : scan == ScanDown  ? "Down"
                                       : "scan" + std::to_string(scan);
        } else {
            name = codes[i] == KeyEnter ? "Enter"
                   : codes[i] == KeyEsc ? "Esc"
                                        : std::string(1, static_cast<char>(codes[i]));
        }
        names += (names.empty() ? "" : " ") + name;
    }
    return names;
}

enum class Table { Plain, Shells, MenuRows, Gauge };

struct PointCase {
    Table table;
    int state; // the arrow's slot, the highlighted bar's top, or the gauge's level
    int x, y;
    const char* keys;
};

// Shells stand on x 175k - 115 to 175k + 40, y 200 to 290; menu rows span x 20 to 620 from
// their bar tops 209, 238 and 267, the last to 297.
const PointCase PointCases[] = {
    // Title, instructions, gauge and animations: anywhere on the picture is Enter.
    {Table::Plain, 0, 0, 0, "Enter"},
    {Table::Plain, 0, 639, 479, "Enter"},
    {Table::Plain, 0, 640, 0, ""},
    {Table::Plain, 0, -1, 5, ""},
    {Table::Plain, 0, 5, 480, ""},
    // The choice: a shell's corners are in, the gaps and the rows above and below are not.
    {Table::Shells, 1, 60, 200, "Enter"},
    {Table::Shells, 1, 215, 290, "Enter"},
    {Table::Shells, 1, 235, 245, "Right Enter"},
    {Table::Shells, 1, 390, 200, "Right Enter"},
    {Table::Shells, 1, 410, 245, "Right Right Enter"},
    {Table::Shells, 1, 565, 290, "Right Right Enter"},
    {Table::Shells, 1, 216, 245, ""},
    {Table::Shells, 1, 234, 245, ""},
    {Table::Shells, 1, 59, 245, ""},
    {Table::Shells, 1, 566, 245, ""},
    {Table::Shells, 1, 137, 199, ""},
    {Table::Shells, 1, 137, 291, ""},
    {Table::Shells, 1, 138, 330, ""}, // the arrow itself
    {Table::Shells, 2, 100, 250, "Left Enter"},
    {Table::Shells, 2, 300, 250, "Enter"},
    {Table::Shells, 2, 500, 250, "Right Enter"},
    {Table::Shells, 3, 60, 245, "Left Left Enter"},
    {Table::Shells, 3, 300, 245, "Left Enter"},
    {Table::Shells, 3, 565, 245, "Enter"},
    // The menu: the rows share no pixel; outside them a tap is nothing.
    {Table::MenuRows, 209, 20, 209, "Enter"},
    {Table::MenuRows, 209, 620, 237, "Enter"},
    {Table::MenuRows, 209, 320, 238, "Down Enter"},
    {Table::MenuRows, 209, 320, 266, "Down Enter"},
    {Table::MenuRows, 209, 320, 267, "Down Down Enter"},
    {Table::MenuRows, 209, 320, 297, "Down Down Enter"},
    {Table::MenuRows, 209, 320, 298, ""},
    {Table::MenuRows, 209, 320, 208, ""},
    {Table::MenuRows, 209, 19, 220, ""},
    {Table::MenuRows, 209, 621, 220, ""},
    {Table::MenuRows, 238, 320, 220, "Up Enter"},
    {Table::MenuRows, 238, 320, 280, "Down Enter"},
    {Table::MenuRows, 267, 320, 220, "Up Up Enter"},
    {Table::MenuRows, 267, 320, 250, "Up Enter"},
    {Table::MenuRows, 267, 320, 290, "Enter"},
    // The gauge: each level's label and part of the bar reach halfway to the next tick (level k's
    // at row 420 - 40k); the marks are Up and Down; "Speed" and the grey around are nothing.
    {Table::Gauge, 3, 265, 300, "Enter"},
    {Table::Gauge, 3, 160, 300, "Enter"},
    {Table::Gauge, 3, 265, 140, "Up Up Up Up"},
    {Table::Gauge, 3, 70, 120, "Up Up Up Up"},
    {Table::Gauge, 3, 299, 119, "Up Up Up Up Up"},
    {Table::Gauge, 3, 160, 0, "Up Up Up Up Up Up Up"},
    {Table::Gauge, 3, 160, 379, "Down Down"},
    {Table::Gauge, 3, 160, 399, "Down Down"},
    {Table::Gauge, 3, 160, 400, ""},
    {Table::Gauge, 3, 300, 140, ""},
    {Table::Gauge, 3, 400, 175, ""},
    {Table::Gauge, 3, 60, 30, "Up"},
    {Table::Gauge, 3, 45, 10, "Up"},
    {Table::Gauge, 3, 69, 50, "Up"},
    {Table::Gauge, 3, 60, 51, ""},
    {Table::Gauge, 3, 60, 370, "Down"},
    {Table::Gauge, 3, 60, 390, "Down"},
    {Table::Gauge, 3, 44, 370, ""},
    {Table::Gauge, 10, 265, 20, "Enter"},
    {Table::Gauge, 10, 265, 380, "Down Down Down Down Down Down Down Down Down"},
    {Table::Gauge, 1, 265, 20, "Up Up Up Up Up Up Up Up Up"},
};

TEST(PointerAreas, EachScreensTableGivesTheKeysOfAPoint) {
    for (const PointCase& c : PointCases) {
        if (c.table == Table::Plain) ClearPointerAreas();
        if (c.table == Table::Shells) SetPointerAreas(ShellAreas(c.state));
        if (c.table == Table::MenuRows) SetPointerAreas(MenuRowAreas(c.state));
        if (c.table == Table::Gauge) SetPointerAreas(GaugeAreas(c.state));
        EXPECT_EQ(Names(KeysForPointAt(c.x, c.y)), c.keys)
            << "state " << c.state << " at " << c.x << ", " << c.y;
    }
    ClearPointerAreas();
}

// Round the board: the table in force at each wait of the choice and the menu is the one for
// what the player sees there, and none is left behind; nothing of it is traced.
TEST(PointerAreas, TheChoiceAndTheMenuDeclareTheirTablesAsTheyWait) {
    ScriptedScreen screen("Right Left Left Enter Down Up Up Down Enter");
    std::vector<std::string> declared;
    screen.backend.setOnBlock([&] {
        const std::vector<PointerArea>& areas = CurrentPointerAreas();
        std::string table;
        for (const PointerArea& area : areas)
            table += "[" + std::to_string(area.left) + " " + std::to_string(area.top) + " " +
                     std::to_string(area.right) + " " + std::to_string(area.bottom) + ": " +
                     Names(area.codes) + "]";
        declared.push_back(table);
    });
    SetTextStyle(SmallFont, 0, 8);
    SetTextJustify(LeftText, CenterText);
    TraceRecorder trace;
    OpenSpeedFile();
    EXPECT_EQ(AskForShell(2), SameSpeed);
    EXPECT_TRUE(CurrentPointerAreas().empty());
    const std::string shells1 = "[60 200 215 290: Enter][235 200 390 290: Right Enter]"
                                "[410 200 565 290: Right Right Enter]";
    const std::string shells2 = "[60 200 215 290: Left Enter][235 200 390 290: Enter]"
                                "[410 200 565 290: Right Enter]";
    const std::string shells3 = "[60 200 215 290: Left Left Enter][235 200 390 290: Left Enter]"
                                "[410 200 565 290: Enter]";
    const std::string menu0 = "[20 209 620 237: Enter][20 238 620 266: Down Enter]"
                              "[20 267 620 297: Down Down Enter]";
    const std::string menu1 = "[20 209 620 237: Up Enter][20 238 620 266: Enter]"
                              "[20 267 620 297: Down Enter]";
    // Left from slot 1 wraps to slot 3; Up from the first row wraps to the last.
    const std::string menu2 = "[20 209 620 237: Up Up Enter][20 238 620 266: Up Enter]"
                              "[20 267 620 297: Enter]";
    EXPECT_EQ(declared, (std::vector<std::string>{shells1, shells2, shells1, shells3, menu0, menu1,
                                                  menu0, menu2, menu0}));
    for (const TracedCall& call : trace.calls())
        EXPECT_TRUE(call.name != "SetPointerAreas" && call.name != "ClearPointerAreas");
}

// A tap is the keys it stands for: a round tapped and the same round typed draw the same calls.
TEST(PointerAreas, ATapPlaysAsItsKeys) {
    struct TapCase {
        const char* typed;      // keys typed first, at the choice
        int x, y;               // then a tap at the choice
        int menuX, menuY;       // and one in the menu
        const char* equivalent; // the keys the taps stand for
        RoundOutcome outcome;
    };
    const TapCase cases[] = {
        {"", 480, 250, 300, 250, "Right Right Enter Down Enter", ChangedSpeed},
        {"Right Right", 100, 210, 300, 215, "Left Left Enter Enter", SameSpeed},
        {"Left", 300, 290, 620, 266, "Left Enter Down Enter", ChangedSpeed},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.equivalent);
        std::vector<std::vector<std::string>> runs;
        for (const bool tapped : {false, true}) {
            ResetProgramState();
            ScriptedScreen screen(std::string(c.typed) + " " + (tapped ? "" : c.equivalent));
            int taps = 0;
            screen.backend.setOnBlock([&] {
                if (!tapped || !screen.backend.scriptUsedUp() || taps == 2) return;
                const bool choice = taps++ == 0;
                const std::vector<uint8_t> codes =
                    KeysForPointAt(choice ? c.x : c.menuX, choice ? c.y : c.menuY);
                for (std::size_t i = 0; i < codes.size(); ++i) {
                    const bool scan = codes[i] == 0 && i + 1 < codes.size();
                    screen.backend.addKey({scan ? KeyCodes{0, codes[i + 1]} : KeyCodes{codes[i]}});
                    if (scan) ++i;
                }
            });
            SetTextStyle(SmallFont, 0, 8);
            SetTextJustify(LeftText, CenterText);
            TraceRecorder trace;
            EXPECT_EQ(AskForShell(3), c.outcome);
            std::vector<std::string> calls;
            for (const TracedCall& call : trace.calls())
                calls.push_back(call.name + " " + call.args);
            runs.push_back(calls);
        }
        EXPECT_FALSE(runs[0].empty());
        EXPECT_EQ(runs[0], runs[1]);
    }
}

// The gauge by taps: a tap on a level moves the band there as the Up or Down keys would, a
// second tap on it starts at that speed; the calls drawn equal the typed keys' ones.
TEST(PointerAreas, TheGaugeTappedPlaysAsItsKeys) {
    struct GaugeTap {
        int level; // tapped twice, on its label
        const char* typed;
        int speedValue;
    };
    const GaugeTap cases[] = {
        {3, "Enter", 15},
        {7, "Up Up Up Up Enter", 35},
        {1, "Down Down Enter", 5},
        {10, "Up Up Up Up Up Up Up Enter", 50},
    };
    for (const GaugeTap& c : cases) {
        SCOPED_TRACE(c.typed);
        std::vector<std::vector<std::string>> runs;
        for (const bool tapped : {false, true}) {
            ScriptedScreen screen(tapped ? "" : c.typed);
            std::vector<int> levels;
            screen.backend.setOnBlock([&] {
                levels.push_back(DeclaredScreen().facts.value);
                if (!tapped || !screen.backend.scriptUsedUp()) return;
                const std::vector<uint8_t> codes = KeysForPointAt(265, 420 - 40 * c.level);
                for (std::size_t i = 0; i < codes.size(); ++i) {
                    const bool scan = codes[i] == 0 && i + 1 < codes.size();
                    screen.backend.addKey({scan ? KeyCodes{0, codes[i + 1]} : KeyCodes{codes[i]}});
                    if (scan) ++i;
                }
            });
            TraceRecorder trace;
            EXPECT_EQ(ChooseSpeed(), c.speedValue);
            EXPECT_TRUE(CurrentPointerAreas().empty());
            EXPECT_EQ(DeclaredScreen().facts.screen, WaitScreen::Gauge);
            EXPECT_EQ(levels.back(), c.level) << "the level declared at the last wait";
            std::vector<std::string> calls;
            for (const TracedCall& call : trace.calls())
                calls.push_back(call.name + " " + call.args);
            runs.push_back(calls);
        }
        EXPECT_EQ(runs[0], runs[1]);
    }
}

} // namespace
