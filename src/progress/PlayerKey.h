#pragma once
// Keys of the player's stored progress and the profile window's label texts.
#include "settings/KeySPDR.h"

namespace Spider {

struct PlayerKey {
    static constexpr const char* _RewardsCoins = "_RewardsCoins";
    static constexpr const char* _Level = "_Level";
    static constexpr const char* _XP = "_XP";
    static constexpr const char* _RewardsStars = "_RewardsStars";
    static constexpr const char* _RewardsSnows = "_RewardsSnows";
    // Plain integers, not enciphered.
    static constexpr const char* LeaderBoardRank = "LeaderBoardRank";
    static constexpr const char* LeaderBoardScore = "LeaderBoardScore";
};

// Localization keys of the profile window's labels.
struct ProfileKeys : KeySPDR {
    static constexpr const char* _Level = "_Level";
    static constexpr const char* _Exp = "_Exp";
    static constexpr const char* _LeaderBoard = "_LeaderBoard";
};

}  // namespace Spider
