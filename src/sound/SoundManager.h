#pragma once
// The game's short sound effects and the master volume. Sound is on or off as a
// whole through the setting "_Sound"; there is no music.
//
// The effects are WAV files that spider-soundgen synthesizes at build time, one per
// clip name below; the audio of the engine plays them by that name.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/GameComponent.h"
#include "engine/Random.h"
#include "engine/Routine.h"

namespace Spider {

// One effect: the clip the audio plays it by.
class SoundSource {
public:
    SoundSource() = default;
    explicit SoundSource(std::string clipName) : clip(std::move(clipName)) {}
    std::string clip;
    // Plays the clip through the runtime's audio. At master volume 0 nothing is
    // started at all: it would be silent, and it would still hold a mixer channel.
    void Play() const;
};

class SoundManager : public core::GameComponent {
public:
    // Points the audio at the game's sound files, so the device can load them
    // while start-up goes on.
    SoundManager();

    SoundSource click{"click"};          // every control with a ClickSound, and the volume slider
    SoundSource clickHelp{"clickHelp"};  // a hint being shown
    // A card dealt or put down; one is picked at random each time, so a row of them
    // sounds like cards, not like one sound repeated.
    std::vector<SoundSource> deals{SoundSource("deal0"), SoundSource("deal1"), SoundSource("deal2")};
    SoundSource flipCard{"flipCard"};  // a card turned face up
    SoundSource win{"win"};            // a won game; the victory dialog plays it directly

    // The pause between the cards of DealAllCards and DealFoundation, in seconds.
    static constexpr double kDealPause = 0.04;
    static constexpr int kDealAllCount = 5;
    static constexpr int kDealFoundationCount = 3;

    // Takes the game manager link and sets the master volume from "_Sound".
    virtual void Initialize();

    void Click() { click.Play(); }
    void ClickHelp() { clickHelp.Play(); }
    void FlipCard() { flipCard.Play(); }
    // Plays one of `deals`, chosen uniformly at random.
    void Deal();
    // Starts a routine that deals 5 sounds (DealAllCards) or 3 (DealFoundation),
    // kDealPause apart, the first at once.
    void DealAllCards();
    void DealFoundation();

    // Master volume 1 when "_Sound" is on, else 0 (which silences every sound, clicks included).
    void RefreshSettings();
    // Master volume = volume / 100, for the slider's 0 to 100 (kept within 0 to 1).
    void SetVolume(float volume);
    float GetCurrentVolume() const;

    // Plays the board's card sound of a code: 1 Deal(), 2 DealFoundation(),
    // 3 DealAllCards(), 4 FlipCard(); other codes play nothing.
    void CardSound(int code);

    // Every clip name the manager can play, for checks of the shipped files.
    std::vector<std::string> Clips() const;
    // The picks among `deals` come from a generator of their own, so sounds never
    // change the cards the shared generator deals. Tests may pin it.
    void SeedRandom(uint64_t seed) { random_.Seed(seed); }

    // Where the sound files are: the "sounds" folder of what the build synthesized.
    static std::string SoundDir();

private:
    engine::Routine DealRoutine(int count);
    engine::Random random_;
};

}  // namespace Spider
