/*
 * Owns the SDL window and turns palette-indexed pictures into what it shows. open() starts the
 * video subsystem, then makes the window, the renderer and the texture, later ones from earlier
 * ones; close() undoes them in reverse. setPicture() only notes a picture, show() converts it
 * through the colour table into the streaming texture, and redraw() presents that texture again
 * without converting. A non-null window_ stands for the whole open state, including the hold on
 * the video subsystem.
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/shell_icon.h"

namespace {

void Complain(const char* what) {
    std::fprintf(stderr, "korval: %s: %s\n", what, SDL_GetError());
}

// SDL falls back to drivers that show nothing when no display answers; the game then has no
// screen, unless such a driver was asked for by name.
bool HasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER set to "dummy" the dummy driver counts as a display; reached by
    // fallback, with the variable unset, it does not.
    return asked != nullptr && name == asked;
}

void SetIcon(SDL_Window* window) {
    constexpr int IconSize = 64;
    std::vector<uint32_t> icon = DrawShellIcon(IconSize);
    // The surface borrows the vector's memory, 64 * 4 = 256 bytes a row, so the vector must
    // outlive it. SDL keeps its own copy of the icon, so both can go when this returns.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.data(), IconSize, IconSize, 32, IconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

} // namespace

SdlWindow::~SdlWindow() {
    close();
}

bool SdlWindow::open() {
    if (isOpen()) return true;
    std::string failure;
    {
        QuietStandardError quiet; // display probes print their own chatter
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failure = SDL_GetError();
        } else if (!HasRealDisplay()) {
            // The driver's name has to be read before the subsystem is shut down, since SDL
            // reports none afterwards.
            failure = std::string("no display (only SDL's ") + SDL_GetCurrentVideoDriver() +
                      " driver is available)";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "korval: cannot open a window: %s\n", failure.c_str());
        return false;
    }

    // Whole-number scaling: the largest factor at which the screen fits the desktop.
    int scale = 1;
    // If the bounds cannot be read, the scale stays 1. With a 640 x 480 screen, a usable area of
    // 1920 x 1040 gives min(3, 2) = 2, a window of 1280 x 960.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale = std::max(1, std::min(usable.w / ScreenWidth, usable.h / ScreenHeight));
    window_ = SDL_CreateWindow("KORVAL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               ScreenWidth * scale, ScreenHeight * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        Complain("cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(window_, ScreenWidth / 2, ScreenHeight / 2);
    SetIcon(window_);
    if (!createRenderer()) {
        close();
        return false;
    }
    readRefreshRate();
    SDL_StartTextInput();
    return true;
}

bool SdlWindow::createRenderer() {
    // Sharp pixels: nearest neighbour, aspect kept, black borders around the picture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The software renderer costs least where there is no GPU, and one 640 x 480 copy per
    // refresh is little for it. It draws into the window's own framebuffer (shared memory on
    // X11), not through a GL texture that a CPU rasteriser would have to emulate.
    // SDL_RENDER_DRIVER still picks another renderer.
    Uint32 flags = 0;
    if (SDL_getenv("SDL_RENDER_DRIVER") == nullptr) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        flags = SDL_RENDERER_SOFTWARE;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (renderer_ == nullptr) {
        Complain("cannot draw in the window");
        return false;
    }

    // Texels in the window's own format spare a conversion on every copy.
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window_);
    SDL_RendererInfo info{};
    // show() writes one uint32_t per texel, so only a four-byte format will do. When the renderer
    // does not list the window's format, textureFormat_ keeps its earlier value.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && SDL_BYTESPERPIXEL(windowFormat) == 4 &&
        !SDL_ISPIXELFORMAT_FOURCC(windowFormat)) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == windowFormat) textureFormat_ = windowFormat;
    }
    SDL_PixelFormat* pixelFormat = SDL_AllocFormat(textureFormat_);
    if (pixelFormat == nullptr) {
        Complain("cannot draw in the window");
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        // The table covers every byte value, so show() needs no range check: indices from 16 up
        // come out black.
        const uint32_t rgb = i < 16 ? Palette[i] : 0;
        colourOf_[i] = SDL_MapRGBA(pixelFormat, static_cast<Uint8>(rgb >> 16),
                                   static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255);
    }
    SDL_FreeFormat(pixelFormat);
    return fitTexture(ScreenWidth, ScreenHeight);
}

bool SdlWindow::fitTexture(int width, int height) {
    // Pictures of an unchanged size reuse the texture. After a failed creation texture_ is null,
    // so the next call tries again whatever the stored size says.
    if (texture_ != nullptr && width == textureWidth_ && height == textureHeight_) return true;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) {
        Complain("cannot draw in the window");
        return false;
    }
    textureWidth_ = width;
    textureHeight_ = height;
    SDL_RenderSetLogicalSize(renderer_, width, height);
    return true;
}

void SdlWindow::close() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    // open() leaves the subsystem running only when window_ is set, so this test pairs each start
    // with one shutdown and makes a second close() harmless.
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    picture_ = {};
    pictureDirty_ = false;
}

// The pixels are not converted until show(), so the caller must keep them valid and may still
// change them until then.
void SdlWindow::setPicture(const Picture& picture) {
    picture_ = picture;
    pictureDirty_ = true;
}

void SdlWindow::show(int64_t nowMicros) {
    if (picture_.pixels != nullptr && fitTexture(picture_.width, picture_.height)) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            const uint8_t* source = picture_.pixels;
            auto* row = static_cast<uint8_t*>(pixels);
            for (int y = 0; y < picture_.height; ++y) {
                auto* out = reinterpret_cast<uint32_t*>(row);
                for (int x = 0; x < picture_.width; ++x) out[x] = colourOf_[source[x]];
                // Source rows are packed at one byte per pixel, while texture rows may be padded,
                // so each side advances by its own stride.
                source += picture_.width;
                row += pitch;
            }
            SDL_UnlockTexture(texture_);
        }
    }
    pictureDirty_ = false;
    lastShownMicros_ = nowMicros;
    ++framesShown_;
    redraw();
}

void SdlWindow::redraw() {
    if (renderer_ == nullptr) return;
    // The picture covers only the part that keeps its aspect; clearing first is what paints the
    // borders black.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlWindow::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::readRefreshRate() {
    SDL_DisplayMode mode{};
    // A rate of 60 Hz gives 16666 microseconds. A display that reports 0 leaves the previous
    // value, which also avoids a division by zero.
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        refreshMicros_ = 1000000 / mode.refresh_rate;
}
