// Whole-number scaling: where a picture lies in its window, and its pixels there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/common/whole_scale.h"

namespace {
TEST(WholeScale, LargestWholeScaleThatFitsCentred) {
    const struct {
        int pictureWidth, pictureHeight, areaWidth, areaHeight;
        Placement expected;
    } cases[] = {
        {640, 480, 640, 480, {1, {0, 0, 640, 480}}},
        {640, 480, 1280, 960, {2, {0, 0, 1280, 960}}},
        {640, 480, 1920, 1440, {3, {0, 0, 1920, 1440}}},
        // Not a multiple: the next smaller scale, black around.
        {640, 480, 1279, 959, {1, {319, 239, 640, 480}}},
        {640, 480, 1500, 1000, {2, {110, 20, 1280, 960}}},
        {640, 480, 1920, 1080, {2, {320, 60, 1280, 960}}}, // a full HD screen
        {640, 480, 2560, 1440, {3, {320, 0, 1920, 1440}}},
        // The text screen in a window made for the graphics screen.
        {640, 400, 640, 480, {1, {0, 40, 640, 400}}},
        {640, 400, 1280, 960, {2, {0, 80, 1280, 800}}},
        {640, 400, 1920, 1440, {3, {0, 120, 1920, 1200}}},
        // Smaller than the picture: scale 1, the top left corner in view.
        {640, 480, 600, 400, {1, {0, 0, 640, 480}}},
    };
    for (const auto& c : cases) {
        const Placement got =
            PlaceWholeScale(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight);
        EXPECT_EQ(got.scale, c.expected.scale) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(got.rect, c.expected.rect) << c.areaWidth << "x" << c.areaHeight;
    }
}

// A target as text: one letter per pixel, 'a' + the colour, '-' for untouched.
std::string Rows(const std::vector<uint32_t>& pixels, int width) {
    std::string out;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        out += pixels[i] == 0xDEAD ? '-' : static_cast<char>('a' + pixels[i]);
        if ((i + 1) % static_cast<std::size_t>(width) == 0) out += '\n';
    }
    return out;
}

TEST(WholeScale, DrawsEachPixelAsASquareOnlyInThePart) {
    // A 3 x 2 picture; colour i shows as value i - 1 (so the palette is really used).
    const uint8_t picture[] = {1, 2, 3, 4, 5, 6};
    uint32_t colourOf[256] = {};
    for (int i = 1; i < 256; ++i) colourOf[i] = static_cast<uint32_t>(i - 1);
    const struct {
        const char* name;
        PixelRect part;
        Placement placement;
        int targetWidth, targetHeight;
        PixelRect drawn;
        const char* expected;
    } cases[] = {
        {"scale 1 at the corner",
         {0, 0, 3, 2},
         {1, {0, 0, 3, 2}},
         4,
         3,
         {0, 0, 3, 2},
         "abc-\n"
         "def-\n"
         "----\n"},
        {"scale 2 centred",
         {0, 0, 3, 2},
         {2, {1, 1, 6, 4}},
         8,
         6,
         {1, 1, 6, 4},
         "--------\n"
         "-aabbcc-\n"
         "-aabbcc-\n"
         "-ddeeff-\n"
         "-ddeeff-\n"
         "--------\n"},
        {"scale 3, one pixel only",
         {1, 1, 1, 1},
         {3, {0, 0, 9, 6}},
         9,
         6,
         {3, 3, 3, 3},
         "---------\n"
         "---------\n"
         "---------\n"
         "---eee---\n"
         "---eee---\n"
         "---eee---\n"},
        {"scale 2, clipped by a small target",
         {0, 0, 3, 2},
         {2, {0, 0, 6, 4}},
         5,
         3,
         {0, 0, 5, 3},
         "aabbc\n"
         "aabbc\n"
         "ddeef\n"},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> target(static_cast<std::size_t>(c.targetWidth * c.targetHeight),
                                     0xDEAD);
        const PixelRect drawn =
            DrawScaled(picture, 3, c.part, c.placement, colourOf,
                       {target.data(), c.targetWidth, c.targetHeight, c.targetWidth});
        EXPECT_EQ(drawn, c.drawn) << c.name;
        EXPECT_EQ(Rows(target, c.targetWidth), c.expected) << c.name;
    }
}
} // namespace
