#include "Effects.h"

#include <cmath>

namespace soundgen {

namespace {

// ---------------------------------------------------------------- cards

// One way a card can land. The variants differ a little in pitch, length and
// weight, so a row dealt card by card sounds like cards, not like a loop.
struct Landing {
    uint64_t seed;
    double slide;       // seconds of the card sliding before it strikes
    double slideHz;     // colour of the slide's hiss
    double crackHz;     // where the strike is brightest
    double decay;       // how fast the strike dies away
    double thumpHz;     // the table under the card
    double thumpLevel;  // ...and how much of it is heard
    double settle;      // seconds until the card settles flat
};

Signal CardLanding(const Landing& p) {
    Signal s;
    const size_t hit = Samples(p.slide);

    // The card slides over the others: soft hiss growing towards the strike, which
    // cuts it off.
    Noise noise(p.seed ^ 0x5A5A5A5Aull);
    Signal slide(hit + Samples(0.003));
    for (size_t i = 0; i < slide.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = t < p.slide ? (t / p.slide) * (t / p.slide) : std::exp(-(t - p.slide) / 0.001);
        slide[i] = static_cast<float>(noise.Next() * env);
    }
    Biquad::BandPass(p.slideHz, 0.8).Run(slide);
    MixInto(s, slide, 0, 0.5);

    // The edge strikes: a broadband crack with a quick decay...
    MixInto(s, NoiseBurst(p.seed, 0.09, 0.0004, p.decay, 700, p.crackHz, 5, 8500), hit);
    // ...a softer second touch as the card settles flat...
    MixInto(s, NoiseBurst(p.seed + 7, 0.05, 0.0006, p.decay * 0.6, 1200, p.crackHz * 1.2, 3, 8000),
            hit + Samples(p.settle), 0.3);
    // ...and the low thump of the table taking it.
    MixInto(s, Thump(0.08, p.thumpHz * 1.7, p.thumpHz, 0.012, 0.0008, 0.016), hit, p.thumpLevel);

    Finish(s, 0.001, 0.006, -3.0);
    return s;
}

const Landing kLandings[] = {
    {11, 0.018, 5200, 3200, 0.010, 150, 0.40, 0.014},
    {23, 0.024, 4600, 2700, 0.012, 130, 0.45, 0.017},
    {37, 0.014, 6000, 3800, 0.009, 170, 0.35, 0.012},
};

// A card turned face up: the air it swings through rises in pitch as it turns,
// then it lands lightly.
Signal FlipCard() {
    const double swing = 0.055;
    Noise noise(101);
    Signal s(Samples(swing));
    Biquad band;
    for (size_t i = 0; i < s.size(); ++i) {
        const double frac = static_cast<double>(i) / static_cast<double>(s.size());
        if (i % 16 == 0) band.SetBandPass(900 * std::pow(5.0, frac), 1.4);  // 900 Hz up to 4.5 kHz
        const double env = std::sin(kPi * frac) * std::sin(kPi * frac) * (0.6 + 0.4 * frac);
        s[i] = band.Process(static_cast<float>(noise.Next() * env));
    }
    const size_t land = Samples(swing * 0.85);
    MixInto(s, NoiseBurst(103, 0.06, 0.0004, 0.007, 900, 3000, 4, 11000), land, 0.45);
    MixInto(s, Thump(0.06, 330, 190, 0.01, 0.0008, 0.012), land, 0.15);
    Finish(s, 0.001, 0.006, -4.0);
    return s;
}

// ---------------------------------------------------------------- interface

// A button press: a short bright tick with a little body, well below the cards.
Signal Click() {
    Signal s = StruckTone(2300, 0.035, 0.0003, {{1, 1.0, 0.004}, {1.68, 0.45, 0.0025}, {0.32, 0.35, 0.007}});
    MixInto(s, NoiseBurst(201, 0.01, 0.0002, 0.0012, 2500, 5000, 0, 14000), 0, 0.5);
    Finish(s, 0.0004, 0.004, -12.0);
    return s;
}

// Soft bell partials: the octave and twelfth fade first, a slightly stretched
// fourth partial adds a glassy shimmer.
const std::vector<Partial> kBell = {{1, 1.0, 0.28}, {2.0, 0.28, 0.14}, {3.0, 0.10, 0.08}, {4.07, 0.05, 0.05}};

// A hint: two bell notes rising a fifth, C6 then G6.
Signal HintChime() {
    Signal s;
    MixInto(s, StruckTone(1046.50, 0.6, 0.003, kBell, 2), 0, 0.85);
    MixInto(s, StruckTone(1567.98, 0.6, 0.003, kBell, 2), Samples(0.10), 1.0);
    AddRoom(s, 0.25, 0.2);
    Finish(s, 0.001, 0.12, -7.0);
    return s;
}

// ---------------------------------------------------------------- victory

// A warm mallet tone: harmonics falling off quickly, the higher ones dying first.
const std::vector<Partial> kMallet = {{1, 1.0, 0.9},  {2, 0.45, 0.45}, {3, 0.2, 0.25},
                                      {4, 0.1, 0.15}, {5, 0.05, 0.1},  {6, 0.025, 0.07}};

std::vector<Partial> Held(std::vector<Partial> partials, double factor) {
    for (Partial& p : partials) p.decay *= factor;
    return partials;
}

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A won game: a rising C major arpeggio that opens into a held chord.
Signal WinFanfare() {
    Signal s;
    const int arpeggio[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    for (int i = 0; i < 5; ++i)
        MixInto(s, StruckTone(NoteHz(arpeggio[i]), 1.4, 0.006, kMallet, 4), Samples(0.11 * i), 0.6);
    const size_t chordAt = Samples(0.62);
    const int chord[] = {72, 79, 84, 88};  // C5 G5 C6 E6
    for (int note : chord)
        MixInto(s, StruckTone(NoteHz(note), 1.5, 0.008, Held(kMallet, 1.6), 4), chordAt, 0.45);
    MixInto(s, StruckTone(NoteHz(60), 1.5, 0.01, Held(kMallet, 1.6), 3), chordAt, 0.5);  // C4 beneath
    AddRoom(s, 0.3, 0.4);
    Finish(s, 0.002, 0.35, -3.0);
    return s;
}

}  // namespace

std::vector<Effect> MakeEffects() {
    std::vector<Effect> effects;
    for (int i = 0; i < 3; ++i) effects.push_back({"deal" + std::to_string(i), CardLanding(kLandings[i])});
    effects.push_back({"flipCard", FlipCard()});
    effects.push_back({"click", Click()});
    effects.push_back({"clickHelp", HintChime()});
    effects.push_back({"win", WinFanfare()});
    return effects;
}

}  // namespace soundgen
