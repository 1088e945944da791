// Figures for the desktop backend (run under an X server, e.g. bench/desktop-bench.sh):
// the cost of showing a frame, the CPU taken while waiting for a key and while animating,
// and how closely the motion pace is kept.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace {

SdlBackend* backend = nullptr;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Showing a frame in a window of its own, at the scale the desktop gives it: every pixel new
// (a screen drawn from scratch), or a pair motion's frame (two shells, each a strip lower).
void PresentFrames(benchmark::State& state, bool everyPixel) {
    SdlWindow window;
    if (!window.open()) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<uint8_t> frames[2];
    for (int f = 0; f < 2; ++f) {
        frames[f].assign(ScreenWidth * ScreenHeight, DarkGray);
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) {
                uint8_t& pixel = frames[f][static_cast<std::size_t>(y * ScreenWidth + x)];
                if (everyPixel)
                    pixel = static_cast<uint8_t>((x * 7 + y * 3 + f) % 16);
                else if (x >= 60 && x < 216 && y >= 200 + 2 * f && y < 291 + 2 * f)
                    pixel = Green;
                else if (x >= 410 && x < 566 && y >= 150 - 2 * f && y < 241 - 2 * f)
                    pixel = Green;
            }
    }
    int64_t shown = 0;
    const int64_t pushedBefore = window.pixelsPushed();
    for (auto _ : state) {
        window.setPicture(Picture{frames[shown % 2].data(), ScreenWidth, ScreenHeight});
        window.show(++shown);
    }
    state.counters["window_px_per_frame"] =
        static_cast<double>(window.pixelsPushed() - pushedBefore) / static_cast<double>(shown);
}
void BM_PresentWholeFrame(benchmark::State& state) {
    PresentFrames(state, true);
}
void BM_PresentPairMotionFrame(benchmark::State& state) {
    PresentFrames(state, false);
}
BENCHMARK(BM_PresentWholeFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_PresentPairMotionFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A blocking key read with nothing happening: a key arrives from another thread after a while.
void MeasureWaiting(double seconds) {
    std::thread sender([seconds] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.text[0] = 'x';
        SDL_PushEvent(&event);
    });
    double cpu = CpuSeconds();
    int64_t start = backend->nowMicros();
    backend->waitKeys();
    double wall = static_cast<double>(backend->nowMicros() - start) * 1e-6;
    cpu = CpuSeconds() - cpu;
    sender.join();
    std::printf("waiting for a key:  %.3f %% of a core (%.1f s)\n", 100.0 * cpu / wall, wall);
}

// A shuffle's worth of pair motions: two shells move a strip per frame, paced at 1/60 s, with
// the idle polls the game makes. Returns the frame intervals in microseconds.
std::vector<int64_t> RunMotion(int frames) {
    SetFillStyle(1, DarkGray);
    Bar(11, 80, 629, 409);
    std::vector<int64_t> wakeTimes;
    wakeTimes.reserve(static_cast<std::size_t>(frames));
    int y = 200;
    int dir = -2;
    for (int i = 0; i < frames; ++i) {
        if (y <= 145 || y >= 255) dir = -dir;
        SetFillStyle(1, DarkGray);
        Bar(60, y, 215, y + 89);
        Bar(410, 310 - (y - 145), 565, 310 - (y - 145) + 89);
        y += dir;
        SetFillStyle(1, Green);
        Bar(60, y, 215, y + 89);
        Bar(410, 310 - (y - 145), 565, 310 - (y - 145) + 89);
        KeyPressed();
        PaceMotionFrame();
        wakeTimes.push_back(backend->nowMicros());
    }
    return wakeTimes;
}

void MeasureMotion(int frames) {
    double cpu = CpuSeconds();
    int64_t start = backend->nowMicros();
    std::vector<int64_t> wake = RunMotion(frames);
    double wall = static_cast<double>(backend->nowMicros() - start) * 1e-6;
    cpu = CpuSeconds() - cpu;
    std::printf("animating at 60 fps: %.2f %% of a core (%d frames in %.2f s)\n",
                100.0 * cpu / wall, frames, wall);

    std::vector<int64_t> error;
    for (std::size_t i = 1; i < wake.size(); ++i) error.push_back(wake[i] - wake[i - 1] - 16667);
    std::vector<int64_t> spread = error;
    for (int64_t& e : spread) e = e < 0 ? -e : e;
    std::sort(spread.begin(), spread.end());
    auto at = [&](double q) {
        return static_cast<double>(
                   spread[static_cast<std::size_t>(q * static_cast<double>(spread.size() - 1))]) /
               1000.0;
    };
    double drift = static_cast<double>(wake.back() - wake.front() -
                                       int64_t{16667} * static_cast<int64_t>(wake.size() - 1)) /
                   1000.0;
    std::printf("frame interval error: median %.3f ms, p99 %.3f ms, max %.3f ms; drift over "
                "%zu frames %.3f ms\n",
                at(0.5), at(0.99), at(1.0), wake.size(), drift);
}

} // namespace

int main(int argc, char** argv) {
    SdlBackend sdl;
    backend = &sdl;
    BackendScope scope(sdl);
    int driver = 0;
    int mode = 0;
    InitGraph(driver, mode, "");
    if (driver < 0) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    MeasureWaiting(5.0);
    MeasureMotion(600);
    CloseGraph();
    return 0;
}
