#include "backends/web/web_backend.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "backends/web/page_calls.h"
#include "platform/graphics.h"

namespace {

// The canvas takes a picture at most every 12 ms: each 1/60 s motion frame goes up on time,
// the 4 ms steps of a flip do not all. The newest one goes up before the game blocks for a key.
constexpr int64_t ShowIntervalMicros = 12000;
// A wait goes on from the deadline of the one before when the game went on from that one at
// once (a poll, a few lines drawn) and it ended late by no more than a held-up turn of the
// browser (its first picture can take a few hundred milliseconds); a page held longer (in the
// background) starts again from now.
constexpr int64_t DelayRunGapMicros = 4000;
constexpr int64_t DelayCatchUpMicros = 500000;
constexpr int KeyChunk = 64;
constexpr std::size_t MaxTonesBeforeAudio = 10000;

WebBackend* live = nullptr;

} // namespace

WebBackend::WebBackend() : epochMs_(korval_page_now_ms()) {
    live = this;
    const int rate = korval_page_audio_rate();
    if (rate > 0) synth_ = std::make_unique<BeeperSynth>(rate);
}

WebBackend::~WebBackend() {
    if (live == this) live = nullptr;
}

int64_t WebBackend::nowMicros() {
    return static_cast<int64_t>(std::floor((korval_page_now_ms() - epochMs_) * 1000.0));
}

TimeOfDay WebBackend::timeOfDay() {
    int t[4] = {};
    korval_page_time_of_day(t);
    return TimeOfDay{t[0], t[1], t[2], t[3]};
}

// ---- Screen ----

bool WebBackend::openScreen() {
    return true;
}

void WebBackend::closeScreen() {
    // The page keeps the last picture; the text screen comes as a picture of its own.
}

void WebBackend::present(const Picture& picture) {
    picture_ = picture;
    dirty_ = true;
}

void WebBackend::show() {
    dirty_ = false;
    lastShownMicros_ = nowMicros();
    if (picture_.pixels == nullptr || picture_.width <= 0 || picture_.height <= 0) return;
    // Canvas pixels are R, G, B, A in memory: little-endian 0xAABBGGRR.
    static uint32_t colourOf[256];
    static bool ready = false;
    if (!ready) {
        for (int i = 0; i < 256; ++i) {
            const uint32_t rgb = i < 16 ? Palette[i] : 0;
            colourOf[i] = 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
        }
        ready = true;
    }
    // Only what changed since the last picture is converted and put up; rgba_ always holds the
    // whole picture, for a canvas that must be drawn anew.
    const std::size_t count = static_cast<std::size_t>(picture_.width) * picture_.height;
    if (rgba_.size() != count) {
        rgba_.assign(count, 0);
        damage_.forget();
    }
    const std::vector<PixelRect>& parts =
        damage_.find(picture_.pixels, picture_.width, picture_.height);
    if (parts.empty()) return;
    partCorners_.clear();
    for (const PixelRect& part : parts) {
        for (int y = part.y; y < part.bottom(); ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * picture_.width;
            for (std::size_t i = row + part.x; i < row + part.right(); ++i)
                rgba_[i] = colourOf[picture_.pixels[i]];
        }
        partCorners_.insert(partCorners_.end(), {part.x, part.y, part.width, part.height});
    }
    korval_page_show(reinterpret_cast<const uint8_t*>(rgba_.data()), picture_.width,
                     picture_.height, partCorners_.data(), static_cast<int>(parts.size()));
}

void WebBackend::showLastPicture() {
    if (dirty_) show();
}

// ---- Keys ----

std::vector<uint8_t> WebBackend::pollKeys() {
    std::vector<uint8_t> keys;
    uint8_t chunk[KeyChunk];
    for (int n; (n = korval_page_take_keys(chunk, KeyChunk)) > 0;)
        keys.insert(keys.end(), chunk, chunk + n);
    return keys;
}

std::vector<uint8_t> WebBackend::waitKeys() {
    if (dirty_) show();
    for (;;) {
        std::vector<uint8_t> keys = pollKeys();
        if (!keys.empty()) return keys;
        korval_page_wait_keys();
    }
}

// ---- Time ----

void WebBackend::sleepUntil(int64_t micros) {
    for (;;) {
        int64_t now = nowMicros();
        int64_t showAt = lastShownMicros_ + ShowIntervalMicros;
        if (dirty_ && now >= showAt) {
            show();
            now = nowMicros();
            showAt = now + ShowIntervalMicros;
        }
        if (now >= micros) {
            lastDeadline_ = micros;
            lastWokeMicros_ = now;
            return;
        }
        int64_t wakeAt = micros;
        if (dirty_) wakeAt = std::min(wakeAt, showAt);
        korval_page_sleep(epochMs_ + static_cast<double>(wakeAt) / 1000.0);
    }
}

int64_t WebBackend::delayStartMicros(int64_t now) {
    const bool run = now - lastWokeMicros_ <= DelayRunGapMicros &&
                     lastWokeMicros_ - lastDeadline_ <= DelayCatchUpMicros;
    return run ? lastDeadline_ : now;
}

// ---- Beeper ----
// The page runs its audio only while the beeper sounds, so waiting for a key costs nothing.

int64_t WebBackend::sampleAt(int64_t micros) const {
    return anchorSample_ + (micros - anchorMicros_) * synth_->sampleRate() / 1000000;
}

void WebBackend::tone(int hz) {
    if (!synth_) return;
    const int64_t now = nowMicros();
    if (!audioRunning_) {
        if (hz <= 0) return;
        audioRunning_ = true;
        anchored_ = false;
        anchorMicros_ = now;
        beforeAnchor_.clear();
        korval_page_audio_run(1);
    }
    if (!anchored_) {
        // Audio that never starts (a page in the background) must not hoard tones.
        if (beforeAnchor_.size() >= MaxTonesBeforeAudio) beforeAnchor_.clear();
        beforeAnchor_.push_back(ToneChange{now, hz});
        return;
    }
    synth_->setTone(std::max(sampleAt(now), synth_->position()), hz);
}

void WebBackend::silence() {
    tone(0);
}

const float* WebBackend::renderAudio(int count) {
    if (!synth_ || count <= 0) return nullptr;
    if (audioRunning_ && !anchored_) {
        // The run's first tone goes into this buffer, or later if the audio started at once:
        // the game's "now" stays a buffer and a half ahead of what is rendered.
        const int rate = synth_->sampleRate();
        const int64_t late = (nowMicros() - anchorMicros_) * rate / 1000000;
        anchorSample_ = synth_->position() + std::max<int64_t>(0, int64_t{count} * 3 / 2 - late);
        anchored_ = true;
        for (const ToneChange& change : beforeAnchor_)
            synth_->setTone(sampleAt(change.micros), change.hz);
        beforeAnchor_.clear();
    }
    samples_.resize(static_cast<std::size_t>(count));
    floats_.resize(static_cast<std::size_t>(count));
    synth_->render(samples_.data(), samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) floats_[i] = samples_[i] / 32768.0f;
    if (audioRunning_ && anchored_ && synth_->quiet()) {
        audioRunning_ = false;
        korval_page_audio_run(0);
    }
    return floats_.data();
}

// The page's audio callback calls in here between the game's waits.
extern "C" EMSCRIPTEN_KEEPALIVE const float* korval_render_audio(int count) {
    return live != nullptr ? live->renderAudio(count) : nullptr;
}
