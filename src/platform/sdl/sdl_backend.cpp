#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "flow/quit_game.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/shell_icon.h"

namespace {

constexpr int AudioRate = 48000;
constexpr int AudioBufferSamples = 512;
// Keys are fetched from the system at most this often while the game polls in a tight loop.
constexpr int64_t PumpIntervalMicros = 1000;
// The event wait has millisecond steps; the last stretch before a deadline is slept precisely.
constexpr int64_t PreciseSleepMicros = 2000;

int64_t MonotonicNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void Complain(const char* what) {
    std::fprintf(stderr, "korval: %s: %s\n", what, SDL_GetError());
}

// Sound libraries print their own diagnostics while probing for a device; the game says in one
// line whether it has sound, so their chatter is kept off standard error meanwhile.
class QuietStandardError {
  public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
        if (devNull >= 0) close(devNull);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

// SDL falls back to drivers that show nothing when no display answers; the game then has no
// screen, unless such a driver was asked for by name.
bool HasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked != nullptr && name == asked;
}

} // namespace

SdlBackend::SdlBackend() : epochNanos_(MonotonicNanos()) {}

SdlBackend::~SdlBackend() {
    closeScreen();
    closeAudio();
    SDL_Quit();
}

int64_t SdlBackend::nowMicros() {
    return (MonotonicNanos() - epochNanos_) / 1000;
}

TimeOfDay SdlBackend::timeOfDay() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<int>(ts.tv_nsec / 10000000)};
}

// ---- Screen ----

bool SdlBackend::openScreen() {
    if (videoOpen_) return true;
    std::string failure;
    {
        QuietStandardError quiet; // display probes print their own chatter
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failure = SDL_GetError();
        } else if (!HasRealDisplay()) {
            failure = std::string("no display (only SDL's ") + SDL_GetCurrentVideoDriver() +
                      " driver is available)";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "korval: cannot open a window: %s\n", failure.c_str());
        return false;
    }
    if (!createWindow()) {
        closeScreen();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    videoOpen_ = true;
    frameDirty_ = true;
    SDL_StartTextInput();
    openAudio();
    return true;
}

bool SdlBackend::createWindow() {
    // Whole-number scaling: the largest factor at which the screen fits the desktop.
    int scale = 1;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale = std::max(1, std::min(usable.w / ScreenWidth, usable.h / ScreenHeight));
    }
    window_ = SDL_CreateWindow("KORVAL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               ScreenWidth * scale, ScreenHeight * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        Complain("cannot open a window");
        return false;
    }
    SDL_SetWindowMinimumSize(window_, ScreenWidth / 2, ScreenHeight / 2);

    std::vector<uint32_t> icon = DrawShellIcon(64);
    SDL_Surface* iconSurface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), 64, 64, 32, 64 * 4,
                                                                  SDL_PIXELFORMAT_ARGB8888);
    if (iconSurface != nullptr) {
        SDL_SetWindowIcon(window_, iconSurface);
        SDL_FreeSurface(iconSurface);
    }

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
    SDL_RenderSetLogicalSize(renderer_, ScreenWidth, ScreenHeight);

    // Texels in the window's own format spare a conversion on every copy.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    Uint32 windowFormat = SDL_GetWindowPixelFormat(window_);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && SDL_BYTESPERPIXEL(windowFormat) == 4 &&
        !SDL_ISPIXELFORMAT_FOURCC(windowFormat)) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            if (info.texture_formats[i] == windowFormat) format = windowFormat;
        }
    }
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                                 ScreenHeight);
    if (texture_ == nullptr) {
        Complain("cannot draw in the window");
        return false;
    }
    SDL_PixelFormat* pixelFormat = SDL_AllocFormat(format);
    if (pixelFormat == nullptr) {
        Complain("cannot draw in the window");
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        uint32_t rgb = i < 16 ? Palette[i] : 0;
        colourOf_[i] = SDL_MapRGBA(pixelFormat, static_cast<Uint8>(rgb >> 16),
                                   static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255);
    }
    SDL_FreeFormat(pixelFormat);

    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
        refreshMicros_ = 1000000 / mode.refresh_rate;
    }
    return true;
}

void SdlBackend::closeScreen() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoOpen_) {
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoOpen_ = false;
    }
    frame_ = nullptr;
    frameDirty_ = false;
}

void SdlBackend::present(const uint8_t* frame, bool changed, bool waiting) {
    frame_ = frame;
    if (changed) frameDirty_ = true;
    if (!videoOpen_) return;
    if (frameDirty_ && (waiting || nowMicros() - lastShownMicros_ >= refreshMicros_)) {
        showFrame();
    } else if (redrawNeeded_) {
        redraw();
    }
}

void SdlBackend::showFrame() {
    if (frame_ != nullptr) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            const uint8_t* source = frame_;
            auto* row = static_cast<uint8_t*>(pixels);
            for (int y = 0; y < ScreenHeight; ++y) {
                auto* out = reinterpret_cast<uint32_t*>(row);
                for (int x = 0; x < ScreenWidth; ++x) out[x] = colourOf_[source[x]];
                source += ScreenWidth;
                row += pitch;
            }
            SDL_UnlockTexture(texture_);
        }
    }
    frameDirty_ = false;
    lastShownMicros_ = nowMicros();
    ++framesShown_;
    redraw();
}

void SdlBackend::redraw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    redrawNeeded_ = false;
}

void SdlBackend::toggleFullScreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    redrawNeeded_ = true;
}

// ---- Events and keys ----

void SdlBackend::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // The close button acts as Esc: the game hears 27, and every wait honours it.
        closeRequested_ = true;
        pending_.push_back(27);
        break;
    case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        if (IsFullScreenToggle(key.sym, key.mod)) {
            if (event.key.repeat == 0) toggleFullScreen();
            break;
        }
        for (uint8_t code : KeyDownCodes(key.sym, key.scancode, key.mod)) pending_.push_back(code);
        break;
    }
    case SDL_TEXTINPUT:
        for (uint8_t code : TextCodes(event.text.text)) pending_.push_back(code);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            redrawNeeded_ = true;
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
            SDL_DisplayMode mode{};
            if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
                refreshMicros_ = 1000000 / mode.refresh_rate;
            }
            break;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void SdlBackend::drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handleEvent(event);
    lastPumpMicros_ = nowMicros();
    if (redrawNeeded_ && videoOpen_) redraw();
}

// Once the screen is closed the game is already on its way out (its own quit, after the 27 it
// was handed), and a second quit would close the table file twice.
void SdlBackend::honourClose() {
    if (!closeRequested_ || quitting_ || !videoOpen_) return;
    quitting_ = true;
    silence();
    QuitGame();
}

void SdlBackend::pollKeys(std::deque<uint8_t>& keys) {
    if (videoOpen_ && nowMicros() - lastPumpMicros_ >= PumpIntervalMicros) drainEvents();
    keys.insert(keys.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void SdlBackend::waitKey(std::deque<uint8_t>& keys) {
    if (videoOpen_ && frameDirty_) showFrame();
    for (;;) {
        if (videoOpen_) drainEvents();
        honourClose();
        if (!videoOpen_) Halt(1); // no window, no keys: nothing left but to end
        if (!pending_.empty()) {
            keys.insert(keys.end(), pending_.begin(), pending_.end());
            pending_.clear();
            return;
        }
        SDL_Event event;
        if (!closeQuietAudio()) {
            // A tone still sounds: look again now and then, to close the device once it ends.
            if (SDL_WaitEventTimeout(&event, 100) != 0) handleEvent(event);
        } else if (SDL_WaitEvent(&event) != 0) {
            handleEvent(event);
        } else {
            SDL_Delay(10); // the event queue failed; do not spin
        }
    }
}

// ---- Time ----

void SdlBackend::sleepPrecisely(int64_t micros) {
    int64_t target = epochNanos_ + micros * 1000;
    timespec ts{static_cast<time_t>(target / 1000000000), static_cast<long>(target % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

void SdlBackend::sleepUntil(int64_t micros) {
    for (;;) {
        honourClose();
        int64_t now = nowMicros();
        // A frame drawn before the wait goes on screen at the next refresh, not after it.
        int64_t showAt = lastShownMicros_ + refreshMicros_;
        if (videoOpen_ && frameDirty_ && now >= showAt) {
            showFrame();
            now = nowMicros();
            showAt = now + refreshMicros_;
        }
        if (now >= micros) return;
        int64_t wakeAt = micros;
        if (videoOpen_ && frameDirty_) wakeAt = std::min(wakeAt, showAt);
        int64_t remaining = wakeAt - now;
        if (videoOpen_ && remaining >= PreciseSleepMicros) {
            SDL_Event event;
            int timeoutMs = static_cast<int>((remaining - PreciseSleepMicros / 2) / 1000);
            if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) {
                handleEvent(event);
                drainEvents();
            }
        } else {
            sleepPrecisely(wakeAt);
        }
    }
}

// ---- Beeper ----
// The audio device runs only while the beeper sounds: an open device wakes its thread every
// buffer even in silence, which would cost more than the whole game while it waits for a key.

void SdlBackend::openAudio() {
    std::string failure;
    {
        QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            openAudioDevice();
            if (audio_ == 0) {
                failure = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (audio_ == 0) {
        std::fprintf(stderr, "korval: no sound: %s\n", failure.c_str());
        return;
    }
    haveSound_ = true;
    closeQuietAudio();
}

void SdlBackend::openAudioDevice() {
    SDL_AudioSpec want{};
    want.freq = AudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = AudioBufferSamples;
    want.callback = AudioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (audio_ == 0) return;
    synth_ = std::make_unique<BeeperSynth>(have.freq);
    // Until the device first asks, tones are placed as if it had asked just now, so those that
    // come before its first buffer keep their spacing too.
    audioClockKnown_ = true;
    callbackMicros_ = nowMicros();
    callbackSample_ = 0;
    callbackCount_ = have.samples;
    SDL_PauseAudioDevice(audio_, 0);
}

bool SdlBackend::closeQuietAudio() {
    if (audio_ == 0) return true;
    SDL_LockAudioDevice(audio_);
    bool quiet = synth_->quiet();
    SDL_UnlockAudioDevice(audio_);
    if (!quiet) return false;
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    synth_.reset();
    return true;
}

void SdlBackend::closeAudio() {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    synth_.reset();
    if (haveSound_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    haveSound_ = false;
}

void SDLCALL SdlBackend::AudioCallback(void* self, Uint8* stream, int len) {
    static_cast<SdlBackend*>(self)->fillAudio(reinterpret_cast<int16_t*>(stream),
                                              static_cast<std::size_t>(len) / sizeof(int16_t));
}

void SdlBackend::fillAudio(int16_t* out, std::size_t count) {
    // The device asks at a steady rate; smoothing its call times gives a clock that places
    // each tone change as far after the previous one as the game made it.
    int64_t now = nowMicros();
    int rate = synth_->sampleRate();
    if (audioClockKnown_) {
        int64_t expected = callbackMicros_ + callbackCount_ * 1000000 / rate;
        int64_t error = now - expected;
        callbackMicros_ = (error > 50000 || error < -50000) ? now : expected + error / 16;
    } else {
        callbackMicros_ = now;
        audioClockKnown_ = true;
    }
    callbackSample_ = synth_->position();
    callbackCount_ = static_cast<int64_t>(count);
    synth_->render(out, count);
}

void SdlBackend::tone(int hz) {
    if (audio_ == 0 && haveSound_ && hz > 0) {
        QuietStandardError quiet;
        openAudioDevice();
    }
    if (audio_ == 0) return;
    SDL_LockAudioDevice(audio_);
    int64_t at = synth_->position();
    if (audioClockKnown_) {
        int64_t since = nowMicros() - callbackMicros_;
        int rate = synth_->sampleRate();
        at = callbackSample_ + since * rate / 1000000 + callbackCount_ * 3 / 2;
    }
    synth_->setTone(at, hz);
    SDL_UnlockAudioDevice(audio_);
}

void SdlBackend::silence() {
    tone(0);
}
