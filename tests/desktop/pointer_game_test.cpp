// The real game on the desktop backend, played by clicks in a window of 1366 x 768: a round won
// by clicking the marked shell with the arrow elsewhere, a round lost by clicking another, the
// menu rows by click; and the window minimised mid-shuffle, shown again and resumed by a key.
// The backend's clock is virtual here, as korval-sim's is, so the whole trace, time of day
// included, must equal korval-sim's for the keys the clicks stand for: the time the window
// spent minimised counts for nothing, and the resuming key never reaches the game. At every key
// read the window shows korval-sim's snapshot as the window's own fit draws it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "animation/board.h"
#include "backends/common/picture_fit.h"
#include "backends/common/png_file.h"
#include "backends/sdl/sdl_backend.h"
#include "desktop_beside_sim.h"
#include "game_test_support.h"
#include "platform/graphics.h"
#include "whole_file.h"

namespace {
namespace fs = std::filesystem;
using namespace game_test;

constexpr uint32_t Seed = 1234;
constexpr int WindowWidth = 1366, WindowHeight = 768;
constexpr int64_t MinimiseAtMicros = 10'000'000;

// One action at a key read: a key pressed, or a click at a point of the game's picture.
// korval-sim takes each key of a click at a read of its own, so its snapshots are numbered by keys.
struct Action {
    SDL_Keycode key = SDLK_UNKNOWN;
    int x = -1, y = -1;
    int keys = 1;                 // the keys it stands for
    int strayX = -1, strayY = -1; // a click that means nothing there, first
};

SDL_Window* GameWindow() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 100 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    return window;
}

void PushWindowEvent(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(what);
    SDL_PushEvent(&event);
}

// The window's fit of the game's picture.
PictureFit WindowFit(int width, int height) {
    return FitPicture(width, height, ScreenWidth, ScreenHeight, WindowWidth, WindowHeight,
                      ScaleRule::AnySize);
}

// The left button down at a point of the window, moved by (moveX, moveY) while down, and up at
// (upX, upY) from the point.
void PushPress(int windowX, int windowY, int moveX, int moveY, int upX, int upY) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.x = windowX;
    event.button.y = windowY;
    SDL_PushEvent(&event);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.state = SDL_BUTTON_LMASK;
    motion.motion.x = windowX + moveX;
    motion.motion.y = windowY + moveY;
    SDL_PushEvent(&motion);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    event.button.x = windowX + upX;
    event.button.y = windowY + upY;
    SDL_PushEvent(&event);
}

// Two drags a window pixel beyond the 8 px slop, which send nothing (moved away and back, and
// let go away), then a click that trembles within the slop.
void PushClick(int x, int y) {
    const PictureFit fit = WindowFit(ScreenWidth, ScreenHeight);
    // The middle of the game pixel's span in the window.
    const int windowX = fit.rect.x + (2 * x + 1) * fit.rect.width / (2 * ScreenWidth);
    const int windowY = fit.rect.y + (2 * y + 1) * fit.rect.height / (2 * ScreenHeight);
    PushPress(windowX, windowY, 0, -9, 0, 0);
    PushPress(windowX, windowY, 0, 0, 9, 0);
    PushPress(windowX, windowY, 8, -8, 0, 0);
}

// The desktop backend on korval-sim's virtual clock, with a player who clicks.
class ClickPlayer : public SdlBackend {
  public:
    ClickPlayer(std::vector<Action> actions, fs::path snaps)
        : actions_(std::move(actions)), snaps_(std::move(snaps)) {}

    std::vector<std::string> failures;
    int heldClockReadings = 0;
    bool opened = false;

    bool openScreen() override {
        opened = SdlBackend::openScreen();
        if (opened) SDL_SetWindowSize(GameWindow(), WindowWidth, WindowHeight);
        return opened;
    }

    std::vector<uint8_t> waitKeys() override {
        if (next_ == actions_.size()) {
            failures.push_back("the game waited for a key after the last action");
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return SdlBackend::waitKeys();
        }
        const Action& action = actions_[next_++];
        if (action.key != SDLK_UNKNOWN) {
            PushKey(action.key);
        } else {
            if (action.strayX >= 0) PushClick(action.strayX, action.strayY);
            PushClick(action.x, action.y);
        }
        std::vector<uint8_t> keys = SdlBackend::waitKeys();
        compare(keysSoFar_ + 1);
        keysSoFar_ += action.keys;
        return keys;
    }

    std::vector<uint8_t> pollKeys() override {
        if (!minimised_ && nowMicros() >= MinimiseAtMicros) {
            minimised_ = true;
            // Minimised, shown again, then P: it resumes and must not pause the game.
            PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            PushKey(SDLK_p);
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.text[0] = 'p';
            SDL_PushEvent(&text);
            lastPump_ = -1; // the next poll fetches the events
        }
        return SdlBackend::pollKeys();
    }

    void sleepUntil(int64_t micros) override {
        if (micros > nowMicros()) virtualMicros_ += micros - nowMicros();
        SdlBackend::sleepUntil(micros);
    }
    // On the virtual clock a motion's frame ends at its deadline, as korval-sim's do.
    void sleepUntilFrame(int64_t micros) override { sleepUntil(micros); }

    // The window against korval-sim's snapshot, drawn as the window's fit draws it.
    void compare(int number) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", number);
        std::vector<uint8_t> expected;
        int width = 0, height = 0;
        SDL_Surface* surface = SDL_GetWindowSurface(GameWindow());
        if (!ReadScreenPng((snaps_ / name).string(), expected, width, height)) {
            failures.push_back(std::string("korval-sim wrote no ") + name);
            return;
        }
        if (surface == nullptr || surface->format->BytesPerPixel != 4 ||
            surface->w != WindowWidth || surface->h != WindowHeight) {
            failures.push_back(std::string("the window is not 1366 x 768 at ") + name);
            return;
        }
        uint32_t colourOf[256] = {};
        for (int i = 0; i < 16; ++i)
            colourOf[i] =
                SDL_MapRGB(surface->format, static_cast<Uint8>(Palette[i] >> 16),
                           static_cast<Uint8>(Palette[i] >> 8), static_cast<Uint8>(Palette[i]));
        const PictureFit fit = WindowFit(width, height);
        std::vector<uint32_t> drawn(static_cast<size_t>(WindowWidth) * WindowHeight,
                                    colourOf[Black]);
        DrawFitted(expected.data(), width, height, {0, 0, width, height}, fit,
                   TapsForFit(fit, width, height), colourOf,
                   {drawn.data(), WindowWidth, WindowHeight, WindowWidth});
        int differing = 0, firstX = 0, firstY = 0;
        for (int y = 0; y < WindowHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < WindowWidth; ++x) {
                if (row[x] == drawn[static_cast<size_t>(y) * WindowWidth + x]) continue;
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        // Beside korval-sim's snapshots, in the folder a failed test keeps.
        if (differing > 0)
            SDL_SaveBMP(surface,
                        (snaps_.parent_path() / ("window-" + std::string(name) + ".bmp")).c_str());
        if (differing > 0)
            failures.push_back("the window differs from " + std::string(name) + " in " +
                               std::to_string(differing) + " pixels, first at " +
                               std::to_string(firstX) + ", " + std::to_string(firstY));
    }

  protected:
    int64_t clockMicros() override {
        // While held, every look at the clock after the first finds a second more gone by.
        if (holding() && wasHolding_) {
            virtualMicros_ += 1'000'000;
            ++heldClockReadings;
        }
        wasHolding_ = holding();
        return virtualMicros_;
    }
    TimeOfDay clockTimeOfDay(int64_t earlierByMicros) override {
        return SimTimeOfDay(virtualMicros_ - earlierByMicros);
    }

  private:
    std::vector<Action> actions_;
    fs::path snaps_;
    size_t next_ = 0;
    int keysSoFar_ = 0;
    bool minimised_ = false;
    bool wasHolding_ = false;
    int64_t virtualMicros_ = 0;
    int64_t lastPump_ = 0;
};

// The keys from the arrow's slot to a shell, then Enter.
std::string KeysToShell(int from, int to) {
    std::string keys;
    for (int i = from; i < to; ++i) keys += "Right ";
    for (int i = from; i > to; --i) keys += "Left ";
    return keys + "Enter";
}

class PointerGame : public DesktopBesideSim {
  protected:
    int Sim(const std::string& keys, const std::string& more) {
        return DesktopBesideSim::Sim(Seed,
                                     "--keys " + ShellQuoted(keys) + " --trace trace.txt " + more);
    }
    std::vector<int> Marks() {
        return MarkedSlotsFromTrace(ParseTrace(ReadWholeFile(sim.path() / "trace.txt")));
    }
};

TEST_F(PointerGame, ClicksPlayAsTheirKeysAndAMinimisedWindowHoldsTheTime) {
    if (!HaveOffscreenVideo()) GTEST_SKIP() << "this SDL has no offscreen video driver";

    // Where the mark ends each round, from korval-sim; the arrow starts under slot 1, and is
    // moved off the mark first when the mark is there.
    // The title gives way by itself; Enter ends the instructions, Enter takes the gauge's speed.
    const std::string start = "Enter Enter ";
    ASSERT_EQ(Sim(start, ""), 3);
    ASSERT_EQ(Marks().size(), 1u);
    const int won = Marks()[0];
    const std::string away = won == 1 ? "Right " : "";
    const int arrow = won == 1 ? 2 : 1;
    // The second gauge by clicks: level 5, then level 5 again to start.
    const std::string round1 = start + away + KeysToShell(arrow, won) + " Down Enter Up Up Enter ";
    ASSERT_EQ(Sim(round1, ""), 3);
    ASSERT_GE(Marks().size(), 2u);
    const int lost = Marks().back() % 3 + 1; // another shell than the marked one
    const std::string keys = round1 + KeysToShell(1, lost) + " Down Down Enter";
    ASSERT_EQ(Sim(keys, "--snap snaps"), 1);
    const std::string simTrace = ReadWholeFile(sim.path() / "trace.txt");
    ASSERT_NE(simTrace.find("Sound 1600"), std::string::npos) << "round 1 is won";

    // A click at the instructions goes on; on the gauge, one where the instructions were (a
    // double click's second) means nothing, and one on the level shown (3) starts at it.
    constexpr int LabelX = 265;
    std::vector<Action> actions = {{SDLK_UNKNOWN, 320, 100},
                                   {SDLK_UNKNOWN, LabelX, 300, 1, 320, 100}};
    if (won == 1) actions.push_back({SDLK_RIGHT});
    const int shellMiddleY = (RowTop + RowBottom) / 2;
    actions.push_back({SDLK_UNKNOWN, SlotCentre(won), shellMiddleY, std::abs(won - arrow) + 1});
    actions.push_back({SDLK_UNKNOWN, 320, 250, 2});    // the menu's second row: a new speed
    actions.push_back({SDLK_UNKNOWN, LabelX, 220, 2}); // the gauge: level 5
    actions.push_back({SDLK_UNKNOWN, 160, 220});       // the band at level 5: start
    actions.push_back({SDLK_UNKNOWN, SlotLeft(lost), RowTop, lost});
    actions.push_back({SDLK_DOWN});
    actions.push_back({SDLK_UNKNOWN, 30, 297, 2}); // the last row: Quit

    DesktopRun run;
    std::vector<std::string> failures;
    int heldReadings = 0;
    {
        ClickPlayer player(actions, sim.path() / "snaps");
        run = PlayDesktop(player, Seed);
        if (!player.opened) GTEST_SKIP() << "the offscreen window did not open";
        player.compare(LastSnapshot());
        failures = player.failures;
        heldReadings = player.heldClockReadings;
    }

    EXPECT_FALSE(run.cutShort) << "the game waited for something that never came";
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    EXPECT_EQ(run.code, 1) << "the Quit row quits";
    EXPECT_EQ(run.output, simOutput);
    EXPECT_GE(heldReadings, 1) << "the window was never held";
    const std::string& desktopTrace = run.trace;
    EXPECT_TRUE(desktopTrace == simTrace) << "the desktop's trace differs from korval-sim's";
    if (desktopTrace != simTrace) {
        std::istringstream a(desktopTrace), b(simTrace);
        std::string la, lb;
        for (int line = 1; std::getline(a, la) && std::getline(b, lb); ++line)
            if (la != lb) {
                ADD_FAILURE() << "first difference at line " << line << ": desktop '" << la
                              << "', korval-sim '" << lb << "'";
                break;
            }
    }
}

} // namespace
