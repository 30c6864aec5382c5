#pragma once
// The player profile: the sign-in identifier and name, the experience and the
// level it gives, coins, and the leaderboard rank and score.
//
// Level, experience and coins are stored enciphered (PlayerUtils) under
// "_Level", "_XP" and "_RewardsCoins"; a value absent or unreadable counts as
// 1 for the level and 0 otherwise. Rank and score are plain integers.
//
// Levels: with A the average experience of a game and K the games of the first
// level (remote configuration, 98 and 5 by default), level L is left for L + 1
// once XP / A reaches K * L * (L + 1) / 2, that is after K, 2K, 3K, ... games
// of average experience per level.
#include <cstdint>
#include <functional>
#include <string>

#include "core/GameComponent.h"
#include "engine/Event.h"

namespace core {
class ErrorReporter;
}

namespace Spider {

class Player : public core::GameComponent {
public:
    engine::Event<> OnXPUpdate;            // experience changed, the level did not
    engine::Event<> OnLevelUp;             // the level rose by one
    engine::Event<> NameLoadedFromServer;  // Name has arrived
    std::string ID;
    std::string Name;
    std::string keyText;  // the cipher key text (build settings)

    // How the sign-in service is asked for the player name: it is given the
    // function to call when the name arrives. Without one no name is asked.
    std::function<void(std::function<void(const std::string&)>)> nameRequest;

    Player();

    // Links the game manager and takes the signed-in player's identifier.
    void Initialize();
    // Asks for the player name without waiting for it.
    void GetPlayerName();

    int Level() const;
    void SetLevel(int level);
    int XP() const;
    // Stores the experience, then checks the level (CheckLevel).
    void SetXP(int xp);
    int Coins() const;
    void SetCoins(int coins);
    int Rank() const;
    void SetRank(int rank);
    int Score() const;
    void SetScore(int score);

    // XP / A - K * L * (L + 1) / 2 with integer divisions: negative while the
    // next level is ahead, 0 or more once it is reached.
    float GetXPProgressValue() const;
    // The share of the current level's games already played, from 0 (level just
    // reached) to 1 (next level due), for a progress bar.
    float GetLevelProgressFraction() const;
    // The experience at which the next level is reached.
    int64_t NextLevelXP() const;

    // One level up: store Level + 1, report it, raise OnLevelUp.
    void LevelUp();
    // LevelUp when the progress is 0 or more, otherwise raise OnXPUpdate.
    void CheckLevel();

    // Coins + coins stored and answered; the amount is reported as currency earned.
    int AddCoins(int coins);
    // Coins - coins stored and answered; the balance may go below 0.
    int DecrCoins(int coins);

    // The average experience A and the games per level K in force: the remote
    // configuration's values, or the defaults where it has none or where its
    // value is 0 or less (a division by it would mean nothing).
    int AverageXPPerGame() const;
    int GamesPerLevel() const;

    static constexpr int kDefaultAverageXP = 98;
    static constexpr int kDefaultGamesPerLevel = 5;

private:
    core::ErrorReporter* Reporter() const;
    core::GameManager* Manager() const;
};

}  // namespace Spider
