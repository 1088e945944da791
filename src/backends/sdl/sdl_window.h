// The window and its picture: indexed pictures shown at the largest size that fits, sharp,
// centred on black; only what changed is drawn again.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/common/frame_pacer.h"
#include "backends/sdl/window_picture.h"
#include "platform/backend.h"

class SdlWindow {
  public:
    explicit SdlWindow(ScaleRule rule = ScaleRule::AnySize) : rule_(rule) {}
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
    // Puts what changed in the picture on screen.
    void show(int64_t nowMicros);
    // Draws the whole picture again (the window lost it: exposed, resized, toggled).
    void redraw();
    void toggleFullScreen();
    void readRefreshRate();
    // While the game is held after the window was minimised the title says so, and a sign over
    // the dimmed picture (windowed and full screen alike).
    void setPausedNote(bool paused);
    // A short sign over the picture, as the pause's, until untilMicros on the caller's clock
    // (F12's "Picture saved: ..."); the pause's sign stands over it while the game is held.
    void showNote(const std::string& words, int64_t untilMicros);
    // Takes the note down once its time is up.
    void endNoteBy(int64_t nowMicros);
    // Until when the note stands; -1 when none does.
    int64_t noteUntil() const { return note_.empty() ? -1 : noteUntil_; }
    // The game pixel under a point of the window (in window coordinates); false off the picture.
    bool pointAt(int windowX, int windowY, int& x, int& y) const {
        return picture_ && picture_->pointAt(windowX, windowY, x, y);
    }

    // When pictures may go up: at the display's refresh.
    FramePacer& pacer() { return pacer_; }
    // Whether pictures go up through a renderer that waits for the display's refresh; its
    // presents then tell the pacer when the refreshes are.
    bool presentsAtRefresh() const { return vsync_; }
    // For figures: the time each picture went up is added to times (nullptr: none kept).
    void keepPresentTimes(std::vector<int64_t>* times) { presentTimes_ = times; }
    // Window pixels pushed to the display so far.
    int64_t pixelsPushed() const { return picture_ ? picture_->pixelsPushed() : 0; }

  private:
    ScaleRule rule_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<WindowPicture> picture_;
    FramePacer pacer_{16667};
    bool vsync_ = false;
    int slowPresents_ = 0;
    std::vector<int64_t>* presentTimes_ = nullptr;
    void presented(int64_t nowMicros, int64_t waitedMicros);

    Picture pending_;
    bool pictureDirty_ = false;

    void showSign();
    bool paused_ = false;
    std::string note_;
    int64_t noteUntil_ = 0;

    // Full screen by our own hand, where no window manager would do it: the window covers the
    // display, and goes back to where it was.
    bool ownFullScreen_ = false;
    SDL_Rect windowed_{};
};
