// The picture in a window of any size: where it lies, how wide each game pixel is there, how
// its pixels are drawn, and which game pixel a click lands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/common/picture_fit.h"

namespace {

struct FitCase {
    int pictureHeight; // 480: the graphics screen, 400: the text screen (width 640 both)
    int areaWidth, areaHeight;
    ScaleRule rule;
    PixelRect rect;
    int wholeScale;
    bool exact;
};

const FitCase FitCases[] = {
    // Whole scales are exact, as ever.
    {480, 640, 480, ScaleRule::AnySize, {0, 0, 640, 480}, 1, true},
    {480, 1280, 960, ScaleRule::AnySize, {0, 0, 1280, 960}, 2, true},
    {480, 1300, 960, ScaleRule::AnySize, {10, 0, 1280, 960}, 2, true},
    // Laptops full screen: the whole height, drawn up from 2x.
    {480, 1366, 768, ScaleRule::AnySize, {171, 0, 1024, 768}, 2, false},
    {480, 1440, 900, ScaleRule::AnySize, {120, 0, 1200, 900}, 2, false},
    {480, 1280, 800, ScaleRule::AnySize, {107, 0, 1066, 800}, 2, false},
    {480, 1920, 1080, ScaleRule::AnySize, {240, 0, 1440, 1080}, 3, false},
    {480, 800, 900, ScaleRule::AnySize, {0, 150, 800, 600}, 2, false}, // the width limits
    // Below 640 x 480 the picture shrinks to fit, centred.
    {480, 600, 400, ScaleRule::AnySize, {33, 0, 533, 400}, 1, false},
    {480, 320, 240, ScaleRule::AnySize, {0, 0, 320, 240}, 1, false},
    // Whole scales only, unless even 1 does not fit.
    {480, 1366, 768, ScaleRule::WholeScalesOnly, {363, 144, 640, 480}, 1, true},
    {480, 1440, 900, ScaleRule::WholeScalesOnly, {400, 210, 640, 480}, 1, true},
    {480, 2000, 1000, ScaleRule::WholeScalesOnly, {360, 20, 1280, 960}, 2, true},
    {480, 600, 400, ScaleRule::WholeScalesOnly, {33, 0, 533, 400}, 1, false},
    // The text screen at the game's scale, not at its own.
    {400, 1440, 900, ScaleRule::AnySize, {120, 75, 1200, 750}, 2, false},
    {400, 1440, 900, ScaleRule::WholeScalesOnly, {400, 250, 640, 400}, 1, true},
    {400, 1280, 960, ScaleRule::AnySize, {0, 80, 1280, 800}, 2, true},
};

TEST(PictureFit, LargestFourThreeSizeThatFitsCentred) {
    for (const FitCase& c : FitCases) {
        const PictureFit fit =
            FitPicture(640, c.pictureHeight, 640, 480, c.areaWidth, c.areaHeight, c.rule);
        const std::string what = std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight) +
                                 " height " + std::to_string(c.pictureHeight);
        EXPECT_EQ(fit.rect, c.rect) << what;
        EXPECT_EQ(fit.wholeScale, c.wholeScale) << what;
        EXPECT_EQ(fit.exact, c.exact) << what;
    }
}

// Every game pixel is as wide as every other within one device pixel, and between two game
// pixels at most one device pixel is a blend, of those two only.
TEST(PictureFit, GamePixelsKeepTheirWidthAndEdgesBlurOnePixel) {
    for (const FitCase& c : FitCases) {
        const PictureFit fit =
            FitPicture(640, c.pictureHeight, 640, 480, c.areaWidth, c.areaHeight, c.rule);
        const FittedTaps taps = TapsForFit(fit, 640, c.pictureHeight);
        const std::string what = std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight);
        for (const auto& [axis, length] :
             {std::pair{&taps.columns, 640}, std::pair{&taps.rows, c.pictureHeight}}) {
            const std::vector<int> widths = GamePixelWidths(*axis, length);
            const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
            if (fit.rect.width >= 640) {
                EXPECT_LE(*widest - *narrowest, 1) << what;
                EXPECT_GE(*narrowest, 1) << what;
            }
            for (std::size_t i = 0; i < axis->size(); ++i) {
                const AxisTap& tap = (*axis)[i];
                ASSERT_LE(tap.second - tap.first, 1) << what;
                if (fit.exact) {
                    ASSERT_EQ(tap.weight, 0) << what;
                }
                if (tap.weight > 0 && i > 0 && fit.rect.width >= 640) {
                    ASSERT_TRUE((*axis)[i - 1].weight == 0 || (*axis)[i - 1].first != tap.first)
                        << what << " blurs two device pixels at " << i;
                }
            }
        }
    }
}

std::vector<uint32_t> Draw(const std::vector<uint8_t>& picture, int width, int height,
                           const PictureFit& fit, const PixelRect& part,
                           std::vector<uint32_t> target, int targetWidth, int targetHeight) {
    static const uint32_t colourOf[4] = {0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF};
    const FittedTaps taps = TapsForFit(fit, width, height);
    DrawFitted(picture.data(), width, height, part, fit, taps, colourOf,
               {target.data(), targetWidth, targetHeight, targetWidth});
    return target;
}

TEST(PictureFit, DrawnSharpAndPartsAsTheWhole) {
    // Two pixels, black and white, at 1.5: black, the one blended pixel, white.
    const PictureFit wide = FitPicture(2, 1, 2, 1, 3, 2, ScaleRule::AnySize);
    EXPECT_EQ(Draw({0, 1}, 2, 1, wide, {0, 0, 2, 1}, std::vector<uint32_t>(6, 0xDEAD), 3, 2),
              (std::vector<uint32_t>{0x000000, 0x7F7F7F, 0xFFFFFF, 0xDEAD, 0xDEAD, 0xDEAD}));

    // A changed part redrawn over the old picture gives what the new one drawn whole gives.
    const int width = 16, height = 12, areaWidth = 29, areaHeight = 23;
    const PictureFit fit =
        FitPicture(width, height, width, height, areaWidth, areaHeight, ScaleRule::AnySize);
    ASSERT_FALSE(fit.exact);
    std::vector<uint8_t> before(width * height), after;
    for (int i = 0; i < width * height; ++i) before[i] = static_cast<uint8_t>(i * 7 % 4);
    after = before;
    for (int y = 4; y < 7; ++y)
        for (int x = 9; x < 12; ++x) after[y * width + x] = 2;
    const std::vector<uint32_t> blank(areaWidth * areaHeight, 0xDEAD);
    const std::vector<uint32_t> old =
        Draw(before, width, height, fit, {0, 0, width, height}, blank, areaWidth, areaHeight);
    EXPECT_EQ(Draw(after, width, height, fit, {9, 4, 3, 3}, old, areaWidth, areaHeight),
              Draw(after, width, height, fit, {0, 0, width, height}, blank, areaWidth, areaHeight));
}

TEST(PictureFit, AClickLandsOnTheGamePixelUnderIt) {
    const PictureFit fit = FitPicture(640, 480, 640, 480, 1440, 900, ScaleRule::AnySize);
    const struct {
        int areaX, areaY;
        bool on;
        int x, y;
    } cases[] = {
        {120, 0, true, 0, 0},     {1319, 899, true, 639, 479}, {119, 450, false, 0, 0},
        {1320, 450, false, 0, 0}, {720, 450, true, 320, 240},  {120 + 375, 375, true, 200, 200},
    };
    for (const auto& c : cases) {
        int x = -1, y = -1;
        EXPECT_EQ(PicturePointAt(fit, 640, 480, c.areaX, c.areaY, x, y), c.on) << c.areaX;
        if (c.on) {
            EXPECT_EQ(x, c.x) << c.areaX;
            EXPECT_EQ(y, c.y) << c.areaY;
        }
    }
}

} // namespace
