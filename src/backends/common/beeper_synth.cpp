#include "backends/common/beeper_synth.h"

#include <algorithm>
#include <cmath>

namespace {

// Half of full scale is the ceiling; the wave itself stays a little below it, since the
// high-pass lets a low tone overshoot its level at each edge.
constexpr double Level = 0.35 * 32767.0;
constexpr double Ceiling = 16383.0;
constexpr double RampSeconds = 0.001;
constexpr double DcBlockHz = 5.0;
constexpr double Pi = 3.14159265358979323846;

// Polynomial correction of a unit step at phase 0, spread over one sample either side, so the
// square's edges do not alias.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

BeeperSynth::BeeperSynth(int sampleRate)
    : sampleRate_(sampleRate), gainStep_(1.0 / (RampSeconds * sampleRate)),
      dcBlockPole_(std::exp(-2.0 * Pi * DcBlockHz / sampleRate)) {}

void BeeperSynth::setTone(int64_t atSample, int hz) {
    // Keep the changes sorted by time, later calls after earlier ones at the same sample.
    auto later = std::upper_bound(changes_.begin(), changes_.end(), atSample,
                                  [](int64_t at, const Change& c) { return at < c.atSample; });
    changes_.insert(later, Change{atSample, std::max(hz, 0)});
}

bool BeeperSynth::quiet() const {
    return changes_.empty() && hz_ == 0 && gain_ == 0.0 && std::fabs(lastOutput_) < 0.5;
}

void BeeperSynth::applyDueChanges() {
    while (!changes_.empty() && changes_.front().atSample <= position_) {
        hz_ = changes_.front().hz;
        changes_.pop_front();
        // The phase runs on across changes, so a sweep of short tones has no seams; a stopped
        // tone keeps its frequency while it fades out.
        if (hz_ > 0) step_ = static_cast<double>(hz_) / sampleRate_;
    }
}

double BeeperSynth::nextSample() {
    applyDueChanges();
    double target = hz_ > 0 ? 1.0 : 0.0;
    if (gain_ < target) gain_ = std::min(target, gain_ + gainStep_);
    if (gain_ > target) gain_ = std::max(target, gain_ - gainStep_);

    double wave = 0.0;
    if (gain_ > 0.0 && step_ > 0.0 && step_ < 0.5) {
        wave = phase_ < 0.5 ? 1.0 : -1.0;
        wave += PolyBlep(phase_, step_);
        double half = phase_ + 0.5;
        if (half >= 1.0) half -= 1.0;
        wave -= PolyBlep(half, step_);
    }
    if (gain_ > 0.0) {
        phase_ += step_;
        if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    } else {
        phase_ = 0.0; // the next tone starts on a rising edge, like the speaker
    }

    double input = wave * gain_ * Level;
    double output = input - lastInput_ + dcBlockPole_ * lastOutput_;
    if (std::fabs(output) < 1e-6) output = 0.0; // no denormals in the fading tail
    lastInput_ = input;
    lastOutput_ = output;
    ++position_;
    return std::clamp(output, -Ceiling, Ceiling);
}

void BeeperSynth::render(int16_t* out, std::size_t count) {
    if (quiet()) {
        std::fill(out, out + count, int16_t{0});
        position_ += static_cast<int64_t>(count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<int16_t>(std::lround(nextSample()));
    }
}
