// Figures for the sharp scaler (picture_fit.h), which the desktop runs full screen and the page
// runs in its wasm for #sharp: a shuffle's frame (the four strips of shells it changes) and a
// whole picture drawn again, at screen sizes that are not whole scales. Not pass/fail.
//   build/korval_scaler_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "backends/common/picture_fit.h"

namespace {

constexpr int GameWidth = 640, GameHeight = 480;

// A sharp copy at the benchmark's size (its two arguments), drawn whole once: a picture of the
// game's colours in runs.
struct SharpScene {
    std::vector<uint32_t> colours = std::vector<uint32_t>(256);
    FittedCopy copy{colours.data()};
    int width, height;

    explicit SharpScene(const benchmark::State& state)
        : width(static_cast<int>(state.range(0))), height(static_cast<int>(state.range(1))) {
        for (int i = 0; i < 256; ++i)
            colours[static_cast<std::size_t>(i)] = 0xFF000000u | i * 0x0F0D0Bu;
        uint8_t* picture = copy.source(GameWidth, GameHeight);
        for (int i = 0; i < GameWidth * GameHeight; ++i)
            picture[i] = static_cast<uint8_t>(i / 7 % 16);
        copy.draw(width, height, true);
    }
};

// Seconds a device pixel drawn, printed with its unit (n for nanoseconds).
benchmark::Counter PerPixel(double pixels) {
    return {pixels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert};
}

// One frame of a shuffle as the page gets it: two shells passing, each a strip 156 x 6 above
// and below (the parts the game's pictures change in one display frame).
void BM_ShuffleFrame(benchmark::State& state) {
    SharpScene scene(state);
    int frame = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        const int step = frame++ % 30 * 6;
        for (const PixelRect part :
             {PixelRect{60, 176 + step, 156, 6}, PixelRect{235, 219 - step / 2, 156, 6},
              PixelRect{410, 266 + step / 2, 155, 6}, PixelRect{235, 309, 156, 6}})
            scene.copy.changed(part);
        scene.copy.draw(scene.width, scene.height, false);
        for (const PixelRect& drawn : scene.copy.drawn()) pixels += drawn.area();
    }
    state.counters["s/px"] = PerPixel(static_cast<double>(pixels));
}

// The whole picture drawn again: a new size, or the desktop's first frame full screen.
void BM_WholePicture(benchmark::State& state) {
    SharpScene scene(state);
    for (auto _ : state) scene.copy.draw(scene.width, scene.height, true);
    state.counters["s/px"] =
        PerPixel(static_cast<double>(state.iterations()) * scene.width * scene.height);
}

} // namespace

BENCHMARK(BM_ShuffleFrame)
    ->Args({1024, 768})
    ->Args({1440, 1080})
    ->Args({2880, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholePicture)
    ->Args({1024, 768})
    ->Args({1440, 1080})
    ->Args({2880, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
