#include "backends/sdl/sdl_window.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/common/shell_icon.h"
#include "backends/sdl/quiet_stderr.h"
#include "backends/sdl/sdl_time.h"
#include "platform/graphics.h"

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
    return asked != nullptr && name == asked;
}

void SetIcon(SDL_Window* window) {
    constexpr int IconSize = 64;
    std::vector<uint32_t> icon = DrawShellIcon(IconSize);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.data(), IconSize, IconSize, 32, IconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// Xlib ends the program when the X server goes away, saying only that the connection broke: the
// player gets a line of ours before that exit. Xlib is reached where SDL loaded it, so the game
// has no link to it of its own; on another video driver nothing is done.
int DisplayClosed(void* /*display*/) {
    static const char line[] = "korval: the display closed\n";
    (void)!write(STDERR_FILENO, line, sizeof line - 1);
    return 0; // Xlib then exits with status 1
}

void SayWhenTheDisplayCloses() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string(driver) != "x11") return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using IoErrorHandler = int (*)(void*);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler")))
        set(DisplayClosed);
    dlclose(xlib);
}

// How pictures go up: KORVAL_PRESENT="vsync" asks for a renderer that waits for the refresh,
// "auto" for one where the hardware draws for it (not a GL drawn by the processor), "surface"
// (the default) for the window's surface. The surface stays the default until the renderer has
// been seen on a real GPU: under Xvfb a GL renderer tried and let go leaves Xlib's own message
// where the display closes.
enum class PresentWay { Auto, Vsync, Surface };

PresentWay AskedPresentWay() {
    const char* asked = SDL_getenv("KORVAL_PRESENT");
    if (asked == nullptr || *asked == '\0') return PresentWay::Surface;
    const std::string way = asked;
    if (way == "vsync") return PresentWay::Vsync;
    if (way == "auto") return PresentWay::Auto;
    if (way == "surface") return PresentWay::Surface;
    std::fprintf(stderr,
                 "korval: KORVAL_PRESENT is \"vsync\", \"auto\" or \"surface\", not \"%s\"; "
                 "pictures go up on the window's surface\n",
                 asked);
    return PresentWay::Surface;
}

// A GL drawn by the processor (Mesa's llvmpipe, as under Xvfb) would copy every picture whole
// once more on the processor: there the window's own surface does better.
bool SoftwareGl(const SDL_RendererInfo& info) {
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return true;
    const unsigned char* renderer = getString(0x1F01); // GL_RENDERER
    if (renderer == nullptr) return true;
    const std::string what = reinterpret_cast<const char*>(renderer);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
        if (what.find(soft) != std::string::npos) return true;
    return false;
}

// A renderer whose presents wait for the display's refresh; none where the window's surface
// is to be used.
SDL_Renderer* OpenVsyncRenderer(SDL_Window* window) {
    const PresentWay way = AskedPresentWay();
    if (way == PresentWay::Surface) return nullptr;
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (way == PresentWay::Auto && (driver == "offscreen" || driver == "dummy")) return nullptr;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) return nullptr;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0 ||
        (way == PresentWay::Auto && SoftwareGl(info))) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return renderer;
}

// A present that waited at least this long ended at a refresh.
constexpr int64_t PresentWaitedMicros = 1000;
// Presents that wait more than two refreshes and a half this many times in a row (a compositor
// that holds a hidden window's) stop waiting for the refresh.
constexpr int SlowPresentsToStop = 3;

constexpr const char* PausedSign = "Paused: press a key or click";

// A window manager's frame is known only once the window is shown. Where the window and its
// frame together would not fit the usable area (2x on a 1280 x 1024 screen: one border column
// off the edge), it takes the largest whole scale that does, and the frame is placed inside.
void PlaceInside(SDL_Window* window, const SDL_Rect& usable) {
    // The frame's size comes in an event once the window manager has framed the window; with no
    // window manager it never does, which costs the start a tenth of a second.
    int top = 0, left = 0, bottom = 0, right = 0;
    for (int tries = 0; tries < 20; ++tries) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
            (top | left | bottom | right) != 0)
            break;
        SDL_Delay(5);
    }
    if ((top | left | bottom | right) == 0) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const int roomWidth = usable.w - left - right, roomHeight = usable.h - top - bottom;
    if (width <= roomWidth && height <= roomHeight) return;
    const Placement fit = PlaceWholeScale(ScreenWidth, ScreenHeight, roomWidth, roomHeight);
    SDL_SetWindowSize(window, fit.rect.width, fit.rect.height);
    SDL_SetWindowPosition(window, usable.x + left + std::max(0, roomWidth - fit.rect.width) / 2,
                          usable.y + top + std::max(0, roomHeight - fit.rect.height) / 2);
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
            failure = std::string("no display (only SDL's ") + SDL_GetCurrentVideoDriver() +
                      " driver is available)";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "korval: cannot open a window: %s\n", failure.c_str());
        return false;
    }

    // The click that gives the window the focus acts as well: a player who clicks the picture
    // once means it (SDL drops it by default).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window opens at the largest whole scale at which the screen fits the desktop.
    SDL_Rect usable{};
    const bool haveUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    const Placement fit =
        haveUsable ? PlaceWholeScale(ScreenWidth, ScreenHeight, usable.w, usable.h) : Placement{};
    window_ =
        SDL_CreateWindow("KORVAL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fit.rect.width,
                         fit.rect.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        Complain("cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Before the window can be seen: a display that goes away from then on gets our line.
    SayWhenTheDisplayCloses();
    // Our own code scales into the window's pixels, which on X11 are shared memory with the
    // server; SDL would otherwise put a GPU texture (or a CPU emulation of one) in between.
    // SDL_FRAMEBUFFER_ACCELERATION in the environment still decides otherwise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Where asked, our pixels go up through a texture at the display's refresh. Made while the
    // window is hidden: a GL renderer may make the window anew, and the window events of that would
    // read as the player minimising it.
    renderer_ = OpenVsyncRenderer(window_);
    vsync_ = renderer_ != nullptr;
    slowPresents_ = 0;
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    SDL_ShowWindow(window_);
    if (haveUsable) PlaceInside(window_, usable);
    SDL_SetWindowMinimumSize(window_, ScreenWidth, ScreenHeight);
    SDL_SetWindowMaximumSize(window_, WindowPicture::LargestSide, WindowPicture::LargestSide);
    SayWhenTheDisplayCloses(); // again: a GL renderer may have set Xlib's own
    SetIcon(window_);
    picture_ = std::make_unique<WindowPicture>(window_, rule_, renderer_);
    readRefreshRate();
    SDL_StartTextInput();
    return true;
}

void SdlWindow::close() {
    // The last picture (the sign-off's text screen, a report) stands for a time of the game's
    // own clock, which a look on a loaded machine can miss. Asked to, the game stops itself with
    // it up, so the tests that play the window look at leisure and then let it go on to close.
    if (window_ != nullptr && std::getenv("KORVAL_STOP_BEFORE_CLOSE") != nullptr)
        std::raise(SIGSTOP);
    picture_.reset();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    vsync_ = false;
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    pending_ = {};
    pictureDirty_ = false;
    ownFullScreen_ = false;
    paused_ = false;
    note_.clear();
}

void SdlWindow::setPicture(const Picture& picture) {
    pending_ = picture;
    pictureDirty_ = true;
}

void SdlWindow::show(int64_t nowMicros) {
    if (picture_ && pending_.pixels != nullptr) {
        const int64_t presentsBefore = picture_->presents();
        const int64_t fromNanos = MonotonicNanos();
        picture_->show(pending_.pixels, pending_.width, pending_.height);
        if (picture_->presents() != presentsBefore)
            presented(nowMicros, (MonotonicNanos() - fromNanos) / 1000);
    }
    pictureDirty_ = false;
    pacer_.shown(nowMicros);
}

// A present that waited ended at a refresh: the pacer measures the display's rate and phase
// from those. A present never holds the game longer than a refresh for long: a renderer whose
// presents wait for more, again and again, is told not to wait, and the pacer goes on from the
// display's reported rate.
void SdlWindow::presented(int64_t nowMicros, int64_t waitedMicros) {
    if (presentTimes_ != nullptr) presentTimes_->push_back(nowMicros + waitedMicros);
    if (!vsync_) return;
    if (waitedMicros >= PresentWaitedMicros) pacer_.refreshed(nowMicros + waitedMicros);
    const int64_t refresh = pacer_.refreshMicros();
    if (waitedMicros <= 2 * refresh + refresh / 2) {
        slowPresents_ = 0;
    } else if (++slowPresents_ >= SlowPresentsToStop) {
        SDL_RenderSetVSync(renderer_, 0);
        vsync_ = false;
    }
}

void SdlWindow::redraw() {
    if (!picture_) return;
    picture_->invalidate();
    picture_->redraw();
}

// A window manager puts a frame around the window and makes it full screen when asked. With
// none, SDL's request goes unheard while SDL takes the window for the display's size, and the
// picture would be drawn for a size the window does not have; so there the window is moved and
// sized by hand.
void SdlWindow::toggleFullScreen() {
    if (ownFullScreen_) {
        ownFullScreen_ = false;
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        SDL_ShowCursor(SDL_ENABLE);
        return;
    }
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_ShowCursor(SDL_ENABLE);
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool framed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                        (top | left | bottom | right) != 0;
    SDL_Rect display{};
    if (framed || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        ownFullScreen_ = true;
    }
    SDL_ShowCursor(SDL_DISABLE);
}

void SdlWindow::readRefreshRate() {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        pacer_.setRefreshMicros(1000000 / mode.refresh_rate);
}

void SdlWindow::setPausedNote(bool paused) {
    if (window_ == nullptr) return;
    SDL_SetWindowTitle(window_, paused ? "KORVAL - Paused: press a key or click" : "KORVAL");
    paused_ = paused;
    showSign();
}

void SdlWindow::showNote(const std::string& words, int64_t untilMicros) {
    note_ = words;
    noteUntil_ = untilMicros;
    showSign();
}

void SdlWindow::endNoteBy(int64_t nowMicros) {
    if (note_.empty() || nowMicros < noteUntil_) return;
    note_.clear();
    showSign();
}

void SdlWindow::showSign() {
    if (picture_) picture_->setSign(paused_ ? PausedSign : note_);
}
