/*
 * Turns a clip of 16-bit samples into figures on its level, timing and spectrum. Measure first
 * finds the peak, because the audible length, the decay and the RMS level are all defined relative
 * to it. It then copies the clip into a zero-padded buffer, transforms it in place with Fft, and
 * sums the power of the bins to get the centroid, the shares and the flatness.
 */
#include "Analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace soundgen {

namespace {
// In-place radix-2 transform; the size is a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Reorders the input by reversed index bits, which lets the passes below work in place. For n
    // = 8, index 1 (001) trades with 4 (100) and 3 (011) with 6 (110); i < j makes each pair swap
    // only once.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins neighbouring transforms of half the length, doubling until one spans the array.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * 3.14159265358979323846 / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1, 0);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Silence gets a floor of -200 instead of minus infinity; 0.5 gives about -6.
double Db(double x) { return x > 0 ? 20 * std::log10(x) : -200; }
}  // namespace

Figures Measure(const std::vector<int16_t>& pcm, int sampleRate) {
    Figures f;
    if (pcm.empty()) return f;
    const size_t n = pcm.size();
    f.seconds = static_cast<double>(n) / sampleRate;

    double peak = 0, sum = 0;
    size_t peakAt = 0;
    for (size_t i = 0; i < n; ++i) {
        const double v = std::fabs(pcm[i] / 32768.0);
        // Strictly greater, so the first of several equal peaks sets the attack time.
        if (v > peak) {
            peak = v;
            peakAt = i;
        }
        sum += pcm[i] / 32768.0;
        f.clipped += pcm[i] == 32767 || pcm[i] == -32768;
    }
    f.attack = static_cast<double>(peakAt) / sampleRate;
    f.peakDb = Db(peak);
    f.mean = sum / static_cast<double>(n);

    size_t last = 0;
    // A hundredth of the peak is 40 dB below it. In a silent clip every sample passes, so its
    // whole length counts as audible.
    for (size_t i = 0; i < n; ++i)
        if (std::fabs(pcm[i] / 32768.0) >= peak * 0.01) last = i;
    f.audible = static_cast<double>(last + 1) / sampleRate;
    f.decay = static_cast<double>(last - std::min(last, peakAt)) / sampleRate;
    double energy = 0;
    for (size_t i = 0; i <= last; ++i) energy += (pcm[i] / 32768.0) * (pcm[i] / 32768.0);
    f.rmsDb = Db(std::sqrt(energy / static_cast<double>(last + 1)));

    // One transform over the whole clip (it starts and ends at zero, so no window is needed).
    size_t size = 1;
    while (size < n) size <<= 1;
    std::vector<std::complex<double>> spectrum(size);
    for (size_t i = 0; i < n; ++i) spectrum[i] = pcm[i] / 32768.0;
    Fft(spectrum);
    const double binHz = static_cast<double>(sampleRate) / static_cast<double>(size);
    double weighted = 0, total = 0, low = 0, high = 0, logSum = 0, linSum = 0, maxPower = 0;
    // Bin 0 is the constant offset, and the bins above the middle mirror those below, so both are
    // left out.
    for (size_t k = 1; k < size / 2; ++k) maxPower = std::max(maxPower, std::norm(spectrum[k]));
    size_t bands = 0;
    for (size_t k = 1; k < size / 2; ++k) {
        const double power = std::norm(spectrum[k]), hz = static_cast<double>(k) * binHz;
        weighted += power * hz;
        total += power;
        if (hz < 300) low += power;
        if (hz > 8000) high += power;
        if (hz >= 50 && hz <= 16000) {
            const double p = power + maxPower * 1e-12;  // a floor, so a silent bin does not sink the mean
            logSum += std::log(p);
            linSum += p;
            ++bands;
        }
    }
    f.centroidHz = total > 0 ? weighted / total : 0;
    f.lowShare = total > 0 ? low / total : 0;
    f.highShare = total > 0 ? high / total : 0;
    // Geometric mean over arithmetic mean: equal powers give 1, a few dominant bins pull it
    // towards 0.
    f.flatness = bands && linSum > 0 ? std::exp(logSum / bands) / (linSum / bands) : 0;
    return f;
}

}  // namespace soundgen
