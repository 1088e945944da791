// A desktop game played beside korval-sim: korval-sim's scratch folder (SimFolder), with a
// desktop/ folder in it where the desktop game runs on the same speed table, and the working
// folder given back after the test.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sim_runner.h"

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
