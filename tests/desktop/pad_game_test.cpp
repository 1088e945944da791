// The real game on the desktop backend, played by game controllers alone: SDL's virtual
// joysticks, one plugged in before the game and one during it, the first unplugged midway.
// At every key read the window shows what korval-sim snapshots for the same seed and keys, and
// the game reads the same codes in the same order, down to Esc from the pad in the round.
// The window is SDL's offscreen one, so no display server is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "backends/common/png_file.h"
#include "backends/common/whole_scale.h"
#include "backends/sdl/sdl_backend.h"
#include "desktop_beside_sim.h"
#include "platform/graphics.h"
#include "sdl_window_reader.h"
#include "whole_file.h"

namespace {
namespace fs = std::filesystem;

constexpr uint32_t Seed = 1234;
constexpr int NoButton = -1, NoAxis = -1;

// One key read of the game: the key as korval-sim's script names it, and what a pad does for
// it. Pad 0 is plugged in before the game starts, pad 1 arrives with `plugIn`; `unplug` takes
// pad 0 away before the press.
struct Step {
    const char* key;
    int pad;
    int button; // an SDL_GameControllerButton, or NoButton
    int axis;   // the left stick's SDL_GameControllerAxis, or NoAxis
    int16_t value;
    bool alsoB = false; // B pressed too, which must give nothing
    bool plugIn = false;
    bool unplug = false;
};

// The instructions read any key and wait for Enter; the gauge moves with each arrow.
const Step Steps[] = {
    {"n", 0, SDL_CONTROLLER_BUTTON_X, NoAxis, 0},
    {"p", 0, SDL_CONTROLLER_BUTTON_START, NoAxis, 0},
    {"Esc", 0, SDL_CONTROLLER_BUTTON_BACK, NoAxis, 0, true},
    {"Left", 0, NoButton, SDL_CONTROLLER_AXIS_LEFTX, -32768},
    {"Enter", 0, SDL_CONTROLLER_BUTTON_A, NoAxis, 0},
    {"Up", 0, SDL_CONTROLLER_BUTTON_DPAD_UP, NoAxis, 0, false, true},
    {"Up", 1, NoButton, SDL_CONTROLLER_AXIS_LEFTY, -32768},
    {"Down", 1, NoButton, SDL_CONTROLLER_AXIS_LEFTY, 32767, false, false, true},
    {"Left", 1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, NoAxis, 0, true},
    {"Right", 1, NoButton, SDL_CONTROLLER_AXIS_LEFTX, 32767},
    {"Down", 1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, NoAxis, 0},
    {"Right", 1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, NoAxis, 0},
    {"Up", 1, SDL_CONTROLLER_BUTTON_DPAD_UP, NoAxis, 0},
    {"Enter", 1, SDL_CONTROLLER_BUTTON_A, NoAxis, 0},
};
constexpr int StepCount = static_cast<int>(std::size(Steps));

// A virtual pad with the standard controller's buttons and axes, opened for driving.
SDL_Joystick* PlugInPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "KORVAL test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return nullptr;
    return SDL_JoystickOpen(index);
}

void Unplug(SDL_Joystick* pad) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
    SDL_JoystickClose(pad);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
}

// The desktop backend with pads pressed for it: at each key read, the step's press, then a
// look at what the window showed while the game waited; in the round, Esc from Back.
class PadPlayer : public SdlBackend {
  public:
    explicit PadPlayer(fs::path snaps) : snaps_(std::move(snaps)) {}

    std::vector<SDL_Joystick*> pads;
    std::vector<std::string> failures;

    std::vector<uint8_t> waitKeys() override {
        if (step_ == StepCount) {
            failures.push_back("the game waited for a key after the last step");
            QuitSoon();
            return SdlBackend::waitKeys();
        }
        const Step& step = Steps[step_];
        if (step.plugIn) pads.push_back(PlugInPad());
        if (step.unplug) {
            Unplug(pads[0]);
            pads[0] = nullptr;
        }
        SDL_Joystick* pad = pads[static_cast<size_t>(step.pad)];
        if (pad == nullptr) {
            failures.push_back("no virtual pad");
            QuitSoon();
            return SdlBackend::waitKeys();
        }
        if (step.alsoB) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
        if (step.button != NoButton) {
            SDL_JoystickSetVirtualButton(pad, step.button, 1);
        } else {
            // Pushed in two stages beyond half way, seen as two motions: still one key.
            SDL_JoystickSetVirtualAxis(pad, step.axis, static_cast<Sint16>(step.value * 3 / 4));
            SDL_PumpEvents();
            SDL_JoystickSetVirtualAxis(pad, step.axis, step.value);
        }
        std::vector<uint8_t> keys = SdlBackend::waitKeys();
        // The game has not drawn since it began to wait: the window still shows what it showed.
        Compare(++step_);
        if (step.alsoB) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 0);
        if (step.button != NoButton) {
            SDL_JoystickSetVirtualButton(pad, step.button, 0);
        } else {
            SDL_JoystickSetVirtualAxis(pad, step.axis, 0);
        }
        SDL_PumpEvents(); // let go before the next press, which may be the same
        return keys;
    }

    std::vector<uint8_t> pollKeys() override {
        if (step_ == StepCount && !escPressed_) {
            escPressed_ = true;
            SDL_JoystickSetVirtualButton(pads[1], SDL_CONTROLLER_BUTTON_BACK, 1);
        }
        return SdlBackend::pollKeys();
    }

    bool openScreen() override {
        opened = SdlBackend::openScreen();
        return opened;
    }

    // The window against korval-sim's snapshot of the same number.
    void Compare(int number) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", number);
        std::vector<uint8_t> expected, shown;
        int width = 0, height = 0;
        if (!ReadScreenPng((snaps_ / name).string(), expected, width, height)) {
            failures.push_back(std::string("korval-sim wrote no ") + name);
        } else if (!ReadWindowPicture(width, height, shown)) {
            failures.push_back(std::string("the window cannot be read at ") + name);
        } else if (shown != expected) {
            int differing = 0;
            for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != expected[i];
            failures.push_back("the window differs from " + std::string(name) + " in " +
                               std::to_string(differing) + " pixels");
        }
    }

    bool opened = false;

  private:
    // Ends a run that went astray as the close button would, instead of waiting for ever.
    static void QuitSoon() {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }

    fs::path snaps_;
    int step_ = 0;
    bool escPressed_ = false;
};

// A trace without its times and without the time of day, which the two runs take differently.
std::vector<std::string> TraceCalls(const std::string& trace) {
    std::vector<std::string> calls;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const std::string call = line.substr(line.find(' ') + 1);
        if (!call.starts_with("GetTime")) calls.push_back(call);
    }
    return calls;
}

std::vector<std::string> ReadKeys(const std::vector<std::string>& calls) {
    std::vector<std::string> keys;
    for (const std::string& call : calls)
        if (call.starts_with("ReadKey")) keys.push_back(call);
    return keys;
}

using PadGame = DesktopBesideSim;

TEST_F(PadGame, PadsPlayAsTheKeyboardDoes) {
    if (!HaveOffscreenVideo()) GTEST_SKIP() << "this SDL has no offscreen video driver";

    // korval-sim with the same keys: the virtual second of the last key read, and Esc two
    // seconds after it, while the round animates (whatever it draws then, Esc quits).
    std::string script;
    for (const Step& step : Steps) script += std::string(step.key) + " ";
    ASSERT_EQ(Sim(Seed, "--keys " + ShellQuoted(script) + " --trace keys.txt"), 3)
        << "the script ends in a wait";
    const std::string keysTrace = ReadWholeFile(sim.path() / "keys.txt");
    const auto lastRead = keysTrace.rfind(" ReadKey ");
    ASSERT_NE(lastRead, std::string::npos);
    const long lastMs = std::stol(keysTrace.substr(keysTrace.rfind('\n', lastRead) + 1));
    const std::string esc = "Esc@" + std::to_string(lastMs / 1000 + 2);
    ASSERT_EQ(Sim(Seed, "--keys " + ShellQuoted(script + esc) + " --snap snaps --trace trace.txt"),
              1);

    // The desktop game; pads count whatever window has the focus, since here none has.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    DesktopRun run;
    std::vector<std::string> failures;
    {
        PadPlayer player(sim.path() / "snaps");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        player.pads.push_back(PlugInPad());
        ASSERT_NE(player.pads[0], nullptr) << SDL_GetError();
        run = PlayDesktop(player, Seed);
        if (!player.opened) GTEST_SKIP() << "the offscreen window did not open";
        player.Compare(LastSnapshot());
        failures = player.failures;
        for (SDL_Joystick* pad : player.pads)
            if (pad != nullptr) Unplug(pad);
    }

    EXPECT_FALSE(run.cutShort) << "a pad press never reached the game";
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    EXPECT_EQ(run.code, 1) << "Esc from the pad quits";
    EXPECT_EQ(run.output, simOutput);

    // The same calls up to the last key read of the steps (the round then runs in real time
    // against virtual time), and the same key codes throughout, Esc included.
    const std::vector<std::string> desktopCalls = TraceCalls(run.trace);
    const std::vector<std::string> simCalls = TraceCalls(ReadWholeFile(sim.path() / "trace.txt"));
    std::vector<std::string> scriptedCalls = TraceCalls(keysTrace);
    while (!scriptedCalls.empty() && !scriptedCalls.back().starts_with("ReadKey"))
        scriptedCalls.pop_back();
    ASSERT_GE(desktopCalls.size(), scriptedCalls.size());
    EXPECT_TRUE(std::equal(scriptedCalls.begin(), scriptedCalls.end(), desktopCalls.begin()))
        << "the desktop drew otherwise before the round";
    EXPECT_EQ(ReadKeys(desktopCalls), ReadKeys(simCalls));
    EXPECT_EQ(ReadKeys(desktopCalls).back(), "ReadKey 27");
}

} // namespace
