#include "backends/web/web_backend.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "backends/web/page_calls.h"
#include "platform/graphics.h"
#include "platform/pointer_areas.h"
#include "platform/wait_screen.h"

namespace {

constexpr int KeyChunk = 64;
// A tap means at most a few arrows and Enter; room to spare.
constexpr int TapBufferBytes = 64;

WebBackend* live = nullptr;

// Canvas pixels are R, G, B, A in memory: little-endian 0xAABBGGRR.
const uint32_t* CanvasColours() {
    static uint32_t colourOf[256];
    static bool ready = false;
    if (!ready) {
        for (int i = 0; i < 256; ++i) {
            const uint32_t rgb = i < 16 ? Palette[i] : 0;
            colourOf[i] = 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
        }
        ready = true;
    }
    return colourOf;
}

// The page's sharp copy of the picture (#sharp, at a size that is not a whole scale), drawn here
// where it changed and put up by the page. It outlives the game, never freed: the page draws the
// last picture again at a new size after the game has ended.
FittedCopy& SharpCopy() {
    static FittedCopy* copy = new FittedCopy(CanvasColours());
    return *copy;
}

// Key codes for the page: at most `capacity` of them into `out`; returns how many.
int CopyCodes(const std::vector<uint8_t>& codes, uint8_t* out, int capacity) {
    const int count = std::min(static_cast<int>(codes.size()), std::max(capacity, 0));
    std::copy_n(codes.begin(), count, out);
    return count;
}

} // namespace

WebBackend::WebBackend() : epochMs_(korval_page_now_ms()) {
    live = this;
    const int rate = korval_page_audio_rate();
    if (rate > 0) {
        synth_ = std::make_unique<BeeperSynth>(rate);
        runClock_ = std::make_unique<AudioRunClock>(rate);
    }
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
    pacer_.shown(nowMicros());
    if (picture_.pixels == nullptr || picture_.width <= 0 || picture_.height <= 0) return;
    const uint32_t* colourOf = CanvasColours();
    // Only what changed since the last picture is converted and put up; rgba_ always holds the
    // whole picture, for a canvas that must be drawn anew. The sharp copy takes the same parts.
    const std::size_t count = static_cast<std::size_t>(picture_.width) * picture_.height;
    if (rgba_.size() != count) {
        rgba_.assign(count, 0);
        damage_.forget();
    }
    const std::vector<PixelRect>& parts =
        damage_.find(picture_.pixels, picture_.width, picture_.height);
    if (parts.empty()) return;
    partCorners_.clear();
    FittedCopy& sharp = SharpCopy();
    uint8_t* sharpSource = sharp.source(picture_.width, picture_.height);
    for (const PixelRect& part : parts) {
        for (int y = part.y; y < part.bottom(); ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * picture_.width;
            for (std::size_t i = row + part.x; i < row + part.right(); ++i) {
                sharpSource[i] = picture_.pixels[i];
                rgba_[i] = colourOf[picture_.pixels[i]];
            }
        }
        sharp.changed(part);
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

void WebBackend::readingKey() {
    if (dirty_) show();
    korval_page_key_read();
}

std::vector<uint8_t> WebBackend::waitKeys() {
    readingKey();
    for (;;) {
        std::vector<uint8_t> keys = pollKeys();
        if (!keys.empty()) return keys;
        korval_page_wait_keys();
    }
}

// ---- Time ----

void WebBackend::sleepUntil(int64_t micros) {
    // Every sleep is a turn of the browser's event loop.
    struct Turns final : PacedWait {
        WebBackend& b;
        explicit Turns(WebBackend& backend) : b(backend) {}
        int64_t nowMicros() override { return b.nowMicros(); }
        bool pictureWaiting() override { return b.dirty_; }
        void showPicture(int64_t) override { b.show(); }
        void sleepUntil(int64_t wakeAt, int64_t) override {
            korval_page_sleep(b.epochMs_ + static_cast<double>(wakeAt) / 1000.0);
        }
    } turns(*this);
    delayRun_.woke(micros, PacedSleep(micros, pacer_, turns));
}

void WebBackend::sleepUntilFrame(int64_t micros) {
    // The game wakes in an animation frame's callback, so the picture it draws there is the one
    // that frame shows.
    struct Frames final : PacedWait {
        WebBackend& b;
        explicit Frames(WebBackend& backend) : b(backend) {}
        int64_t nowMicros() override { return b.nowMicros(); }
        bool pictureWaiting() override { return b.dirty_; }
        void showPicture(int64_t) override { b.show(); }
        void sleepUntil(int64_t wakeAt, int64_t) override {
            korval_page_sleep(b.epochMs_ + static_cast<double>(wakeAt) / 1000.0);
        }
        // Every animation frame wakes the game, so the pacer sees the display's rate.
        int64_t waitForRefresh(int64_t dueMicros, const FramePacer&) override {
            const double frameMs =
                korval_page_sleep_frame(b.epochMs_ + static_cast<double>(b.nowMicros()) / 1000.0);
            // No animation frame came (a page the engine throttles): woken by its timer.
            if (frameMs < 0) return dueMicros;
            const auto at = static_cast<int64_t>(std::floor((frameMs - b.epochMs_) * 1000.0));
            b.pacer_.refreshed(at);
            return at;
        }
    } frames(*this);
    delayRun_.woke(micros, PacedFrameSleep(micros, pacer_, frames));
}

int64_t WebBackend::delayStartMicros(int64_t now) {
    return delayRun_.startMicros(now);
}

// ---- Beeper ----
// The page's audio runs while a game runs; each run of tones is placed from the audio's first
// request after its first tone.

void WebBackend::tone(int hz) {
    if (!synth_) return;
    // A tone made as the game goes on from a wait is stamped at that wait's deadline, as the
    // waits after it count from there: a wait that ended late (a held-up turn, a refresh
    // after a frame's deadline) neither shortens the tone before the next wait nor stretches
    // the one before it.
    const int64_t now = delayRun_.startMicros(nowMicros());
    if (!audioRunning_) {
        if (hz <= 0) return;
        audioRunning_ = true;
        runClock_->runStarted(now);
        korval_page_audio_run(1);
    }
    if (!runClock_->anchored()) {
        runClock_->hold(now, hz);
        return;
    }
    synth_->setTone(std::max(runClock_->sampleAt(now), synth_->position()), hz);
}

void WebBackend::silence() {
    tone(0);
}

const float* WebBackend::renderAudio(int count, int ahead) {
    if (!synth_ || count <= 0) return nullptr;
    if (audioRunning_ && !runClock_->anchored()) {
        for (const AudioRunClock::ToneChange& change :
             runClock_->anchor(nowMicros(), synth_->position(), std::max(ahead, 0)))
            synth_->setTone(change.at, change.hz);
    }
    samples_.resize(static_cast<std::size_t>(count));
    floats_.resize(static_cast<std::size_t>(count));
    synth_->render(samples_.data(), samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) floats_[i] = samples_[i] / 32768.0f;
    if (audioRunning_ && runClock_->anchored() && synth_->quiet()) {
        audioRunning_ = false;
        korval_page_audio_run(0);
    }
    return floats_.data();
}

// The page's audio callback calls in here between the game's waits: count samples, the game's
// now going ahead samples past the first of them.
extern "C" EMSCRIPTEN_KEEPALIVE const float* korval_render_audio(int count, int ahead) {
    return live != nullptr ? live->renderAudio(count, ahead) : nullptr;
}

// A tap on the page's picture, at game coordinates: the keys the game has declared for that
// point (Enter where it declared none), at most `capacity` codes into `out`; returns how many.
// The page hands them on as typed keys.
extern "C" EMSCRIPTEN_KEEPALIVE int korval_keys_for_tap(int x, int y, uint8_t* out, int capacity) {
    if (out == nullptr) return 0;
    return CopyCodes(KeysForPointAt(x, y), out, capacity);
}

// The sharp copy at width x height device pixels, drawn where the picture changed since the last
// call (all of it with whole set, or at a new size): the address of the copy's pixels (rgba, row
// after row), the count of rectangles drawn, then x, y, width, height of each; or null when
// nothing was drawn.
extern "C" EMSCRIPTEN_KEEPALIVE const int32_t* korval_sharp_draw(int width, int height, int whole) {
    // Never freed, as the copy: the page calls here after the game has ended, when the runtime's
    // exit has run the destructors of function statics.
    static auto* drawn = new std::vector<int32_t>;
    FittedCopy& sharp = SharpCopy();
    const PixelRect box = sharp.draw(width, height, whole != 0);
    if (box.width <= 0 || box.height <= 0) return nullptr;
    drawn->assign({static_cast<int32_t>(reinterpret_cast<uintptr_t>(sharp.pixels())),
                   static_cast<int32_t>(sharp.drawn().size())});
    for (const PixelRect& part : sharp.drawn())
        drawn->insert(drawn->end(), {part.x, part.y, part.width, part.height});
    return drawn->data();
}

// A picture of width x height game pixels for the sharp copy, for the page's tests: where to write
// its colour indices, then korval_sharp_changed for each part written.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* korval_sharp_source(int width, int height) {
    return SharpCopy().source(width, height);
}

extern "C" EMSCRIPTEN_KEEPALIVE void korval_sharp_changed(int x, int y, int width, int height) {
    SharpCopy().changed({x, y, width, height});
}

// Where the page has korval_keys_for_tap write: a buffer of the game's own, so the page needs
// no allocator. Null when it asks for more than the buffer holds.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* korval_tap_buffer(int capacity) {
    static uint8_t buffer[TapBufferBytes];
    return capacity >= 0 && capacity <= TapBufferBytes ? buffer : nullptr;
}

// ---- What the game shows, and its keys that act (platform/wait_screen.h) ----

void WebBackend::screenDeclared(const ScreenFacts& facts) {
    korval_page_screen(static_cast<int>(facts.screen), facts.value, facts.won, facts.lost);
}

// What a key press (its codes, as a device types them) means where the game waits: at most
// `capacity` codes into `out`, which may be where the press lies; none when it does nothing there.
extern "C" EMSCRIPTEN_KEEPALIVE int korval_keys_for_press(const uint8_t* press, int count,
                                                          uint8_t* out, int capacity) {
    if (press == nullptr || out == nullptr || count < 0) return 0;
    return CopyCodes(KeysForPress(std::vector<uint8_t>(press, press + count)), out, capacity);
}
