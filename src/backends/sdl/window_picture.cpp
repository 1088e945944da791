#include "backends/sdl/window_picture.h"

#include <algorithm>
#include <string_view>

#include "platform/graphics.h"
#include "platform/text_screen.h"

namespace {
SDL_Rect ToSdl(const PixelRect& r) {
    return {r.x, r.y, r.width, r.height};
}

// Every colour at half its strength; the alpha bits, where the target has them, stay whole.
void DimRect(const PixelTarget& target, const PixelRect& box, uint32_t alphaMask) {
    for (int y = box.y; y < box.bottom(); ++y) {
        uint32_t* row = target.pixels + static_cast<long>(y) * target.pitch;
        for (int x = box.x; x < box.right(); ++x)
            row[x] = ((row[x] >> 1) & 0x7F7F7F7Fu & ~alphaMask) | (row[x] & alphaMask);
    }
}

// From left, top up to right, bottom (not included), cut to the target.
void FillClipped(const PixelTarget& target, int left, int top, int right, int bottom,
                 uint32_t colour) {
    for (int y = std::max(top, 0); y < std::min(bottom, target.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, target.width); ++x)
            target.pixels[static_cast<long>(y) * target.pitch + x] = colour;
}

// A console font glyph, each dot a scale by scale square, cut to the target.
void DrawGlyph(const PixelTarget& target, const ConsoleFont& font, int glyph, int left, int top,
               int scale, uint32_t colour) {
    for (int gy = 0; gy < font.height_px * scale; ++gy) {
        const int y = top + gy;
        if (y < 0 || y >= target.height) continue;
        for (int gx = 0; gx < font.width_px * scale; ++gx) {
            const int x = left + gx;
            if (x >= 0 && x < target.width && font.inked(glyph, gx / scale, gy / scale))
                target.pixels[static_cast<long>(y) * target.pitch + x] = colour;
        }
    }
}
} // namespace

WindowPicture::~WindowPicture() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
}

// With a renderer, the picture of our own and the texture follow the window's size in pixels.
bool WindowPicture::prepareRendererTarget() {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
        return false;
    if (shadow_ != nullptr && texture_ != nullptr && shadow_->w == width && shadow_->h == height)
        return true;
    redrawNeeded_ = true;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
    shadow_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (shadow_ == nullptr || texture_ == nullptr) return false;
    // Copied as they are: no blending with what the renderer held, no filtering.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    return true;
}

bool WindowPicture::prepareTarget(PixelTarget& target) {
    // Without a window manager nothing holds the window to its maximum size: a larger one is
    // sized back before its pixels are asked for, and drawn when it has come back.
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width > LargestSide || height > LargestSide) {
        SDL_SetWindowSize(window_, std::min(width, LargestSide), std::min(height, LargestSide));
        return false;
    }
    SDL_Surface* surface = nullptr;
    if (renderer_ != nullptr) {
        if (!prepareRendererTarget()) return false;
    } else if ((surface = SDL_GetWindowSurface(window_)) == nullptr) {
        return false;
    }
    if (renderer_ == nullptr && surface != surface_) {
        // A new surface: the window was resized or toggled; everything is drawn again.
        surface_ = surface;
        redrawNeeded_ = true;
        if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
        shadow_ = nullptr;
        if (surface->format->BytesPerPixel != 4) {
            shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
            if (shadow_ == nullptr) return false;
        }
    }
    SDL_Surface* drawn = shadow_ != nullptr ? shadow_ : surface_;
    if (drawn->format->format != mappedFormat_) {
        mappedFormat_ = drawn->format->format;
        alphaMask_ = drawn->format->Amask;
        for (int i = 0; i < 256; ++i) {
            const uint32_t rgb = i < 16 ? Palette[i] : 0;
            colourOf_[i] = SDL_MapRGB(drawn->format, static_cast<Uint8>(rgb >> 16),
                                      static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
        }
    }
    if (SDL_MUSTLOCK(drawn) && SDL_LockSurface(drawn) != 0) return false;
    target = {static_cast<uint32_t*>(drawn->pixels), drawn->w, drawn->h, drawn->pitch / 4};
    return true;
}

void WindowPicture::finishTarget() {
    SDL_Surface* drawn = shadow_ != nullptr ? shadow_ : surface_;
    if (SDL_MUSTLOCK(drawn)) SDL_UnlockSurface(drawn);
    if (renderer_ != nullptr) {
        for (const SDL_Rect& rect : updated_) {
            const auto* from = static_cast<const uint8_t*>(shadow_->pixels) +
                               static_cast<long>(rect.y) * shadow_->pitch +
                               static_cast<long>(rect.x) * 4;
            SDL_UpdateTexture(texture_, &rect, from, shadow_->pitch);
            pixelsPushed_ += int64_t{rect.w} * rect.h;
        }
        if (!updated_.empty()) {
            // The whole texture each time: the renderer's back buffer holds nothing we can
            // count on after a present.
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_RenderPresent(renderer_);
            ++presents_;
        }
        updated_.clear();
        return;
    }
    if (shadow_ != nullptr)
        for (SDL_Rect& rect : updated_) {
            SDL_Rect to = rect;
            SDL_BlitSurface(shadow_, &rect, surface_, &to);
        }
    if (!updated_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, updated_.data(), static_cast<int>(updated_.size()));
        ++presents_;
    }
    for (const SDL_Rect& rect : updated_) pixelsPushed_ += int64_t{rect.w} * rect.h;
    updated_.clear();
}

void WindowPicture::show(const uint8_t* pixels, int width, int height) {
    if (redrawNeeded_ || !sign_.empty() || width != damage_.width() || height != damage_.height()) {
        damage_.find(pixels, width, height);
        redraw();
        return;
    }
    const std::vector<PixelRect>& parts = damage_.find(pixels, width, height);
    if (parts.empty()) return;
    PixelTarget target;
    if (!prepareTarget(target)) return;
    if (redrawNeeded_) { // the surface changed under us
        finishTarget();
        redraw();
        return;
    }
    for (const PixelRect& part : parts) {
        const PixelRect drawn =
            DrawFitted(pixels, width, height, part, fit_, taps_, colourOf_, target);
        if (drawn.width > 0) updated_.push_back(ToSdl(drawn));
    }
    finishTarget();
}

void WindowPicture::redraw() {
    PixelTarget target;
    if (damage_.width() == 0 || !prepareTarget(target)) return;
    redrawNeeded_ = false;
    // The text screen keeps the scale the game was shown at.
    fit_ = FitPicture(damage_.width(), damage_.height(), ScreenWidth, ScreenHeight, target.width,
                      target.height, rule_);
    taps_ = TapsForFit(fit_, damage_.width(), damage_.height());
    for (int y = 0; y < target.height; ++y)
        std::fill(target.pixels + static_cast<long>(y) * target.pitch,
                  target.pixels + static_cast<long>(y) * target.pitch + target.width,
                  colourOf_[Black]);
    DrawFitted(damage_.shown().data(), damage_.width(), damage_.height(),
               {0, 0, damage_.width(), damage_.height()}, fit_, taps_, colourOf_, target);
    if (!sign_.empty()) drawSign(target);
    updated_.push_back({0, 0, target.width, target.height});
    finishTarget();
}

void WindowPicture::setSign(std::string_view words) {
    if (sign_ == words) return;
    sign_ = std::string(words);
    redrawNeeded_ = true;
    redraw();
}

// Over the picture as drawn: every colour at half its strength, and the words in white on black,
// in the console font at twice the game picture's scale (whole times), centred.
void WindowPicture::drawSign(const PixelTarget& target) {
    const PixelRect& box = fit_.rect;
    DimRect(target, box, alphaMask_);
    const ConsoleFont* font = CurrentConsoleFont();
    if (font == nullptr) return; // dimmed only: the title still says it
    const std::string_view words = sign_;
    // Twice the picture's scale, less where the words would not fit across the picture.
    int scale = std::max(1, 2 * box.width / ScreenWidth);
    while (scale > 1 && static_cast<int>(words.size() + 2) * font->width_px * scale > box.width)
        --scale;
    const int width = static_cast<int>(words.size()) * font->width_px * scale;
    const int left = box.x + (box.width - width) / 2;
    const int top = box.y + (box.height - font->height_px * scale) / 2;
    const int padX = font->width_px * scale, padY = font->height_px * scale / 2;
    FillClipped(target, left - padX, top - padY, left + width + padX, top + 3 * padY,
                colourOf_[Black]);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const int glyph = font->glyphFor(static_cast<unsigned char>(words[i]));
        if (glyph < 0) continue;
        const int glyphLeft = left + static_cast<int>(i) * font->width_px * scale;
        DrawGlyph(target, *font, glyph, glyphLeft, top, scale, colourOf_[White]);
    }
}

bool WindowPicture::pointAt(int windowX, int windowY, int& x, int& y) const {
    if (damage_.width() == 0) return false;
    return PicturePointAt(fit_, damage_.width(), damage_.height(), windowX, windowY, x, y);
}
