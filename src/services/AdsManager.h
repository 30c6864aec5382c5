#pragma once
// Interstitial advertisements between games, driven by the remote
// configuration. The game shows none of its own: this keeps the switch and the
// frequencies the configuration gives, for the promotional message check and
// whatever shows advertisements.
#include "core/GameComponent.h"
#include "engine/Event.h"

namespace Spider {

class AdsManager : public core::GameComponent {
public:
    bool isEnabled = false;
    int frequency = 5;         // games between two advertisements
    int manualFrequency = 50;  // advertisements asked for by the player
    int gracePeriodInDays = 2;

    // Takes the values and follows every change of the remote configuration.
    virtual void Initialize();
    // Listener of the remote configuration's LoadEvent.
    void ApplyRemoteConfig();

private:
    engine::Listening<> loadEvent_;
};

}  // namespace Spider
