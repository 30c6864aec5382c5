/*
 * Keeps the player's progress in the preference store and turns experience into levels. The
 * numeric getters read the store on each call and hold no copy, so a value written by a setter is
 * seen by the next read. SetXP is the path that moves the level: it stores the experience,
 * CheckLevel compares it with the current level's threshold, and either LevelUp or OnXPUpdate
 * follows. SetLevel and SetCoins only store and raise no event.
 */
#include "progress/Player.h"

#include <algorithm>
#include <limits>

#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "game/GameManagerSPDR.h"
#include "progress/PlayerKey.h"
#include "progress/PlayerUtils.h"
#include "services/AnalyticsManager.h"
#include "services/LoginManager.h"
#include "services/RemoteConfigManager.h"

namespace Spider {

namespace {

// The sums are formed in 64 bits and clamped here, so a balance or level at the integer limit
// stays there instead of wrapping to the other sign.
int Saturate(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Games of average experience that levels 1 to level need together. Level
// times level + 1 is even, so the halving is exact; doubles keep a stored
// level near the integer limit from overflowing.
double GamesThrough(double level, double gamesPerLevel) { return gamesPerLevel * level * (level + 1) / 2; }

}  // namespace

Player::Player() : keyText(core::AppSettings::Current().cipherKey) {}

// Falls back to the global instance, so the getters can find the remote configuration and the
// reporter before Initialize has linked gm; null when there is neither.
core::GameManager* Player::Manager() const { return gm ? gm : core::GameManager::instance; }

core::ErrorReporter* Player::Reporter() const {
    core::GameManager* m = Manager();
    return m ? m->errorReporter : nullptr;
}

void Player::Initialize() {
    SetGameManagerLink();
    if (gm && Game(gm)->login) ID = Game(gm)->login->playerId;
}

void Player::GetPlayerName() {
    if (!nameRequest) return;
    // Name is assigned before the event is raised, so listeners can read it at once.
    nameRequest([this](const std::string& name) {
        Name = name;
        NameLoadedFromServer.Invoke();
    });
}

int Player::Level() const {
    return PlayerUtils::ReadStoredInt(PlayerKey::_Level, 1, keyText, Reporter(), "[Player.Level]");
}

void Player::SetLevel(int level) { PlayerUtils::WriteStoredInt(PlayerKey::_Level, level, keyText); }

int Player::XP() const {
    return PlayerUtils::ReadStoredInt(PlayerKey::_XP, 0, keyText, Reporter(), "[Player.XP]");
}

void Player::SetXP(int xp) {
    PlayerUtils::WriteStoredInt(PlayerKey::_XP, xp, keyText);
    CheckLevel();
}

int Player::Coins() const {
    return PlayerUtils::ReadStoredInt(PlayerKey::_RewardsCoins, 0, keyText, Reporter(), "[Player.Coins]");
}

void Player::SetCoins(int coins) { PlayerUtils::WriteStoredInt(PlayerKey::_RewardsCoins, coins, keyText); }

int Player::Rank() const { return core::PlayerPrefs::GetInt(PlayerKey::LeaderBoardRank, 0); }

void Player::SetRank(int rank) { core::PlayerPrefs::SetInt(PlayerKey::LeaderBoardRank, rank); }

int Player::Score() const { return core::PlayerPrefs::GetInt(PlayerKey::LeaderBoardScore, 0); }

void Player::SetScore(int score) { core::PlayerPrefs::SetInt(PlayerKey::LeaderBoardScore, score); }

int Player::AverageXPPerGame() const {
    core::GameManager* m = Manager();
    const int a =
        m && Game(m)->remoteConfig ? Game(m)->remoteConfig->GetAverageXPPerGameValue() : kDefaultAverageXP;
    return a > 0 ? a : kDefaultAverageXP;
}

int Player::GamesPerLevel() const {
    core::GameManager* m = Manager();
    const int k = m && Game(m)->remoteConfig ? Game(m)->remoteConfig->GetGameAmountAsstePerLevel()
                                             : kDefaultGamesPerLevel;
    return k > 0 ? k : kDefaultGamesPerLevel;
}

// With the defaults, 600 experience at level 1 is 6 whole games against 5, giving 1, so the level
// is due; at level 2 the same 6 games against 15 give -9.
float Player::GetXPProgressValue() const {
    const int games = XP() / AverageXPPerGame();  // truncating, as the levels count whole games
    return static_cast<float>(games - GamesThrough(Level(), GamesPerLevel()));
}

float Player::GetLevelProgressFraction() const {
    const double level = Level();
    const double k = GamesPerLevel();
    // Level 0 would make the divisor below zero, so such stored levels answer an empty bar.
    if (level < 1) return 0.0f;
    const double games = static_cast<double>(XP()) / AverageXPPerGame();
    // With the defaults, 980 experience at level 2 is 10 games; 5 belong to level 1, and the other
    // 5 of the 10 that level 2 takes give 0.5.
    const double fraction = (games - GamesThrough(level - 1, k)) / (k * level);
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

int64_t Player::NextLevelXP() const {
    const double xp = AverageXPPerGame() * GamesThrough(Level(), GamesPerLevel());
    // The cap keeps the cast within 64 bits for a huge stored level. With the defaults, level 2
    // gives 98 * 15 = 1470.
    return static_cast<int64_t>(std::min(xp, 9.0e18));
}

// The new level is stored before the event, so listeners measure progress against it.
void Player::LevelUp() {
    SetLevel(Saturate(static_cast<int64_t>(Level()) + 1));
    OnLevelUp.Invoke();
}

// Raises at most one level per call, and exactly one of the two events follows.
void Player::CheckLevel() {
    if (GetXPProgressValue() >= 0)
        LevelUp();
    else
        OnXPUpdate.Invoke();
}

int Player::AddCoins(int coins) {
    const int next = Saturate(static_cast<int64_t>(Coins()) + coins);
    SetCoins(next);
    if (auto* a = AnalyticsManager::Of(gm)) a->AddCurrency(coins);
    return next;
}

int Player::DecrCoins(int coins) {
    const int next = Saturate(static_cast<int64_t>(Coins()) - coins);
    SetCoins(next);
    return next;
}

}  // namespace Spider
