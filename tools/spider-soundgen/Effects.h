#pragma once
// The game's sound effects, each made from nothing but the synthesis kit.
// The names are the clip names the game plays them by.
#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

struct Effect {
    std::string name;
    Signal signal;  // finished: ready to be stored
};

// Every effect, in a fixed order: the card-deal variants, the flip, the click,
// the hint chime and the win fanfare.
std::vector<Effect> MakeEffects();

}  // namespace soundgen
