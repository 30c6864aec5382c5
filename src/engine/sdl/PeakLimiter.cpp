#include "engine/sdl/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

PeakLimiter::PeakLimiter(int channels, float ceiling, int lookAhead, int release)
    : channels_(std::max(1, channels)),
      ceiling_(ceiling),
      lookAhead_(std::max(1, lookAhead)),
      releaseStep_(1.0 / std::max(1, release)),
      delayed_(static_cast<size_t>(lookAhead_ * channels_), 0.0f),
      need_(static_cast<size_t>(lookAhead_ + 1), 1.0f),
      eased_(static_cast<size_t>(lookAhead_ + 1), 1.0),
      easedSum_(lookAhead_ + 1) {}

void PeakLimiter::Process(float* samples, size_t frames) {
    const size_t span = need_.size();  // lookAhead + 1
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * channels_;
        float peak = 0;
        for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c]));
        const size_t slot = windowAt_;
        windowAt_ = (windowAt_ + 1) % span;
        need_[slot] = peak > ceiling_ ? ceiling_ / peak : 1.0f;

        // Held: the least gain any frame of the window (this one and the
        // lookAhead before it) needs, let back up towards 1 at the release
        // rate but never above that least.
        float least = 1;
        for (float n : need_) least = std::min(least, n);
        released_ = std::min<double>(least, released_ + (1 - released_) * releaseStep_);
        // Eased: the mean of the last lookAhead + 1 held gains. The frame going
        // out now arrived lookAhead frames ago, so it lies in the window of
        // every one of them: each is at most what it needs, and so is their mean.
        easedSum_ += released_ - eased_[slot];
        eased_[slot] = released_;
        const double gain = std::min(1.0, easedSum_ / static_cast<double>(span));

        float* waiting = &delayed_[delayAt_ * channels_];
        delayAt_ = (delayAt_ + 1) % static_cast<size_t>(lookAhead_);
        for (int c = 0; c < channels_; ++c) {
            const float out = static_cast<float>(waiting[c] * gain);
            waiting[c] = frame[c];
            // The mean holds exactly only in exact arithmetic: a hair over is cut.
            frame[c] = std::clamp(out, -ceiling_, ceiling_);
        }
    }
}

}  // namespace engine::sdl
