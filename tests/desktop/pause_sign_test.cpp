// The sign of the pause after a minimise, as the window shows it (SDL's offscreen window, its
// pixels read back as a screenshot), windowed and full screen: the picture dimmed to half, the
// words in white on black across its middle, the black around it untouched; and once resumed, the
// picture exactly as before. The game's own pixels are never touched (the pointer game test
// plays on after the pause against korval-sim).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "backends/common/console_font_file.h"
#include "backends/sdl/sdl_window.h"
#include "desktop_beside_sim.h"
#include "platform/graphics.h"

namespace {

SDL_Window* OpenedWindow() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 100 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    return window;
}

struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    Uint32 amask = 0;
};

Shot TakeShot(SDL_Window* window) {
    Shot shot;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return shot;
    shot.width = surface->w;
    shot.height = surface->h;
    shot.amask = surface->format->Amask;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        shot.pixels.insert(shot.pixels.end(), row, row + surface->w);
    }
    return shot;
}

TEST(PauseSign, TheWindowDimsThePictureUnderItsWordsAndGivesItBackWhole) {
    if (!HaveOffscreenVideo()) GTEST_SKIP() << "this SDL has no offscreen video driver";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    UseStockConsoleFont();
    // A picture of grey with a band of every colour, as the game's framebuffer holds it.
    std::vector<uint8_t> frame(static_cast<size_t>(ScreenWidth) * ScreenHeight, LightGray);
    for (int y = 200; y < 280; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            frame[static_cast<size_t>(y) * ScreenWidth + x] = static_cast<uint8_t>(x / 40);
    const std::vector<uint8_t> framed = frame;
    {
        SdlWindow window;
        if (!window.open()) GTEST_SKIP() << "the offscreen window did not open";
        SDL_Window* sdlWindow = OpenedWindow();
        ASSERT_NE(sdlWindow, nullptr);
        for (const bool fullScreen : {false, true}) {
            SCOPED_TRACE(fullScreen ? "full screen" : "windowed");
            if (fullScreen) {
                window.toggleFullScreen();
            } else {
                SDL_SetWindowSize(sdlWindow, 1366, 768);
            }
            window.setPicture({frame.data(), ScreenWidth, ScreenHeight});
            window.show(0);
            window.redraw();
            const Shot before = TakeShot(sdlWindow);
            ASSERT_GT(before.width, 0);
            window.setPausedNote(true);
            const Shot paused = TakeShot(sdlWindow);
            if (const char* keep = std::getenv("KORVAL_KEEP_SIGN"))
                SDL_SaveBMP(
                    SDL_GetWindowSurface(sdlWindow),
                    (std::string(keep) + (fullScreen ? "-full.bmp" : "-window.bmp")).c_str());
            ASSERT_EQ(paused.pixels.size(), before.pixels.size());
            int dimmed = 0, words = 0, other = 0;
            const uint32_t white = paused.pixels[0] | 0xFFFFFFu; // as the window maps white
            for (size_t i = 0; i < before.pixels.size(); ++i) {
                const uint32_t was = before.pixels[i];
                const uint32_t half =
                    ((was >> 1) & 0x7F7F7F7Fu & ~before.amask) | (was & before.amask);
                if (paused.pixels[i] == half && half != was) {
                    ++dimmed;
                } else if ((paused.pixels[i] & 0xFFFFFFu) == 0) {
                    // black around the picture and behind the words
                } else if ((paused.pixels[i] | before.amask) == (white | before.amask)) {
                    ++words;
                } else {
                    ++other;
                }
            }
            EXPECT_EQ(other, 0) << "pixels neither dimmed, black nor the words' white";
            EXPECT_GT(dimmed, before.width * before.height / 3) << "the picture dimmed";
            // "Paused: press a key or click": its inked pixels at the game's scale.
            EXPECT_GT(words, 400) << "the words";
            EXPECT_EQ(frame, framed) << "the game's pixels are the game's";
            window.setPausedNote(false);
            EXPECT_TRUE(TakeShot(sdlWindow).pixels == before.pixels) << "the picture given back";
        }
    }
    unsetenv("SDL_VIDEODRIVER");
}

// F12's note, as the window shows it: over the dimmed picture like the pause's sign, its words
// inside the picture at the window's smallest size however long the file's name; the pause's
// sign stands over it while the game is held; at its time the picture comes back whole.
TEST(PictureNote, StandsOverThePictureForItsTimeThenGivesItBack) {
    if (!HaveOffscreenVideo()) GTEST_SKIP() << "this SDL has no offscreen video driver";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    UseStockConsoleFont();
    std::vector<uint8_t> frame(static_cast<size_t>(ScreenWidth) * ScreenHeight, LightGray);
    const char* const notes[] = {"Picture saved: korval-20261218-023000-12.png",
                                 "Picture not saved: Permission denied"};
    {
        SdlWindow window;
        if (!window.open()) GTEST_SKIP() << "the offscreen window did not open";
        SDL_Window* sdlWindow = OpenedWindow();
        ASSERT_NE(sdlWindow, nullptr);
        for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1366, 768}}) {
            SDL_SetWindowSize(sdlWindow, width, height);
            window.setPicture({frame.data(), ScreenWidth, ScreenHeight});
            window.show(0);
            window.redraw();
            const Shot before = TakeShot(sdlWindow);
            ASSERT_GT(before.width, 0);
            // The picture's columns: its grey, not the black around it.
            const int middle = before.height / 2;
            int left = before.width, right = -1;
            for (int x = 0; x < before.width; ++x)
                if ((before.pixels[static_cast<size_t>(middle) * before.width + x] & 0xFFFFFFu) !=
                    0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            for (const char* note : notes) {
                SCOPED_TRACE(std::string(note) + " at " + std::to_string(width));
                window.showNote(note, 5'000'000);
                const Shot shown = TakeShot(sdlWindow);
                const uint32_t white = shown.pixels[0] | 0xFFFFFFu;
                int words = 0, outside = 0;
                for (int y = 0; y < shown.height; ++y)
                    for (int x = 0; x < shown.width; ++x) {
                        const uint32_t p = shown.pixels[static_cast<size_t>(y) * shown.width + x];
                        if ((p | before.amask) != (white | before.amask)) continue;
                        ++words;
                        if (x < left || x > right) ++outside;
                    }
                EXPECT_GT(words, 300) << "the words";
                EXPECT_EQ(outside, 0) << "the words inside the picture";
                window.endNoteBy(4'999'999);
                EXPECT_TRUE(TakeShot(sdlWindow).pixels == shown.pixels)
                    << "still up before its time";
                window.setPausedNote(true);
                window.setPausedNote(false);
                EXPECT_TRUE(TakeShot(sdlWindow).pixels == shown.pixels) << "back after a pause";
                window.endNoteBy(5'000'000);
                EXPECT_TRUE(TakeShot(sdlWindow).pixels == before.pixels)
                    << "the picture given back";
                EXPECT_EQ(window.noteUntil(), -1);
            }
        }
    }
    unsetenv("SDL_VIDEODRIVER");
}

} // namespace
