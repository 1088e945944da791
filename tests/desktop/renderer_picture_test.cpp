// The picture as a renderer presents it equals the picture on the window's surface, pixel for
// pixel: the whole picture, a motion's changed strips, and the pause's sign drawn over it, at a
// whole scale and a sharp one (SDL's offscreen windows, the renderer SDL's software one, its
// pixels read back after each present).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backends/common/console_font_file.h"
#include "backends/sdl/window_picture.h"
#include "desktop_beside_sim.h"
#include "platform/graphics.h"

namespace {

// Reads the window's surface as one 0xRRGGBB value per pixel, row by row from the top, so that it
// can be compared index by index with RendererPixels. A failure on the way gives an empty vector,
// which the test's size check turns into a failed assertion.
std::vector<uint32_t> SurfacePixels(SDL_Window* window) {
    std::vector<uint32_t> pixels;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return pixels;
    // The window's own pixel format may order its channels differently. The converted copy belongs
    // to this function and is freed below, while the window's surface stays SDL's.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return pixels;
    for (int y = 0; y < argb->h; ++y) {
        // Rows are found by pitch, in bytes, since a surface may pad its rows beyond width * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        // The top byte is alpha or unused and is no part of the picture, so both readers clear it:
        // 0xFF0000AA and 0x000000AA count as equal.
        for (int x = 0; x < argb->w; ++x) pixels.push_back(row[x] & 0xFFFFFFu);
    }
    SDL_FreeSurface(argb);
    return pixels;
}

std::vector<uint32_t> RendererPixels(SDL_Renderer* renderer) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // The null rectangle asks for the whole output, and width * 4 packs the rows without padding,
    // in the order SurfacePixels gives.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             width * 4) != 0)
        return {};
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFFu;
    return pixels;
}

TEST(RendererPicture, PresentsThePixelsTheSurfaceShows) {
    if (!HaveOffscreenVideo()) GTEST_SKIP() << "this SDL has no offscreen video driver";
    // SDL chooses its video driver when the video subsystem starts, so this must come before
    // SDL_InitSubSystem.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    UseStockConsoleFont();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The window's own pixels, as the game has them (no GL texture in between).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A picture of every colour in bands, and the same with two shells a strip further on.
    std::vector<uint8_t> first(static_cast<size_t>(ScreenWidth) * ScreenHeight, DarkGray);
    // The top 60 rows are bands 40 pixels wide, x = 85 giving colour 2. Below them the same
    // colours appear only on diagonals one pixel wide, 97 apart, fine detail that shows a scaling
    // difference.
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (y < 60 || (x + y) % 97 == 0)
                first[static_cast<size_t>(y) * ScreenWidth + x] = static_cast<uint8_t>(x / 40);
    std::vector<uint8_t> second = first;
    // Only this block of 156 x 89 pixels differs between the two pictures.
    for (int y = 202; y < 291; ++y)
        for (int x = 60; x < 216; ++x) second[static_cast<size_t>(y) * ScreenWidth + x] = Green;

    for (const auto& [width, height] : {std::pair{1280, 960}, std::pair{1366, 768}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // Two windows, because SDL doesn't allow a window's surface and a renderer on the same
        // window.
        SDL_Window* onSurface = SDL_CreateWindow("surface", 0, 0, width, height, 0);
        SDL_Window* onRenderer = SDL_CreateWindow("renderer", 0, 0, width, height, 0);
        ASSERT_NE(onSurface, nullptr);
        ASSERT_NE(onRenderer, nullptr);
        SDL_Renderer* renderer = SDL_CreateRenderer(onRenderer, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        {
            // The inner block ends both pictures before the renderer and windows they were given
            // are destroyed.
            WindowPicture surfacePicture(onSurface, ScaleRule::AnySize);
            WindowPicture rendererPicture(onRenderer, ScaleRule::AnySize, renderer);
            // The steps run in order on the same two WindowPicture objects, so each starts from
            // what the last one left. The final step has to undo both the green block and the
            // sign.
            const struct {
                const char* what;
                const std::vector<uint8_t>* picture;
                const char* sign;
            } steps[] = {{"the whole picture", &first, ""},
                         {"a motion's strips", &second, ""},
                         {"the pause's sign", &second, "Paused: press a key or click"},
                         {"the sign taken down", &first, ""}};
            int64_t presents = 0;
            for (const auto& step : steps) {
                SCOPED_TRACE(step.what);
                surfacePicture.setSign(step.sign);
                rendererPicture.setSign(step.sign);
                surfacePicture.show(step.picture->data(), ScreenWidth, ScreenHeight);
                rendererPicture.show(step.picture->data(), ScreenWidth, ScreenHeight);
                // The count must grow at each step, so a step that presents nothing can't pass on
                // pixels left from before.
                EXPECT_GT(rendererPicture.presents(), presents) << "a picture was presented";
                presents = rendererPicture.presents();
                const std::vector<uint32_t> expected = SurfacePixels(onSurface);
                const std::vector<uint32_t> presented = RendererPixels(renderer);
                // Checked before the loop, which indexes both vectors by expected.size(); an empty
                // result from either reader stops here.
                ASSERT_EQ(expected.size(), static_cast<size_t>(width) * height);
                ASSERT_EQ(presented.size(), expected.size());
                size_t differing = 0;
                for (size_t i = 0; i < expected.size(); ++i)
                    differing += expected[i] != presented[i] ? 1 : 0;
                EXPECT_EQ(differing, 0u);
            }
        }
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(onRenderer);
        SDL_DestroyWindow(onSurface);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
}

} // namespace
