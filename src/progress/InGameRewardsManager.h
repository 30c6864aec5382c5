#pragma once
// Experience and coins per game, tuned by the remote configuration, and the
// rewards' own experience and coins (stored enciphered under "_RewardsExp" and
// "_RewardsCoins2"), whose experience gives the level that unlocks gallery
// content. A won game's experience goes to the player (GiveExperience(rule)).
#include <string>

#include "core/GameComponent.h"
#include "engine/Event.h"

namespace core {
class ErrorReporter;
}

namespace Spider {

class InGameRewardsManager : public core::GameComponent {
public:
    // The amounts in force until the configuration service answers in a run.
    int coinsPerGame = 10;        // any other code
    int coinsPerGame0 = 10;       // code "00"
    int coinsPerGame1 = 30;       // code "01"
    int coinsPerGame2 = 50;       // code "02"
    int _coinsAdventureEnd = 0;   // code "end"
    int experiencePerGame = 100;  // any other rule code
    int experiencePerGame0 = 100;
    int experiencePerGame1 = 115;
    int experiencePerGame2 = 120;

    engine::Event<> updateCoinsEvent;  // raised by GiveCoins(rule)
    std::string keyText;               // the cipher key text (build settings)

    InGameRewardsManager();

    // Links the game manager, loads Experience and Coins, and listens to the
    // remote configuration's LoadEvent.
    virtual void Initialize();

    int Experience() const { return experience_; }
    void SetExperience(int experience);
    int Coins() const { return coins_; }
    void SetCoins(int coins);

    // The player's XP += the experience of the rule (a won game).
    virtual void GiveExperience(const std::string& rule);
    int GetExperienceByRule(const std::string& rule) const;
    // The decimal text of GetExperienceByRule(rule), or of experiencePerGame.
    std::string GetExperiencePerGame(const std::string& rule) const;
    std::string GetExperiencePerGame() const;
    // The experience the last won game of this run gave the player (0 before any).
    int LastExperienceGiven() const { return lastExperienceGiven_; }

    // Experience / 1000: the level the gallery compares with each item's.
    int GetPlayerLevel() const;

    void GiveExperience();
    void GiveCoins();
    // Coins += GetCoinsByRule(rule), stored; raises updateCoinsEvent; answers the amount.
    int GiveCoins(const std::string& rule);
    int GetCoinsByRule(const std::string& rule) const;

    // Takes the amounts of the remote configuration (listener of LoadEvent).
    void OnRemoteConfigApply();

private:
    core::ErrorReporter* Reporter() const;
    int experience_ = 0;
    int coins_ = 0;
    int lastExperienceGiven_ = 0;
    engine::Event<>* remoteEvent_ = nullptr;
    engine::Event<>::Handle remoteHandle_ = 0;
};

}  // namespace Spider
