#pragma once
// The small kit the game's sound effects are made with: noise, filters,
// oscillators, envelopes, a room, and the last pass that makes a clip ready to
// ship (no offset, no click at either end, a set peak level).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<float>;

inline size_t Samples(double seconds) { return static_cast<size_t>(seconds * kSampleRate + 0.5); }
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// White noise in [-1, 1) from a fixed seed, so every build makes the same files.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    float Next();

private:
    uint64_t state_;
};

// A second-order filter (the usual audio cookbook shapes), transposed direct form II.
class Biquad {
public:
    static Biquad LowPass(double hz, double q);
    static Biquad HighPass(double hz, double q);
    static Biquad BandPass(double hz, double q);  // 0 dB at the centre
    static Biquad Peak(double hz, double q, double gainDb);
    // Sets the band-pass shape again without clearing the filter's memory (for sweeps).
    void SetBandPass(double hz, double q);
    float Process(float x);
    void Run(Signal& s);

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// Adds `source` into `into` from sample `at` on, scaled by gain, growing `into` as needed.
void MixInto(Signal& into, const Signal& source, size_t at, double gain = 1.0);

// An exponentially decaying burst of band-limited noise: a short attack, then
// e^(-t/decay). The shape of a card striking the table.
Signal NoiseBurst(uint64_t seed, double seconds, double attack, double decay, double highPassHz,
                  double peakHz, double peakDb, double lowPassHz);

// A sine whose pitch falls from startHz to endHz (exponentially, over glide seconds)
// under an attack and an exponential decay: the low thump of a card on the felt.
Signal Thump(double seconds, double startHz, double endHz, double glide, double attack, double decay);

// One partial of a tone: a frequency ratio to the fundamental, its level and how
// fast it dies away.
struct Partial {
    double ratio;
    double level;
    double decay;  // seconds to fall by e
};

// A struck tone made of partials, each with its own decay, behind a short soft attack.
// detuneCents > 0 doubles every partial with a copy a little sharp and one a
// little flat, which warms the sound.
Signal StruckTone(double hz, double seconds, double attack, const std::vector<Partial>& partials,
                  double detuneCents = 0);

// A small room: parallel damped combs into two all-passes; `wet` of the room is
// mixed back in and the clip grows by `tail` seconds.
void AddRoom(Signal& s, double wet, double tail, double roomSize = 0.78, double damping = 0.3);

// Makes a clip ready to ship: takes out the mean under the fade window (so there is
// no offset), fades in and out with raised cosines (both end samples are zero), and
// scales the peak to peakDb below full scale.
void Finish(Signal& s, double fadeIn, double fadeOut, double peakDb);

}  // namespace soundgen
