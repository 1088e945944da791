/*
 * Plays the beeper's tones through a mono 16-bit SDL device. The caller's thread sets a tone under
 * the device lock, at the sample number the clock gives for the present moment; SDL's audio thread
 * then pulls samples through the callback. Synth and clock live only while a device is open, so
 * device_ is tested before they are touched. Unless open() has succeeded, neither tone() nor
 * reopen() opens a device.
 */
#include "backends/sdl/sdl_audio.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "backends/sdl/quiet_stderr.h"
#include "backends/sdl/sdl_time.h"

namespace {
constexpr int AudioRate = 48000;
// 10.7 ms at 48 kHz: a tone is placed a buffer and a half after the game's call (16 ms), and
// its first sample is handed to the device within that, so it leaves within 30 ms of the call
// with a sound server that holds no more than a buffer (SDL's PulseAudio stream asks for that);
// half of it would run short on a busy machine.
constexpr int AudioBufferSamples = 512;

int64_t NowMicros() {
    return MonotonicNanos() / 1000;
}
} // namespace

SdlAudio::~SdlAudio() {
    close();
}

void SdlAudio::open() {
    std::string failure;
    {
        // Ends with the block, so the failure line below reaches the real standard error.
        QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            openDevice();
            if (device_ == 0) {
                // Copied before the subsystem shuts down, which may change SDL's error text.
                failure = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (device_ == 0) {
        std::fprintf(stderr, "korval: no sound: %s\n", failure.c_str());
        return;
    }
    haveSound_ = true;
}

void SdlAudio::openDevice() {
    SDL_AudioSpec want{};
    want.freq = AudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = AudioBufferSamples;
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only rate and buffer size may differ from the request; SDL converts the rest, so fill() can
    // count on mono int16.
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) return;
    rate_ = have.freq;
    bufferSamples_ = have.samples;
    firstRequestMicros_ = lastRequestMicros_ = -1;
    requests_ = 0;
    synth_ = std::make_unique<BeeperSynth>(have.freq);
    clock_ = std::make_unique<AudioClock>(have.freq);
    clock_->deviceOpened(NowMicros(), have.samples);
    // A device opens paused: no callback runs until synth and clock exist.
    SDL_PauseAudioDevice(device_, 0);
}

bool SdlAudio::closeIfQuiet() {
    if (device_ == 0) return true;
    SDL_LockAudioDevice(device_);
    const bool quiet = synth_->quiet();
    SDL_UnlockAudioDevice(device_);
    if (!quiet) return false;
    closeDevice();
    return true;
}

void SdlAudio::closeDevice() {
    // Closing ends the callbacks, so it must come before the synth and clock they use are freed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    synth_.reset();
    clock_.reset();
}

void SdlAudio::close() {
    closeDevice();
    if (haveSound_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    haveSound_ = false;
}

void SDLCALL SdlAudio::Callback(void* self, Uint8* stream, int len) {
    static_cast<SdlAudio*>(self)->fill(reinterpret_cast<int16_t*>(stream),
                                       static_cast<std::size_t>(len) / sizeof(int16_t));
}

void SdlAudio::fill(int16_t* out, std::size_t count) {
    const int64_t now = NowMicros();
    const int64_t first = synth_->position();
    clock_->deviceAsked(now, first, static_cast<int64_t>(count));
    synth_->render(out, count);
    if (firstRequestMicros_ < 0) firstRequestMicros_ = now;
    lastRequestMicros_ = now;
    ++requests_;
    if (toneTimings_ == nullptr) return;
    for (ToneTiming& timing : *toneTimings_)
        if (timing.handedMicros < 0 && timing.sample < first + static_cast<int64_t>(count)) {
            timing.handedMicros = now;
            // At 48000 Hz a tone 240 samples into the buffer gives 240 * 1000000 / 48000 = 5000
            // microseconds; one already overdue gives 0.
            timing.intoBufferMicros = std::max<int64_t>(0, timing.sample - first) * 1000000 / rate_;
        }
}

void SdlAudio::keepToneTimings(std::vector<ToneTiming>* timings) {
    if (device_ != 0) SDL_LockAudioDevice(device_);
    toneTimings_ = timings;
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

double SdlAudio::meanRequestMicros() const {
    // Three requests span two gaps: 20 ms from first to last means 10 ms each.
    if (requests_ < 2) return 0;
    return static_cast<double>(lastRequestMicros_ - firstRequestMicros_) /
           static_cast<double>(requests_ - 1);
}

void SdlAudio::reopen() {
    if (device_ != 0 || !haveSound_) return;
    QuietStandardError quiet;
    openDevice();
}

void SdlAudio::tone(int hz) {
    const int64_t called = NowMicros();
    if (device_ == 0 && haveSound_ && hz > 0) {
        QuietStandardError quiet;
        openDevice();
    }
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    // The clock is read afresh, as opening the device or waiting for the lock may have taken time
    // since the call.
    const int64_t sample = clock_->sampleAt(NowMicros());
    synth_->setTone(sample, hz);
    if (toneTimings_ != nullptr && hz > 0) toneTimings_->push_back({called, -1, 0, sample});
    SDL_UnlockAudioDevice(device_);
}
