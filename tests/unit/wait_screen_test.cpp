// The keys each waiting screen declares as acting, held to what the game does: every key a
// device can give, pressed on each screen as a touch key presses it, changes the trace exactly
// when the screen declares it as acting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/choice.h"
#include "flow/pointer_tables.h"
#include "flow/round.h"
#include "flow/round_menu.h"
#include "game/round_outcome.h"
#include "game_test_support.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program_state.h"
#include "platform/random.h"
#include "platform/text_output.h"
#include "platform/wait_screen.h"
#include "screens/opening_screens.h"
#include "screens/speed_gauge.h"

namespace {

using namespace game_test;

struct WaitCase {
    const char* name;
    const char* before;         // the keys typed before the wait
    WaitScreen screen;          // the wait the press arrives at
    std::function<void()> play; // the game from its start up to well past the wait
};

// No device key gives it, and no screen reacts to it: where only listed keys act, a press that
// changes nothing leaves the trace as this one does.
const std::vector<uint8_t> NoDeviceKey = {1};

// The calls the game makes (without its key reads) when the press arrives at the case's wait:
// as the touch key would send it, its declared meaning where it acts, itself where it does not.
// No press: the wait finds no key and the run ends there. `acts` tells whether it was declared.
std::vector<std::string> CallsWithPress(const WaitCase& c, const std::vector<uint8_t>* press,
                                        bool* acts = nullptr) {
    ResetProgramState();
    FillSpeedTable();
    OpenSpeedFile();
    ScriptedScreen screen(c.before);
    bool sent = false;
    std::vector<uint8_t> typed;
    auto arrive = [&] {
        if (sent || DeclaredScreen().facts.screen != c.screen) return false;
        sent = true;
        // The shells move without a key wait: a few seconds on, a press has shown what it does.
        screen.backend.setTimeLimit(screen.backend.nowMicros() + 4'000'000);
        if (press == nullptr) return false;
        const std::vector<uint8_t> meaning = KeysForPress(*press);
        if (acts != nullptr) *acts = !meaning.empty();
        typed = meaning.empty() ? *press : meaning;
        return true;
    };
    screen.backend.setOnBlock([&] {
        if (!screen.backend.scriptUsedUp() || !arrive()) return;
        for (std::size_t i = 0; i < typed.size(); ++i) {
            const bool scan = typed[i] == 0 && i + 1 < typed.size();
            screen.backend.addKey({scan ? KeyCodes{0, typed[i + 1]} : KeyCodes{typed[i]}});
            if (scan) ++i;
        }
    });
    screen.backend.setOnPoll([&] { return arrive() ? typed : std::vector<uint8_t>{}; });
    SetTextStyle(SmallFont, 0, 8);
    SetTextJustify(LeftText, CenterText);
    TraceRecorder trace;
    ExitCodeOf([&] {
        try {
            c.play();
        } catch (const RoundAbandoned&) {
        }
    });
    EXPECT_TRUE(sent) << c.name << ": the wait was never reached";
    std::vector<std::string> calls;
    for (const TracedCall& call : trace.calls())
        if (call.name != "ReadKey")
            calls.push_back(std::to_string(call.ms) + " " + call.name + " " + call.args);
    return calls;
}

std::string Shown(const std::vector<uint8_t>& press) {
    std::string shown;
    for (const uint8_t code : press) shown += (shown.empty() ? "" : " ") + std::to_string(code);
    return shown;
}

TEST(WaitScreen, AKeyActsExactlyWhereItsScreenSaysSo) {
    const auto round = [] { PlayRound(15, Score::Reset); };
    // What the menu returns shows in the trace, as a wait that long.
    const auto menu = [] { Delay(10 + static_cast<int>(AskForShell(2))); };
    const WaitCase cases[] = {
        {"title", "", WaitScreen::Title, [] { ShowOpeningScreens(Intro::Show); }},
        {"instructions", "Space", WaitScreen::Instructions,
         [] { ShowOpeningScreens(Intro::Show); }},
        {"gauge at 3", "", WaitScreen::Gauge, [] { ChooseSpeed(); }},
        {"gauge at 10", "0", WaitScreen::Gauge, [] { ChooseSpeed(); }},
        {"gauge at 1", "Down Down", WaitScreen::Gauge, [] { ChooseSpeed(); }},
        {"round", "", WaitScreen::Round, round},
        {"paused", "p@0.5", WaitScreen::Paused, round},
        {"choice at 1", "", WaitScreen::Choice, [] { AskForShell(2); }},
        {"choice at 3", "Left", WaitScreen::Choice, [] { AskForShell(2); }},
        {"menu, first row", "Enter", WaitScreen::Menu, menu},
        {"menu, last row", "Enter Up", WaitScreen::Menu, menu},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool anyActs = false;
        CallsWithPress(c, &NoDeviceKey, &anyActs);
        // Where any key acts, even one no device gives goes on; there the measure is no key.
        const std::vector<std::string> unchanged =
            CallsWithPress(c, anyActs ? nullptr : &NoDeviceKey);
        for (const std::vector<uint8_t>& press : DeviceKeyPresses()) {
            bool acts = false;
            const bool changed = CallsWithPress(c, &press, &acts) != unchanged;
            EXPECT_EQ(changed, acts)
                << "key " << Shown(press) << " is declared " << (acts ? "acting" : "dead")
                << " but " << (changed ? "acts" : "does nothing");
        }
    }
}

// Esc and N do nothing in the menu's own read; as touch keys they take its Quit and new-speed
// rows, the menu's direct equivalents.
TEST(WaitScreen, TheMenusEscAndNTakeTheirRows) {
    ScriptedScreen screen;
    for (const int top : MenuTops) {
        DeclareScreen(MenuScreen(top));
        const std::vector<PointerArea> rows = MenuRowAreas(top);
        EXPECT_EQ(KeysForPress({KeyEsc}), rows[2].codes) << top;
        EXPECT_EQ(KeysForPress({'n'}), rows[1].codes) << top;
        EXPECT_EQ(KeysForPress({'N'}), rows[1].codes) << top;
    }
}

} // namespace
