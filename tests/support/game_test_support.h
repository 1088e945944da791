// Helpers for the game-flow tests: scripted runs in-process, reading the call trace.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/speed_table.h"
#include "platform/graphics.h"
#include "platform_test_support.h"

namespace game_test {

// A headless screen with a key script; keeps a copy of the screen each time the game blocks for a
// key, so a test can look at what the player saw before each key.
class ScriptedScreen {
  public:
    explicit ScriptedScreen(const std::string& keys = "", TimeOfDay start = {12, 0, 0, 0})
        : backend(start), scope(StartGraphics(backend)) {
        addKeys(keys);
        backend.setOnBlock([this] { blockFrames.push_back(CurrentScreen()); });
    }
    ~ScriptedScreen() { CloseGraph(); }

    void addKeys(const std::string& keys) {
        std::string error;
        EXPECT_TRUE(backend.addScript(keys, error)) << error;
    }

    HeadlessBackend backend;
    std::unique_ptr<BackendScope> scope;
    std::vector<Screen> blockFrames;
};

// A row of a key table: the keys typed before the closing keys, and the value they lead to.
struct KeysCase {
    const char* keys;
    int expected;
};

// Every speed in use gets the supplied table's entry, so rounds run without the file.
inline void FillSpeedTable() {
    for (int i = 1; i <= 50; ++i) SpeedTable[i] = {.first = 11, .second = 35};
}

// QuitGame closes the table file, so a test that quits needs it open.
inline void OpenSpeedFile() {
    if (speedFile.handle == nullptr) {
        ASSERT_EQ(OpenTextFile(speedFile, KORVAL_SOURCE_DIR "/data/vysl.txt"), 0);
    }
}

inline std::vector<int> Numbers(const std::string& args) {
    std::vector<int> values;
    std::istringstream in(args);
    int v;
    while (in >> v) values.push_back(v);
    return values;
}

// The quoted text of an OutTextXY call.
inline std::string OutText(const TracedCall& call) {
    const auto open = call.args.find('"');
    if (open == std::string::npos) return {};
    return call.args.substr(open + 1, call.args.rfind('"') - open - 1);
}

// Where the mark stands at the end of each round's shuffle, replayed from the random draws of
// the trace: a round begins with its title, its first draw below 3 places the mark, and each
// shuffle step draws the kind of move below 11 and the pair below 3; kinds 1 to 7 exchange the
// pair. Valid for rounds whose moves are not cut short by N.
inline std::vector<int> MarkedSlotsFromTrace(const std::vector<TracedCall>& calls) {
    std::vector<int> marks;
    enum { Idle, ExpectMark, ExpectKind, ExpectA, ExpectB } state = Idle;
    int kind = 0;
    int a = 0;
    bool previousWasTitle = false;
    for (const TracedCall& call : calls) {
        // The title is drawn twice in a row; the first copy opens the round.
        const bool isTitle =
            call.name == "OutTextXY" && OutText(call) == "KORVAL" && Numbers(call.args)[2] == 2;
        if (isTitle && !previousWasTitle) {
            marks.push_back(0);
            state = ExpectMark;
        }
        previousWasTitle = isTitle;
        if (call.name != "Random") continue;
        const std::vector<int> v = Numbers(call.args);
        const int n = v[0];
        const int r = v[1];
        if (state == ExpectMark && n == 3) {
            marks.back() = r + 1;
            state = ExpectKind;
        } else if (state == ExpectKind && n == 11) {
            kind = r;
            state = ExpectA;
        } else if (state == ExpectA && n == 3) {
            a = r + 1;
            state = ExpectB;
        } else if (state == ExpectB && n == 3 && r + 1 != a) {
            const int b = r + 1;
            int& mark = marks.back();
            if (kind >= 1 && kind <= 7) {
                if (mark == a)
                    mark = b;
                else if (mark == b)
                    mark = a;
            }
            state = ExpectKind;
        }
    }
    return marks;
}

} // namespace game_test
