// The window and its picture: the indexed screen converted through the palette and shown at a
// whole scale, sharp pixels, black around it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/backend.h"

class SdlWindow {
  public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window "KORVAL"; false, with the reason on standard error, when there is none.
    bool open();
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // The picture to show from now on; it is shown by show().
    void setPicture(const Picture& picture);
    bool pictureWaiting() const { return pictureDirty_; }
    // Converts the picture and puts it on screen.
    void show(int64_t nowMicros);
    // Puts the last converted picture on screen again (the window lost it).
    void redraw();
    void toggleFullScreen();
    void readRefreshRate();

    int64_t refreshMicros() const { return refreshMicros_; }
    int64_t lastShownMicros() const { return lastShownMicros_; }
    int64_t framesShown() const { return framesShown_; }

  private:
    bool createRenderer();
    bool fitTexture(int width, int height);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    uint32_t textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
    uint32_t colourOf_[256] = {};
    int64_t refreshMicros_ = 16667;

    Picture picture_;
    bool pictureDirty_ = false;
    int64_t lastShownMicros_ = -1000000;
    int64_t framesShown_ = 0;
};
