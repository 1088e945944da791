// The damage finder as a table of frames: what changed between two 640 x 480 frames, as the
// rectangles a backend redraws.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "backends/common/damage_finder.h"

namespace {
using Frame = std::vector<uint8_t>;
constexpr int Width = 640;
constexpr int Height = 480;

void Fill(Frame& frame, int x, int y, int width, int height, uint8_t colour) {
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            frame[static_cast<std::size_t>(row * Width + column)] = colour;
}

// A busy background, so equal colours do not hide a change by chance.
Frame Background() {
    Frame frame(Width * Height);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i % 7);
    return frame;
}

TEST(DamageFinder, ChangedRectanglesFromATableOfFrames) {
    const struct {
        const char* name;
        std::function<void(Frame&)> change;
        std::vector<PixelRect> expected;
    } cases[] = {
        {"nothing changed", [](Frame&) {}, {}},
        {"one pixel", [](Frame& f) { Fill(f, 317, 241, 1, 1, 15); }, {{317, 241, 1, 1}}},
        {"top strip", [](Frame& f) { Fill(f, 0, 0, 640, 3, 15); }, {{0, 0, 640, 3}}},
        {"bottom strip", [](Frame& f) { Fill(f, 0, 476, 640, 4, 15); }, {{0, 476, 640, 4}}},
        {"left strip", [](Frame& f) { Fill(f, 0, 0, 2, 480, 15); }, {{0, 0, 2, 480}}},
        {"right strip", [](Frame& f) { Fill(f, 637, 0, 3, 480, 15); }, {{637, 0, 3, 480}}},
        {"two far-apart strips",
         [](Frame& f) {
             Fill(f, 60, 145, 156, 2, 15);
             Fill(f, 410, 320, 156, 2, 15);
         },
         {{60, 145, 156, 2}, {410, 320, 156, 2}}},
        // A shell moving right by 2 pixels changes its leading and trailing edges only.
        {"both edges of a moving shape, side by side",
         [](Frame& f) {
             Fill(f, 100, 200, 2, 91, 15);
             Fill(f, 256, 200, 2, 91, 15);
         },
         {{100, 200, 2, 91}, {256, 200, 2, 91}}},
        // Close changes along a row share one rectangle.
        {"close pixels joined",
         [](Frame& f) {
             Fill(f, 50, 10, 1, 1, 15);
             Fill(f, 60, 12, 1, 1, 15);
         },
         {{50, 10, 11, 3}}},
        {"the whole frame", [](Frame& f) { Fill(f, 0, 0, 640, 480, 15); }, {{0, 0, 640, 480}}},
    };
    for (const auto& c : cases) {
        DamageFinder finder;
        Frame frame = Background();
        EXPECT_EQ(finder.find(frame.data(), Width, Height),
                  (std::vector<PixelRect>{{0, 0, 640, 480}}))
            << c.name << ": the first frame is new everywhere";
        c.change(frame);
        EXPECT_EQ(finder.find(frame.data(), Width, Height), c.expected) << c.name;
        // The changed frame is now the one shown.
        EXPECT_EQ(finder.find(frame.data(), Width, Height), std::vector<PixelRect>{}) << c.name;
    }
}

TEST(DamageFinder, ManyScatteredChangesStayAFewRectangles) {
    DamageFinder finder;
    Frame frame = Background();
    finder.find(frame.data(), Width, Height);
    for (int i = 0; i < 40; ++i) Fill(frame, (i * 97) % 600, (i * 53) % 440 + 20, 1, 1, 15);
    const std::vector<PixelRect> rects = finder.find(frame.data(), Width, Height);
    EXPECT_LE(rects.size(), 8u);
    // Every changed pixel lies in one of them, and none overlap.
    for (int i = 0; i < 40; ++i) {
        const int x = (i * 97) % 600;
        const int y = (i * 53) % 440 + 20;
        int inside = 0;
        for (const PixelRect& r : rects)
            inside += (x >= r.x && x < r.right() && y >= r.y && y < r.bottom()) ? 1 : 0;
        EXPECT_EQ(inside, 1) << x << "," << y;
    }
}

TEST(DamageFinder, ForgettingOrANewSizeRedrawsEverything) {
    DamageFinder finder;
    Frame frame = Background();
    finder.find(frame.data(), Width, Height);
    finder.forget();
    EXPECT_EQ(finder.find(frame.data(), Width, Height), (std::vector<PixelRect>{{0, 0, 640, 480}}));
    // The text screen after the graphics screen.
    EXPECT_EQ(finder.find(frame.data(), 640, 400), (std::vector<PixelRect>{{0, 0, 640, 400}}));
    EXPECT_EQ(finder.find(frame.data(), 640, 400), std::vector<PixelRect>{});
}

TEST(DamageFinder, RowsThatAreNoMultipleOfEightPixels) {
    DamageFinder finder;
    Frame small(13 * 2, 0);
    finder.find(small.data(), 13, 2);
    small[1 * 13 + 12] = 9; // the last pixel, past the last whole word
    small[0 * 13 + 6] = 9;  // inside the first word
    EXPECT_EQ(finder.find(small.data(), 13, 2), (std::vector<PixelRect>{{6, 0, 7, 2}}));
}
} // namespace
