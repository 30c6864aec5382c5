#pragma once
// Figures of a finished clip, printed by the generator so the sounds can be
// judged without ears: levels, length, and where the energy lies in the spectrum.
#include <cstdint>
#include <vector>

namespace soundgen {

struct Figures {
    double seconds = 0;     // length of the clip
    double audible = 0;     // up to the last sample within 40 dB of the peak
    double peakDb = -200;   // dB below full scale
    double rmsDb = -200;    // over the audible part
    double mean = 0;        // offset, as a fraction of full scale
    double centroidHz = 0;  // power-weighted mean frequency
    double flatness = 0;    // spectral flatness from 50 Hz to 16 kHz: near 0 tonal, towards 1 noise
    double lowShare = 0;    // share of the power below 300 Hz (the thump of a card)
    double highShare = 0;   // share of the power above 8 kHz (where a sound turns harsh)
    double attack = 0;      // seconds from the start to the peak
    double decay = 0;       // seconds from the peak until the level stays 40 dB under it
    int clipped = 0;        // samples at full scale
};

Figures Measure(const std::vector<int16_t>& pcm, int sampleRate);

}  // namespace soundgen
