// Figures for the desktop game's motion and beeps (run in a folder holding vysl.txt, under an X
// server, e.g. bench/desktop-bench.sh): the real game, seeded, is given Enter at the
// instructions and at the gauge and runs to the choice; printed are the shuffle's pictures, how
// many went up, the gaps between pictures, and its length on the game's clock; then the beeper
// alone: tone call to the device taking the buffer its first sample is in.
// Usage: korval_desktop_shuffle_bench [SEED]   (default 12)
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "backends/common/console_font_file.h"
#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/sdl_time.h"
#include "flow/run_game.h"
#include "platform/backend.h"
#include "platform/random.h"

namespace {

void PushKey(SDL_Keycode key) {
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

class ShuffleWatcher;
void ReportShuffle(const ShuffleWatcher& game);

// The game to the choice, its motion frames and pictures kept; the figures are printed there.
class ShuffleWatcher : public SdlBackend {
  public:
    struct Frame {
        int64_t deadline, began, ended;
    };
    std::vector<Frame> frames;
    std::vector<int64_t> presents;
    std::vector<SdlAudio::ToneTiming> tones;
    std::vector<int64_t> pictures;   // the game's pictures, as it hands them over
    std::vector<int64_t> clockReads; // the game's reads of the time of day
    bool vsync = false;
    int64_t refreshMicros = 0;

    bool openScreen() override {
        const bool opened = SdlBackend::openScreen();
        if (opened) {
            window().keepPresentTimes(&presents);
            audio().keepToneTimings(&tones);
            vsync = window().presentsAtRefresh();
        }
        return opened;
    }
    std::vector<uint8_t> waitKeys() override {
        refreshMicros = window().pacer().refreshMicros();
        if (waits_ < 2) {
            PushKey(SDLK_RETURN);
        } else {
            waits_ = 3; // the choice: the game is closed from here on
            audio().keepToneTimings(nullptr);
            window().keepPresentTimes(nullptr);
            ReportShuffle(*this);
            std::fflush(stdout);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        std::vector<uint8_t> keys = SdlBackend::waitKeys();
        ++waits_;
        return keys;
    }
    void present(const Picture& picture) override {
        pictures.push_back(nowMicros());
        SdlBackend::present(picture);
    }
    TimeOfDay timeOfDay() override {
        if (waits_ == 2) clockReads.push_back(nowMicros()); // after the gauge's Enter
        return SdlBackend::timeOfDay();
    }
    void sleepUntilFrame(int64_t micros) override {
        const int64_t began = nowMicros();
        SdlBackend::sleepUntilFrame(micros);
        frames.push_back({micros, began, nowMicros()});
    }

  private:
    int waits_ = 0;
};

double Ms(int64_t micros) {
    return static_cast<double>(micros) / 1000.0;
}

double Quantile(std::vector<int64_t> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return Ms(values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))]);
}

// The shuffle as korval-sim times it: from the game's first read of the time of day to its
// last (at the choice). Its motion frames are those that made a new picture; each went up when
// the window put a picture up after the frame before ended and by the time this one ended.
void ReportShuffle(const ShuffleWatcher& game) {
    if (game.clockReads.size() < 2) {
        std::printf("the game read the time of day %zu times: no shuffle\n",
                    game.clockReads.size());
        return;
    }
    const int64_t from = game.clockReads.front(), to = game.clockReads.back();
    auto any = [](const std::vector<int64_t>& times, int64_t after, int64_t until) {
        return std::any_of(times.begin(), times.end(),
                           [&](int64_t t) { return t > after && t <= until; });
    };
    int frames = 0, withPicture = 0, notUp = 0;
    int64_t before = -1;
    for (const auto& frame : game.frames) {
        if (frame.began < from || frame.ended > to) continue;
        ++frames;
        const int64_t after = before < 0 ? frame.began - 20000 : before;
        before = frame.ended;
        if (!any(game.pictures, after, frame.began)) continue;
        ++withPicture;
        if (!any(game.presents, after, frame.ended)) ++notUp;
    }
    std::vector<int64_t> intervals;
    int64_t last = -1;
    int presents = 0, gaps = 0;
    for (const int64_t t : game.presents) {
        if (t < from || t > to) continue;
        ++presents;
        if (last >= 0) {
            intervals.push_back(t - last);
            if (t - last > 25000) ++gaps;
        }
        last = t;
    }
    std::printf("pictures go up: %s; refresh %.3f ms\n",
                game.vsync ? "through a renderer at the refresh" : "on the window's surface",
                Ms(game.refreshMicros));
    std::printf("shuffle: %d motion frames, %d with a new picture, %d of those never up; %d "
                "pictures up, %d gaps > 25 ms between them (median %.2f ms, p99 %.2f ms, max "
                "%.2f ms)\n",
                frames, withPicture, notUp, presents, gaps, Quantile(intervals, 0.5),
                Quantile(intervals, 0.99), Quantile(intervals, 1.0));
    std::printf("shuffle on the game's clock: %.1f ms (korval-sim: 17017 ms at seed 12)\n",
                Ms(to - from));
}

void ReportTones(const char* what, const std::vector<SdlAudio::ToneTiming>& tones) {
    std::vector<int64_t> handed, sounds;
    for (const auto& tone : tones) {
        if (tone.handedMicros < 0) continue;
        handed.push_back(tone.handedMicros - tone.calledMicros);
        sounds.push_back(tone.handedMicros + tone.intoBufferMicros - tone.calledMicros);
    }
    std::printf("%s: %zu tones; call -> the device takes its first sample's buffer: median %.1f "
                "ms, max %.1f ms; -> the sample's place in that buffer: median %.1f ms, max %.1f "
                "ms\n",
                what, handed.size(), Quantile(handed, 0.5), Quantile(handed, 1.0),
                Quantile(sounds, 0.5), Quantile(sounds, 1.0));
}

void MeasureTones() {
    SdlAudio audio;
    audio.open();
    if (audio.rate() == 0) {
        std::printf("beeper: no audio device\n");
        return;
    }
    std::vector<SdlAudio::ToneTiming> tones;
    audio.keepToneTimings(&tones);
    // Tones as the game makes them: 60 ms of tone, 140 ms of silence, the device kept running.
    for (int i = 0; i < 30; ++i) {
        audio.tone(440 + 10 * i);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        audio.tone(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(140));
    }
    audio.keepToneTimings(nullptr);
    std::printf("beeper: SDL audio driver %s, %d Hz, buffer %d samples (%.1f ms), requests every "
                "%.2f ms on average\n",
                SDL_GetCurrentAudioDriver(), audio.rate(), audio.bufferSamples(),
                1000.0 * audio.bufferSamples() / audio.rate(), audio.meanRequestMicros() / 1000.0);
    ReportTones("beeper alone", tones);
    audio.close();
}

} // namespace

int main(int argc, char** argv) {
    const uint32_t seed = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 12;
    UseStockConsoleFont();
    {
        ShuffleWatcher game;
        {
            BackendScope scope(game);
            RunProgram([seed] { RandSeed = seed; });
        }
        ReportTones("the game's tones to the choice", game.tones);
    }
    MeasureTones();
    return 0;
}
