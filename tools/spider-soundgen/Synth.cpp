/*
 * Builds sounds from noise, swept sines and decaying partials, and gives them a room and a final
 * level. The generators return a fresh Signal with its envelope applied, MixInto layers such
 * signals at sample offsets, and AddRoom and Finish change a signal in place. Finish belongs last,
 * since anything mixed in afterwards would undo its faded ends and its peak level. Filters and
 * noise carry state from sample to sample, so their results depend on the order of calls.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// ---------------------------------------------------------------- noise

float Noise::Next() {
    // splitmix64: fast, well mixed, and the same on every platform.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits give 0 to 16777215; dividing by 8388608 and subtracting 1 maps them to -1 up
    // to just under 1. A float holds 24 bits exactly, so nothing rounds up to 1.
    return static_cast<float>(static_cast<double>(z >> 40) / 8388608.0 - 1.0);
}

// ---------------------------------------------------------------- filters

namespace {
struct Angle {
    double cosw, alpha;
};
Angle At(double hz, double q) {
    // Keeps the frequency under half the sample rate, where the sine and with it alpha would fall
    // to zero. q must not be zero.
    hz = std::clamp(hz, 10.0, 0.49 * kSampleRate);
    const double w0 = 2 * kPi * hz / kSampleRate;
    return {std::cos(w0), std::sin(w0) / (2 * q)};
}
}  // namespace

// Divides a0 out once so Process need not. The running state z1_ and z2_ is left alone, which
// allows new coefficients in the middle of a signal.
void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

Biquad Biquad::LowPass(double hz, double q) {
    const Angle a = At(hz, q);
    Biquad f;
    // At 0 Hz the b terms add up to 2 - 2cosw, and so do the a terms, so low frequencies pass at
    // gain 1.
    f.Set((1 - a.cosw) / 2, 1 - a.cosw, (1 - a.cosw) / 2, 1 + a.alpha, -2 * a.cosw, 1 - a.alpha);
    return f;
}

Biquad Biquad::HighPass(double hz, double q) {
    const Angle a = At(hz, q);
    Biquad f;
    // The b terms add up to zero, so a constant offset is blocked entirely.
    f.Set((1 + a.cosw) / 2, -(1 + a.cosw), (1 + a.cosw) / 2, 1 + a.alpha, -2 * a.cosw, 1 - a.alpha);
    return f;
}

Biquad Biquad::BandPass(double hz, double q) {
    Biquad f;
    f.SetBandPass(hz, q);
    return f;
}

// Can be called between samples to sweep the band, because the filter's memory is kept. The gain
// at the centre frequency is 1.
void Biquad::SetBandPass(double hz, double q) {
    const Angle a = At(hz, q);
    Set(a.alpha, 0, -a.alpha, 1 + a.alpha, -2 * a.cosw, 1 - a.alpha);
}

Biquad Biquad::Peak(double hz, double q, double gainDb) {
    const Angle a = At(hz, q);
    // Divided by 40, not 20, because g acts in both numerator and denominator and the gain at the
    // centre is g squared: 6 dB gives g of about 1.41 and a gain of about 2.
    const double g = std::pow(10.0, gainDb / 40.0);
    Biquad f;
    f.Set(1 + a.alpha * g, -2 * a.cosw, 1 - a.alpha * g, 1 + a.alpha / g, -2 * a.cosw, 1 - a.alpha / g);
    return f;
}

float Biquad::Process(float x) {
    const double y = b0_ * x + z1_;
    // Needs the z2_ of the previous sample, so it must be updated before the next line overwrites
    // z2_.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
}

void Biquad::Run(Signal& s) {
    for (float& x : s) x = Process(x);
}

// ---------------------------------------------------------------- building blocks

void MixInto(Signal& into, const Signal& source, size_t at, double gain) {
    // Grows the target with silence when the source reaches past its end, and never shortens it.
    // With an offset above zero the two must be different signals, or the resize would also move
    // the end of the loop below.
    if (into.size() < at + source.size()) into.resize(at + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i) into[at + i] += static_cast<float>(source[i] * gain);
}

namespace {
// Rises from 0 to 1 over `attack` seconds along a quarter sine squared, which
// starts with zero slope: no step, so no click.
double Rise(double t, double attack) {
    // Also covers an attack of zero, which would otherwise divide by zero.
    if (attack <= 0 || t >= attack) return 1.0;
    const double s = std::sin(0.5 * kPi * t / attack);
    return s * s;
}
}  // namespace

Signal NoiseBurst(uint64_t seed, double seconds, double attack, double decay, double highPassHz,
                  double peakHz, double peakDb, double lowPassHz) {
    Noise noise(seed);
    Signal s(Samples(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Both branches equal 1 at the end of the attack, so the envelope has no step there.
        const double env = t < attack ? Rise(t, attack) : std::exp(-(t - attack) / decay);
        s[i] = static_cast<float>(noise.Next() * env);
    }
    Biquad::HighPass(highPassHz, 0.707).Run(s);
    if (peakDb != 0) Biquad::Peak(peakHz, 1.2, peakDb).Run(s);
    Biquad::LowPass(lowPassHz, 0.707).Run(s);
    return s;
}

Signal Thump(double seconds, double startHz, double endHz, double glide, double attack, double decay) {
    Signal s(Samples(seconds));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double hz = endHz + (startHz - endHz) * std::exp(-t / glide);
        s[i] = static_cast<float>(std::sin(phase) * Rise(t, attack) * std::exp(-t / decay));
        // The phase is summed step by step because the pitch moves; computing it from the current
        // hz times t would bend the glide. With 255 Hz falling to 150 and a glide of 0.012, the
        // pitch after 12 ms is about 189 Hz.
        phase += 2 * kPi * hz / kSampleRate;
    }
    return s;
}

Signal StruckTone(double hz, double seconds, double attack, const std::vector<Partial>& partials,
                  double detuneCents) {
    Signal s(Samples(seconds));
    // Two extra copies, slightly sharp and flat, beat against the one in tune. The level is
    // divided by the number of copies, so detuning does not raise the sum of the levels.
    const double cents[3] = {0, detuneCents, -detuneCents};
    const int copies = detuneCents > 0 ? 3 : 1;
    for (const Partial& p : partials) {
        for (int c = 0; c < copies; ++c) {
            const double f = hz * p.ratio * std::pow(2.0, cents[c] / 1200.0);
            if (f > 0.45 * kSampleRate) continue;  // above what the file can hold
            // The sine and the decay by recurrence: a rotation and a product per sample,
            // exact enough over a few seconds and far cheaper than sin and exp.
            const double step = 2 * kPi * f / kSampleRate;
            const double cosStep = std::cos(step), sinStep = std::sin(step);
            const double fall = std::exp(-1.0 / (p.decay * kSampleRate));
            double re = 1, im = 0, env = p.level / copies;
            for (size_t i = 0; i < s.size(); ++i) {
                const double t = static_cast<double>(i) / kSampleRate;
                s[i] += static_cast<float>(im * env * Rise(t, attack));
                // Held in a temporary because the next line still needs the old re.
                const double nextRe = re * cosStep - im * sinStep;
                im = re * sinStep + im * cosStep;
                re = nextRe;
                env *= fall;
            }
        }
    }
    return s;
}

// ---------------------------------------------------------------- room

namespace {
double Rms(const Signal& s) {
    double sum = 0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}
}  // namespace

void AddRoom(Signal& s, double wet, double tail, double roomSize, double damping) {
    const size_t n = s.size() + Samples(tail);
    // The input is copied and padded first, so the combs keep sounding through the tail after the
    // sound has ended.
    Signal dry = s;
    dry.resize(n, 0.0f);
    Signal room(n, 0.0f);

    // Comb lengths with no common factor, so their echoes never line up into a buzz.
    static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491};
    for (int length : kCombs) {
        std::vector<double> buf(static_cast<size_t>(length), 0.0);
        size_t at = 0;
        double store = 0;
        for (size_t i = 0; i < n; ++i) {
            // Read before it is overwritten, so each value returns exactly one buffer length
            // later. The combs all read the dry sound and add up in room; the all-pass stages
            // below run one after another on that sum.
            const double out = buf[at];
            store = out * (1 - damping) + store * damping;  // the walls soak up the highs
            buf[at] = dry[i] + store * roomSize;
            room[i] += static_cast<float>(out);
            at = (at + 1) % buf.size();
        }
    }
    static const int kAllPasses[] = {556, 441, 341};
    for (int length : kAllPasses) {
        std::vector<double> buf(static_cast<size_t>(length), 0.0);
        size_t at = 0;
        for (size_t i = 0; i < n; ++i) {
            const double held = buf[at];
            const double in = room[i];
            room[i] = static_cast<float>(held - in);
            buf[at] = in + held * 0.5;
            at = (at + 1) % buf.size();
        }
    }
    // `wet` is the room's loudness against the dry sound, whatever the comb gains add up to.
    const double roomRms = Rms(room);
    // With wet at 0.25 the room's RMS is a quarter of the original's. s must still hold the
    // unpadded input here, so it is replaced only at the end. A silent room gives gain 0 instead
    // of a division by zero.
    const double gain = roomRms > 0 ? wet * Rms(s) / roomRms : 0;
    for (size_t i = 0; i < n; ++i) dry[i] += static_cast<float>(room[i] * gain);
    s = std::move(dry);
}

// ---------------------------------------------------------------- finishing

void Finish(Signal& s, double fadeIn, double fadeOut, double peakDb) {
    const size_t n = s.size();
    if (n < 2) return;
    // Each fade is held to half the clip so the two do not cross, and to at least one sample so
    // the first and last weights are zero.
    const size_t in = std::max<size_t>(1, std::min(Samples(fadeIn), n / 2));
    const size_t out = std::max<size_t>(1, std::min(Samples(fadeOut), n / 2));
    std::vector<double> w(n, 1.0);
    for (size_t i = 0; i < in; ++i) w[i] = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / in);
    for (size_t i = 0; i < out; ++i)
        w[n - 1 - i] = std::min(w[n - 1 - i], 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / out));

    // The offset c with sum(w * (x - c)) = 0 leaves the faded clip with no mean at all.
    double sumWX = 0, sumW = 0;
    for (size_t i = 0; i < n; ++i) {
        sumWX += w[i] * s[i];
        sumW += w[i];
    }
    const double offset = sumWX / sumW;
    double peak = 0;
    for (size_t i = 0; i < n; ++i) {
        // The offset comes off before the weighting, so the ends stay at zero; taking it off
        // afterwards would lift them.
        s[i] = static_cast<float>(w[i] * (s[i] - offset));
        peak = std::max(peak, std::fabs(static_cast<double>(s[i])));
    }
    if (peak <= 0) return;
    // The peak was measured after the fade and offset, so the result lands on the level asked for:
    // -3 dB puts the largest sample near 0.708.
    const double gain = DbToGain(peakDb) / peak;
    for (float& x : s) x = static_cast<float>(x * gain);
}

}  // namespace soundgen
