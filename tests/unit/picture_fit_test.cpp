// The picture in a window of any size: where it lies, how wide each game pixel is there, how
// its pixels are drawn, and which game pixel a click lands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/common/picture_fit.h"
#include "platform/graphics.h"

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

// The sharp copy's table, shared with the page's wasm (tests/web/sharp_test.mjs): each case a
// game picture drawn whole at a size, then a part of it changed and drawn again; the bytes
// (rgba, as the page's canvas holds them) hashed.
struct CopyCase {
    int gameWidth, gameHeight, width, height;
    uint32_t seed;
    PixelRect part;
    std::string hash;
};

std::vector<CopyCase> CopyCases() {
    std::ifstream in(KORVAL_SOURCE_DIR "/tests/data/sharp-cases.txt");
    std::vector<CopyCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        CopyCase c;
        fields >> c.gameWidth >> c.gameHeight >> c.width >> c.height >> c.seed >> c.part.x >>
            c.part.y >> c.part.width >> c.part.height >> c.hash;
        cases.push_back(c);
    }
    return cases;
}

// Colour indices 0 to 15 in runs, as a game picture has them, from a seed.
std::vector<uint8_t> SeededPicture(uint32_t seed, int width, int height) {
    uint32_t state = seed;
    const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    std::vector<uint8_t> picture(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = next() % 4 == 0 || i == 0 ? static_cast<uint8_t>(next() % 16) : picture[i - 1];
    return picture;
}

std::string Fnv1a(const uint32_t* words, std::size_t count) {
    uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) {
        for (int b = 0; b < 32; b += 8) hash = (hash ^ (words[i] >> b & 0xFFu)) * 16777619u;
    }
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// The page's colours: R, G, B, A in memory.
const uint32_t* CanvasColours() {
    static uint32_t colourOf[256] = {};
    for (int i = 0; i < 16; ++i) {
        const uint32_t rgb = Palette[i];
        colourOf[i] = 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
    }
    return colourOf;
}

// Draws a case: whole, then the part changed. Returns the copy's words, and the same picture
// drawn whole afresh in `fresh`.
std::vector<uint32_t> DrawCase(const CopyCase& c, std::vector<uint32_t>& fresh) {
    const std::vector<uint8_t> before = SeededPicture(c.seed, c.gameWidth, c.gameHeight);
    const std::vector<uint8_t> changed = SeededPicture(c.seed + 100, c.gameWidth, c.gameHeight);
    FittedCopy copy(CanvasColours());
    std::copy(before.begin(), before.end(), copy.source(c.gameWidth, c.gameHeight));
    copy.draw(c.width, c.height, false);
    uint8_t* source = copy.source(c.gameWidth, c.gameHeight);
    for (int y = c.part.y; y < c.part.bottom(); ++y)
        for (int x = c.part.x; x < c.part.right(); ++x)
            source[y * c.gameWidth + x] = changed[y * c.gameWidth + x];
    const std::size_t count = static_cast<std::size_t>(c.width) * c.height;
    const std::vector<uint32_t> old(copy.pixels(), copy.pixels() + count);
    copy.changed(c.part);
    copy.draw(c.width, c.height, false);
    std::vector<uint32_t> drawn(copy.pixels(), copy.pixels() + count);
    // Every pixel that changed lies in a rectangle the page puts up.
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (old[y * c.width + x] == drawn[y * c.width + x]) continue;
            EXPECT_TRUE(std::any_of(copy.drawn().begin(), copy.drawn().end(),
                                    [&](const PixelRect& r) {
                                        return x >= r.x && x < r.right() && y >= r.y &&
                                               y < r.bottom();
                                    }))
                << x << "," << y << " changed outside the rectangles drawn";
        }
    }

    FittedCopy whole(CanvasColours());
    std::copy(source, source + static_cast<std::size_t>(c.gameWidth) * c.gameHeight,
              whole.source(c.gameWidth, c.gameHeight));
    whole.draw(c.width, c.height, false);
    fresh.assign(whole.pixels(), whole.pixels() + count);
    return drawn;
}

TEST(PictureFit, SharpCopyTableAsThePageDrawsIt) {
    const std::vector<CopyCase> cases = CopyCases();
    ASSERT_FALSE(cases.empty()) << "tests/data/sharp-cases.txt";
    for (const CopyCase& c : cases) {
        const std::string what = std::to_string(c.gameWidth) + "x" + std::to_string(c.gameHeight) +
                                 " at " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 " seed " + std::to_string(c.seed);
        std::vector<uint32_t> fresh;
        const std::vector<uint32_t> drawn = DrawCase(c, fresh);
        EXPECT_TRUE(drawn == fresh) << what << ": the part drawn again differs from the whole";
        EXPECT_EQ(Fnv1a(drawn.data(), drawn.size()), c.hash) << what;
        // A whole scale is the game's pixels, each a square.
        if (c.width % c.gameWidth == 0 && c.height == c.width / c.gameWidth * c.gameHeight) {
            const int scale = c.width / c.gameWidth;
            const std::vector<uint32_t> game = DrawCase(
                {c.gameWidth, c.gameHeight, c.gameWidth, c.gameHeight, c.seed, c.part, c.hash},
                fresh);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    ASSERT_EQ(drawn[y * c.width + x], game[y / scale * c.gameWidth + x / scale])
                        << what << " at " << x << "," << y;
        }
    }
}

// A game pixel's width along a row of alternating black and white columns: its device pixels
// nearer its colour. Every one within one device pixel of every other, and at most one soft
// device pixel between two.
TEST(PictureFit, SharpCopyKeepsStripesEven) {
    const int gameWidth = 64, gameHeight = 48;
    for (const auto& [width, height] :
         {std::pair{70, 52}, {80, 60}, {127, 95}, {166, 125}, {81, 60}}) {
        FittedCopy copy(CanvasColours());
        uint8_t* source = copy.source(gameWidth, gameHeight);
        for (int i = 0; i < gameWidth * gameHeight; ++i) source[i] = i % 2 ? 15 : 0;
        copy.draw(width, height, false);
        const uint32_t* row = copy.pixels() + (height / 2) * width;
        std::vector<int> runs{0};
        int soft = 0;
        for (int x = 0; x < width; ++x) {
            const uint32_t level = row[x] & 0xFFu;
            if (level != 0 && level != 255) ++soft;
            if (x > 0 && (level >= 128) != ((row[x - 1] & 0xFFu) >= 128)) runs.push_back(0);
            ++runs.back();
        }
        const auto [narrowest, widest] = std::minmax_element(runs.begin() + 1, runs.end() - 1);
        EXPECT_LE(*widest - *narrowest, 1) << width;
        EXPECT_LE(soft, gameWidth - 1) << width;
    }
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
