// A desktop game played beside korval-sim: korval-sim's scratch folder (SimFolder), with a
// desktop/ folder in it where the desktop game runs on the same speed table, its window
// offscreen and its sound nowhere; the working folder and the environment given back after the
// test.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "backends/common/console_font_file.h"
#include "backends/sdl/sdl_backend.h"
#include "flow/run_game.h"
#include "platform/backend.h"
#include "platform/random.h"
#include "platform/trace.h"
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

// What the desktop game did: its exit code, its standard output and its trace; cutShort when
// it ran for a minute and was closed.
struct DesktopRun {
    int code = 0;
    std::string output;
    std::string trace;
    bool cutShort = false;
};

// Closes the window after a minute, should the game wait for something that never comes.
class Watchdog {
  public:
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(60), [this] { return stop_; })) {
                  fired = true;
                  SDL_Event quit{};
                  quit.type = SDL_QUIT;
                  SDL_PushEvent(&quit);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    std::atomic<bool> fired = false;

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool stop_ = false;
    std::thread thread_;
};

class DesktopBesideSim : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(desktop());
        std::filesystem::copy_file(sim.path() / "vysl.txt", desktop() / "vysl.txt");
        previous_ = std::filesystem::current_path();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        std::filesystem::current_path(previous_);
    }

    std::filesystem::path desktop() const { return sim.path() / "desktop"; }

    // korval-sim with the seed and the arguments (shell words); its standard output is kept in
    // simOutput. Returns its exit status.
    int Sim(unsigned seed, const std::string& args) {
        const SimRun run =
            sim.Run("--seed " + std::to_string(seed) + " " + args, {.wallSeconds = 60});
        simOutput = run.out;
        return run.status;
    }

    // The whole game on the player (the desktop backend or one made from it) in desktop(), with
    // the stock console font, seeded as korval-sim's --seed seeds it.
    DesktopRun PlayDesktop(SdlBackend& player, uint32_t seed) {
        std::filesystem::current_path(desktop());
        UseStockConsoleFont();
        DesktopRun run;
        std::FILE* trace = std::tmpfile();
        if (trace == nullptr) {
            ADD_FAILURE() << "no file for the trace";
            return run;
        }
        {
            Watchdog watchdog;
            BackendScope scope(player);
            SetTraceFile(trace);
            testing::internal::CaptureStdout();
            run.code = RunProgram([seed] { RandSeed = seed; });
            run.output = testing::internal::GetCapturedStdout();
            SetTraceFile(nullptr);
            run.cutShort = watchdog.fired;
        }
        std::rewind(trace);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, trace)) > 0;)
            run.trace.append(buffer, n);
        std::fclose(trace);
        return run;
    }

    // The number of korval-sim's last snapshot in snaps/: the text screen with the sign-off.
    int LastSnapshot() const {
        return static_cast<int>(
            std::distance(std::filesystem::directory_iterator(sim.path() / "snaps"),
                          std::filesystem::directory_iterator()));
    }

    SimFolder sim; // korval-sim's folder: its trace, snapshots and the like
    std::string simOutput;

  private:
    std::filesystem::path previous_;
};
