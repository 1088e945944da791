// A desktop game played beside korval-sim: korval-sim's scratch folder (SimFolder), with a
// desktop/ folder in it where the desktop game runs on the same speed table, and the working
// folder given back after the test.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "sim_runner.h"

// A key pressed and let go, as the window system sends it.
inline void PushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.state = SDL_PRESSED;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

// The time of day on korval-sim's clock (12:00:00.00 at the start) micros into the run.
inline TimeOfDay SimTimeOfDay(int64_t micros) {
    const int64_t hundredths = (12LL * 3600 * 1000000 + micros) / 10000;
    return {static_cast<int>(hundredths / 360000), static_cast<int>(hundredths / 6000 % 60),
            static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100)};
}

inline bool HaveOffscreenVideo() {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (std::string(SDL_GetVideoDriver(i)) == "offscreen") return true;
    return false;
}

class DesktopBesideSim : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(desktop());
        std::filesystem::copy_file(sim.path() / "vysl.txt", desktop() / "vysl.txt");
        previous_ = std::filesystem::current_path();
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    std::filesystem::path desktop() const { return sim.path() / "desktop"; }

    // korval-sim with the seed and the arguments (shell words); its standard output is kept in
    // simOutput. Returns its exit status.
    int Sim(unsigned seed, const std::string& args) {
        const SimRun run =
            sim.Run("--seed " + std::to_string(seed) + " " + args, {.wallSeconds = 60});
        simOutput = run.out;
        return run.status;
    }

    SimFolder sim; // korval-sim's folder: its trace, snapshots and the like
    std::string simOutput;

  private:
    std::filesystem::path previous_;
};
