// Screens compared pixel by pixel, by colour index, with each other and with the reference
// pictures in tests/data/golden/.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "backends/common/png_file.h"
#include "platform/graphics.h"

using Screen = std::vector<uint8_t>;

inline Screen CurrentScreen() {
    return Screen(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
}

inline int PixelOf(const Screen& screen, int x, int y) {
    return screen[static_cast<std::size_t>(y) * ScreenWidth + static_cast<std::size_t>(x)];
}

// Empty when equal; otherwise how many pixels differ, the box around them and the first of them.
inline std::string Differences(const Screen& expected, const Screen& actual) {
    int count = 0;
    int minX = ScreenWidth, minY = ScreenHeight, maxX = -1, maxY = -1;
    std::ostringstream first;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const auto i = static_cast<std::size_t>(y * ScreenWidth + x);
            if (expected[i] == actual[i]) continue;
            if (count++ == 0)
                first << " first at (" << x << ", " << y << "): expected " << int{expected[i]}
                      << ", got " << int{actual[i]};
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    if (count == 0) return "";
    std::ostringstream text;
    text << count << " pixels differ within (" << minX << ", " << minY << ")-(" << maxX << ", "
         << maxY << ")," << first.str();
    return text.str();
}

// The one rule for reference data, the pictures in tests/data/golden/ and the fixture game in
// tests/data/fixture-game/: a run with KORVAL_UPDATE_GOLDEN=1 rewrites what it compares against,
// then compares as always; any other value, or none, only compares. Review the rewritten files
// (git diff, and the pictures themselves) before committing them.
inline bool UpdatingGoldens() {
    const char* update = std::getenv("KORVAL_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// Compares a screen with the reference picture tests/data/golden/<name>.png; on a difference the
// run's screen is written beside the test's temporary files for a look.
inline void ExpectMatchesGolden(const std::string& name, const Screen& frame) {
    const std::string path = std::string(KORVAL_SOURCE_DIR) + "/tests/data/golden/" + name + ".png";
    if (UpdatingGoldens()) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(WriteScreenPng(path, frame.data(), ScreenWidth, ScreenHeight)) << path;
    }
    Screen expected;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadScreenPng(path, expected, width, height))
        << "no reference image " << path << "; run with KORVAL_UPDATE_GOLDEN=1 to make it";
    ASSERT_EQ(width, ScreenWidth);
    ASSERT_EQ(height, ScreenHeight);
    const std::string differences = Differences(expected, frame);
    if (differences.empty()) return;
    const std::string actualPath = testing::TempDir() + name + ".actual.png";
    WriteScreenPng(actualPath, frame.data(), ScreenWidth, ScreenHeight);
    ADD_FAILURE() << name << ": " << differences << "; this run's screen is " << actualPath;
}
