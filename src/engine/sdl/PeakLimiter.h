#pragma once
// The last stage of the sound mix: however many effects sound at once, the
// sum never reaches full scale. Each frame's gain is the least its next few
// milliseconds need to stay under the ceiling, eased in over that look-ahead
// (so a loud moment is met by a smooth dip, not a step) and let back up
// slowly. A mix that stays under the ceiling passes through unchanged, only
// late by the look-ahead.
//
// Plain C++ with no SDL: the mixer's callback runs it on the audio thread.
#include <cstddef>
#include <vector>

namespace engine::sdl {

class PeakLimiter {
public:
    // ceiling: the highest level let through (full scale is 1); lookAhead
    // and release in frames.
    PeakLimiter(int channels, float ceiling, int lookAhead, int release);

    // Limits interleaved samples in place, `frames` frames of `channels` each.
    void Process(float* samples, size_t frames);

    float ceiling() const { return ceiling_; }
    int channels() const { return channels_; }
    int lookAhead() const { return lookAhead_; }

private:
    int channels_;
    float ceiling_;
    int lookAhead_;
    double releaseStep_;          // share of the way back to 1 the gain goes each frame
    std::vector<float> delayed_;  // the last lookAhead frames, waiting to go out
    // Rings over the last lookAhead + 1 frames.
    std::vector<float> need_;    // the gain each frame needs on its own
    std::vector<double> eased_;  // the held gain, averaged into the output
    size_t delayAt_ = 0, windowAt_ = 0;
    double released_ = 1;
    double easedSum_;
};

}  // namespace engine::sdl
