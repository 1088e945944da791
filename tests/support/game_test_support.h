// Helpers for the game-flow tests: scripted runs in-process, the call trace, reference images.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "backends/headless/png_file.h"
#include "game/speed_table.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"
#include "platform/trace.h"
#include "platform_test_support.h"

namespace game_test {

inline int PixelOf(const Screen& frame, int x, int y) {
    return frame[static_cast<size_t>(y) * ScreenWidth + x];
}

// The headless backend, with a look at every wait: onSleep receives the length of each sleep.
class ObservedBackend : public HeadlessBackend {
  public:
    using HeadlessBackend::HeadlessBackend;
    std::function<void(int64_t)> onSleep;
    void sleepUntil(int64_t micros) override {
        if (onSleep) onSleep(micros - nowMicros());
        HeadlessBackend::sleepUntil(micros);
    }
};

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

    ObservedBackend backend;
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
    for (int i = 1; i <= 50; ++i) SpeedTable[i] = {11, 35};
}

// QuitGame closes the table file, so a test that quits needs it open.
inline void OpenSpeedFile() {
    if (speedFile.handle == nullptr) {
        ASSERT_EQ(OpenTextFile(speedFile, KORVAL_SOURCE_DIR "/data/vysl.txt"), 0);
    }
}

// One traced call: "<ms> <Name> <args>".
struct TracedCall {
    long ms = 0;
    std::string name;
    std::string args;
};

inline TracedCall ParseTraceLine(const std::string& line) {
    TracedCall call;
    std::istringstream in(line);
    in >> call.ms >> call.name;
    std::getline(in, call.args);
    if (!call.args.empty() && call.args[0] == ' ') call.args.erase(0, 1);
    return call;
}

inline std::vector<TracedCall> ParseTrace(const std::string& text) {
    std::vector<TracedCall> calls;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) calls.push_back(ParseTraceLine(line));
    return calls;
}

// Records the trace of the calls made while it lives.
class TraceRecorder {
  public:
    TraceRecorder() : file_(std::tmpfile()) { SetTraceFile(file_); }
    ~TraceRecorder() {
        SetTraceFile(nullptr);
        std::fclose(file_);
    }
    std::vector<TracedCall> calls() {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, n);
        std::fseek(file_, 0, SEEK_END);
        return ParseTrace(text);
    }

  private:
    std::FILE* file_;
};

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

// Compares a screen with a reference image by colour index. KORVAL_UPDATE_GOLDEN=1 rewrites the
// reference instead; review the new picture before committing it.
inline void ExpectMatchesGolden(const std::string& name, const Screen& frame) {
    const std::string path = std::string(KORVAL_SOURCE_DIR) + "/tests/data/golden/" + name + ".png";
    const char* update = std::getenv("KORVAL_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(WriteScreenPng(path, frame.data(), ScreenWidth, ScreenHeight)) << path;
        return;
    }
    Screen expected;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadScreenPng(path, expected, width, height))
        << "no reference image " << path << "; run with KORVAL_UPDATE_GOLDEN=1 to make it";
    ASSERT_EQ(width, ScreenWidth);
    ASSERT_EQ(height, ScreenHeight);
    int differing = 0;
    int minX = ScreenWidth, minY = ScreenHeight, maxX = -1, maxY = -1;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (PixelOf(frame, x, y) != PixelOf(expected, x, y)) {
                ++differing;
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
    if (differing == 0) return;
    const std::string actualPath = testing::TempDir() + name + ".actual.png";
    WriteScreenPng(actualPath, frame.data(), ScreenWidth, ScreenHeight);
    ADD_FAILURE() << name << ": " << differing << " pixels differ from the reference within ("
                  << minX << ", " << minY << ")-(" << maxX << ", " << maxY
                  << "); this run's screen is " << actualPath;
}

} // namespace game_test
