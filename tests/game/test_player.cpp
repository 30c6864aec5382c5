#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/AppSettings.h"
#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/View.h"
#include "game/GameManagerSPDR.h"
#include "progress/InGameRewardsManager.h"
#include "progress/Player.h"
#include "progress/PlayerUtils.h"
#include "services/RemoteConfigManager.h"

using namespace Spider;

namespace {

struct RecordingReporter : core::ErrorReporter {
    std::vector<std::pair<std::string, int>> reports;
    void HandleException(const std::string& tag, const std::string&, int logType) override {
        reports.emplace_back(tag, logType);
    }
};

const std::string kKey = core::AppSettings::kBuiltInCipherKey;

// The player, the rewards manager and the remote configuration on one game
// manager, over a store in memory.
class Progress : public ::testing::Test {
protected:
    core::MemoryPreferenceStore store;
    Spider::GameManagerSPDR manager;
    RecordingReporter reporter;
    engine::View root{"Managers"};
    RemoteConfigManager* remote = nullptr;
    Player* player = nullptr;
    InGameRewardsManager* rewards = nullptr;
    int xpUpdates = 0;
    int levelUps = 0;

    void SetUp() override {
        core::PlayerPrefs::Use(&store);
        core::GameManager::instance = &manager;
        manager.errorReporter = &reporter;
        remote = root.AddComponent<RemoteConfigManager>();
        manager.remoteConfig = remote;
        player = root.AddComponent<Player>();
        manager.player = player;
        rewards = root.AddComponent<InGameRewardsManager>();
        manager.inGameRewardsManager = rewards;
        player->OnXPUpdate.Add([this] { ++xpUpdates; });
        player->OnLevelUp.Add([this] { ++levelUps; });
    }
    void TearDown() override {
        core::GameManager::instance = nullptr;
        core::PlayerPrefs::Use(nullptr);
    }
};

}  // namespace

TEST(ValueCipher, StoredTextsAreAes256CbcWithAZeroVectorInBase64) {
    // Made with: printf %s VALUE | openssl enc -aes-256-cbc -K <hex of the key text> -iv 0 -base64
    const std::pair<int, const char*> cases[] = {
        {0, "I8blwzjl20sFg5EnuHh7Mw=="},
        {490, "lqODIj/Qvc4mE1hRfQ0Q6w=="},
        {-7, "Vyscl9uoFcgTfo22z0K0mA=="},
        {2147483647, "DSwwrYW/IYtL1/RP8+xq1w=="},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(PlayerUtils::EncryptInt(value, kKey), text) << value;
        EXPECT_EQ(PlayerUtils::DecryptInt(text, kKey), value) << text;
    }
    // A text longer than one block, under another key.
    const std::string other = "0123456789abcdef0123456789ABCDEF";
    EXPECT_EQ(PlayerUtils::EncryptString("12345678901234567", other),
              "uqEdiMes70ovv7ZZ2bSWTuXX7d1V8QtWvQS9QFKEq24=");
    EXPECT_EQ(PlayerUtils::DecryptString("uqEdiMes70ovv7ZZ2bSWTuXX7d1V8QtWvQS9QFKEq24=", other),
              "12345678901234567");
    // The shared key is the build settings' key.
    EXPECT_EQ(PlayerUtils::EncryptString("490"), "lqODIj/Qvc4mE1hRfQ0Q6w==");
    EXPECT_THROW(PlayerUtils::EncryptInt(1, "short key"), CipherError);
}

TEST(ValueCipher, TheShippedSettingsHoldTheBuiltInKeyAndAWrongKeyIsRefused) {
    std::string error;
    const auto shipped = core::AppSettings::Load(core::AssetPath("config/settings.json"), &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(shipped.cipherKey, core::AppSettings::kBuiltInCipherKey);

    const char* tmp = std::getenv("SPIDER_TEST_TMP");
    const std::filesystem::path dir = tmp ? tmp : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "cipher-settings.json").string();
    const std::pair<const char*, std::string> cases[] = {
        {"tooShortAKey", core::AppSettings::kBuiltInCipherKey},
        {"0123456789abcdef0123456789ABCDEF", "0123456789abcdef0123456789ABCDEF"},
    };
    for (const auto& [key, expected] : cases) {
        std::ofstream(path) << R"({"version":"1","cipherKey":")" << key << R"("})";
        error.clear();
        const auto s = core::AppSettings::Load(path, &error);
        EXPECT_EQ(s.cipherKey, expected) << key;
        EXPECT_EQ(error.find(key), std::string::npos) << "the key text must not be shown: " << error;
    }
    error.clear();
    std::ofstream(path) << R"({"cipherKey":"tooShortAKey"})";
    core::AppSettings::Load(path, &error);
    EXPECT_NE(error.find("cipher key is not 32 bytes"), std::string::npos) << error;
}

TEST_F(Progress, NothingStoredReadsLevelOneAndZeroes) {
    rewards->Initialize();
    EXPECT_EQ(player->Level(), 1);
    EXPECT_EQ(player->XP(), 0);
    EXPECT_EQ(player->Coins(), 0);
    EXPECT_EQ(player->Rank(), 0);
    EXPECT_EQ(player->GetXPProgressValue(), -5.0f);
    EXPECT_EQ(player->GetLevelProgressFraction(), 0.0f);
    EXPECT_EQ(player->NextLevelXP(), 490);
    EXPECT_EQ(rewards->Experience(), 0);
    EXPECT_EQ(rewards->Coins(), 0);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(Progress, EachClassReadsTheEncipheredValuesTheOthersWrote) {
    player->SetXP(321);
    player->SetLevel(4);
    player->SetCoins(-12);
    EXPECT_EQ(PlayerUtils::DecryptString(store.GetString("_XP")), "321");
    EXPECT_EQ(PlayerUtils::DecryptString(store.GetString("_Level")), "4");
    EXPECT_EQ(PlayerUtils::DecryptString(store.GetString("_RewardsCoins")), "-12");

    store.SetString("_RewardsExp", PlayerUtils::EncryptString("3999"));
    store.SetString("_RewardsCoins2", PlayerUtils::EncryptString("75"));
    rewards->Initialize();
    EXPECT_EQ(rewards->Experience(), 3999);
    EXPECT_EQ(rewards->Coins(), 75);
    rewards->GiveCoins();
    EXPECT_EQ(PlayerUtils::DecryptString(store.GetString("_RewardsCoins2")), "85");

    // A second player (another run) with the same key reads the first one's values.
    engine::View other{"Other"};
    Player* again = other.AddComponent<Player>();
    EXPECT_EQ(again->XP(), 321);
    EXPECT_EQ(again->Level(), 4);
    EXPECT_EQ(again->Coins(), -12);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(Progress, AHandChangedStoredValueReadsAsAbsentWithAnError) {
    const std::string valid = PlayerUtils::EncryptString("490");  // "lqODIj/Qvc4mE1hRfQ0Q6w=="
    const std::string damaged[] = {
        "490",                                                    // the plain number
        "mqODIj/Qvc4mE1hRfQ0Q6w==",                               // one character changed
        "lqODIj/Qvc4mE1hRfQ0Q",                                   // cut short
        " " + valid,                                              // not Base64
        PlayerUtils::EncryptString("49O"),                        // deciphers, but not a number
        PlayerUtils::EncryptString("490", std::string(32, 'x')),  // another key
        PlayerUtils::EncryptString("99999999999"),                // past the integer range
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        reporter.reports.clear();
        store.SetString("_XP", text);
        EXPECT_EQ(player->XP(), 0);
        ASSERT_EQ(reporter.reports.size(), 1u);
        EXPECT_EQ(reporter.reports[0], (std::pair<std::string, int>("[Player.XP]", core::LogError)));
    }
    // The next won game stores a fresh value.
    rewards->GiveExperience("2");
    EXPECT_EQ(player->XP(), 120);
    EXPECT_EQ(PlayerUtils::DecryptString(store.GetString("_XP")), "120");

    reporter.reports.clear();
    store.SetString("_Level", "garbage!");
    store.SetString("_RewardsExp", "garbage!");
    EXPECT_EQ(player->Level(), 1);
    rewards->Initialize();
    EXPECT_EQ(rewards->Experience(), 0);
    EXPECT_EQ(reporter.reports.size(), 2u);
}

TEST_F(Progress, LevelThresholdsWithTheDefaultAverageAndGamesPerLevel) {
    ASSERT_EQ(remote->_averageXPperGame, 98);
    ASSERT_EQ(remote->_gamesPerLevelAsset, 5);
    struct Step {
        int xp;
        int level;         // after setting the experience
        float progress;    // after setting it
        bool raisedLevel;  // OnLevelUp rather than OnXPUpdate
    };
    const Step steps[] = {
        {489, 1, -1, false},  {490, 2, -10, true},  {1469, 2, -1, false}, {1470, 3, -15, true},
        {2939, 3, -1, false}, {2940, 4, -20, true}, {4899, 4, -1, false}, {4900, 5, -25, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.xp);
        const int ups = levelUps, updates = xpUpdates;
        player->SetXP(s.xp);
        EXPECT_EQ(player->Level(), s.level);
        EXPECT_EQ(player->GetXPProgressValue(), s.progress);
        EXPECT_EQ(levelUps - ups, s.raisedLevel ? 1 : 0);
        EXPECT_EQ(xpUpdates - updates, s.raisedLevel ? 0 : 1);
    }
    // One check raises one level, however far the experience runs ahead.
    player->SetLevel(1);
    player->SetXP(4900);
    EXPECT_EQ(player->Level(), 2);
    player->CheckLevel();
    player->CheckLevel();
    player->CheckLevel();
    EXPECT_EQ(player->Level(), 5);
    player->CheckLevel();
    EXPECT_EQ(player->Level(), 5);
}

TEST_F(Progress, FiveFourSuitWinsFromLevelOneReachLevelTwo) {
    const float progressAfter[] = {-4, -3, -2, -1};  // X / 98 = 1, 2, 3, 4
    for (float expected : progressAfter) {
        rewards->GiveExperience("2");
        EXPECT_EQ(player->Level(), 1);
        EXPECT_EQ(player->GetXPProgressValue(), expected);
    }
    EXPECT_EQ(xpUpdates, 4);
    EXPECT_EQ(levelUps, 0);
    // The fifth: X / 98 = 6 passes the 5 of level 2 (progress 1), and the level rises once.
    rewards->GiveExperience("2");
    EXPECT_EQ(player->XP(), 600);
    EXPECT_EQ(player->Level(), 2);
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(xpUpdates, 4);
    EXPECT_EQ(player->GetXPProgressValue(), 6 - 15);
    EXPECT_EQ(rewards->LastExperienceGiven(), 120);
    EXPECT_EQ(player->NextLevelXP(), 1470);
    // Level 2 spans 10 games from X / 98 = 5: 600 / 98 is 1.12 games into it.
    EXPECT_NEAR(player->GetLevelProgressFraction(), (600.0 / 98 - 5) / 10, 1e-6);
}

TEST_F(Progress, AnAverageExperienceOfZeroOrLessFallsBackToTheDefault) {
    for (int average : {0, -98}) {
        SCOPED_TRACE(average);
        remote->_averageXPperGame = average;
        remote->_gamesPerLevelAsset = 0;
        player->SetLevel(1);
        player->SetXP(489);
        EXPECT_EQ(player->Level(), 1);
        EXPECT_EQ(player->GetXPProgressValue(), -1.0f);
        player->SetXP(490);
        EXPECT_EQ(player->Level(), 2);
    }
    remote->_averageXPperGame = 100;
    remote->_gamesPerLevelAsset = 2;
    player->SetLevel(1);
    player->SetXP(199);
    EXPECT_EQ(player->Level(), 1);
    player->SetXP(200);
    EXPECT_EQ(player->Level(), 2);
}

TEST_F(Progress, TheRemoteAmountsReplaceTheOnesSetWithTheManagerOnLoadEvent) {
    rewards->experiencePerGame = 55;
    rewards->Initialize();
    rewards->Initialize();  // a second start-up listens once
    remote->_experiencePerGame00 = 7;
    remote->_experiencePerGame01 = 8;
    remote->_experiencePerGame02 = 9;
    remote->_experiencePerGame = 1000;
    remote->_coinsPerGame = 11;
    remote->_coinsPerGame00 = 99;
    remote->_coinsAdventureEnd = 3;
    // Nothing changes until the configuration has answered.
    EXPECT_EQ(rewards->GetExperienceByRule("2"), 120);
    remote->LoadEvent.Invoke();
    EXPECT_EQ(remote->LoadEvent.Count(), 1u);
    const std::pair<const char*, int> experience[] = {{"0", 7}, {"1", 8}, {"2", 9}, {"00", 55}, {"", 55}};
    for (const auto& [rule, xp] : experience) {
        EXPECT_EQ(rewards->GetExperienceByRule(rule), xp) << rule;
        EXPECT_EQ(rewards->GetExperiencePerGame(rule), std::to_string(xp)) << rule;
    }
    EXPECT_EQ(rewards->GetExperiencePerGame(), "55");
    // The configuration has no coin codes "0" to "2": they take its coins for any other code.
    const std::pair<const char*, int> coins[] = {{"00", 11}, {"01", 11}, {"02", 11}, {"end", 3}, {"9", 11}};
    for (const auto& [code, amount] : coins) EXPECT_EQ(rewards->GetCoinsByRule(code), amount) << code;
}

TEST_F(Progress, CoinsAndTheGalleryLevel) {
    int coinEvents = 0;
    rewards->updateCoinsEvent.Add([&] { ++coinEvents; });
    rewards->Initialize();
    EXPECT_EQ(rewards->GiveCoins("02"), 50);
    EXPECT_EQ(rewards->GiveCoins("end"), 0);
    EXPECT_EQ(rewards->Coins(), 50);
    EXPECT_EQ(coinEvents, 2);
    EXPECT_EQ(PlayerUtils::DecryptString(store.GetString("_RewardsCoins2")), "50");

    EXPECT_EQ(player->AddCoins(30), 30);
    EXPECT_EQ(player->DecrCoins(45), -15);  // no lower bound
    EXPECT_EQ(player->Coins(), -15);

    const std::pair<int, int> levels[] = {{0, 0}, {999, 0}, {1000, 1}, {3999, 3}};
    for (const auto& [experience, level] : levels) {
        rewards->SetExperience(experience);
        EXPECT_EQ(rewards->GetPlayerLevel(), level) << experience;
    }
    rewards->SetExperience(0);
    rewards->GiveExperience();
    EXPECT_EQ(rewards->Experience(), 100);
    EXPECT_EQ(player->XP(), 0);  // the rewards' experience is its own
}
