#include "progress/InGameRewardsManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "game/GameManagerSPDR.h"
#include "progress/Player.h"
#include "progress/PlayerUtils.h"
#include "services/RemoteConfigManager.h"
#include "settings/BaseKey.h"

namespace Spider {

namespace {

// A sum that would pass the integer range stays at its edge.
int SaturatedSum(int a, int b) {
    const int64_t s = static_cast<int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<int64_t>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

InGameRewardsManager::InGameRewardsManager() : keyText(core::AppSettings::Current().cipherKey) {}

core::ErrorReporter* InGameRewardsManager::Reporter() const {
    core::GameManager* m = gm ? gm : core::GameManager::instance;
    return m ? m->errorReporter : nullptr;
}

void InGameRewardsManager::Initialize() {
    SetGameManagerLink();
    experience_ = PlayerUtils::ReadStoredInt(BaseKey::_RewardsExp, 0, keyText, Reporter(),
                                             "[InGameRewardsManager.Experience]");
    coins_ = PlayerUtils::ReadStoredInt(BaseKey::_RewardsCoins, 0, keyText, Reporter(),
                                        "[InGameRewardsManager.Coins]");
    if (remoteEvent_) remoteEvent_->Remove(remoteHandle_);
    remoteEvent_ = nullptr;
    if (gm && Game(gm)->remoteConfig) {
        remoteEvent_ = &Game(gm)->remoteConfig->LoadEvent;
        remoteHandle_ = remoteEvent_->Add([this] { OnRemoteConfigApply(); });
    }
}

void InGameRewardsManager::SetExperience(int experience) {
    experience_ = experience;
    PlayerUtils::WriteStoredInt(BaseKey::_RewardsExp, experience, keyText);
}

void InGameRewardsManager::SetCoins(int coins) {
    coins_ = coins;
    PlayerUtils::WriteStoredInt(BaseKey::_RewardsCoins, coins, keyText);
}

void InGameRewardsManager::GiveExperience(const std::string& rule) {
    core::GameManager* m = gm ? gm : core::GameManager::instance;
    if (!m || !Game(m)->player) return;
    const int amount = GetExperienceByRule(rule);
    Game(m)->player->SetXP(SaturatedSum(Game(m)->player->XP(), amount));
    lastExperienceGiven_ = amount;
}

int InGameRewardsManager::GetExperienceByRule(const std::string& rule) const {
    if (rule == "0") return experiencePerGame0;
    if (rule == "1") return experiencePerGame1;
    if (rule == "2") return experiencePerGame2;
    return experiencePerGame;
}

std::string InGameRewardsManager::GetExperiencePerGame(const std::string& rule) const {
    return std::to_string(GetExperienceByRule(rule));
}

std::string InGameRewardsManager::GetExperiencePerGame() const { return std::to_string(experiencePerGame); }

int InGameRewardsManager::GetPlayerLevel() const { return experience_ / 1000; }

void InGameRewardsManager::GiveExperience() { SetExperience(SaturatedSum(experience_, experiencePerGame)); }

void InGameRewardsManager::GiveCoins() { SetCoins(SaturatedSum(coins_, coinsPerGame)); }

int InGameRewardsManager::GiveCoins(const std::string& rule) {
    const int amount = GetCoinsByRule(rule);
    SetCoins(SaturatedSum(coins_, amount));
    updateCoinsEvent.Invoke();
    return amount;
}

int InGameRewardsManager::GetCoinsByRule(const std::string& rule) const {
    if (rule == "00") return coinsPerGame0;
    if (rule == "01") return coinsPerGame1;
    if (rule == "02") return coinsPerGame2;
    if (rule == "end") return _coinsAdventureEnd;
    return coinsPerGame;
}

void InGameRewardsManager::OnRemoteConfigApply() {
    if (!gm || !Game(gm)->remoteConfig) return;
    const RemoteConfigManager& rc = *Game(gm)->remoteConfig;
    coinsPerGame = rc.GetCoinsPerGame();
    // The configuration's own code mapping: "0", "1" and "2" are not among its
    // coin codes ("00", "01", ...), so these three take its coins for any other code.
    coinsPerGame0 = rc.GetCoinsPerGame("0");
    coinsPerGame1 = rc.GetCoinsPerGame("1");
    coinsPerGame2 = rc.GetCoinsPerGame("2");
    _coinsAdventureEnd = rc.GetCoinsPerGame("end");
    experiencePerGame0 = rc.GetExperiencePerGame("0");
    experiencePerGame1 = rc.GetExperiencePerGame("1");
    experiencePerGame2 = rc.GetExperiencePerGame("2");
    // experiencePerGame keeps the value set with the manager.
}

}  // namespace Spider
