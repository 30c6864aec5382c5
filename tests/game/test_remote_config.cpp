#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "services/RemoteConfigManager.h"

using namespace Spider;

namespace {
class RemoteConfigTest : public ::testing::Test {
protected:
    core::MemoryPreferenceStore store;
    engine::View host{"host"};
    RemoteConfigManager* rc = nullptr;
    void SetUp() override {
        core::PlayerPrefs::Use(&store);
        rc = host.AddComponent<RemoteConfigManager>();
    }
    void TearDown() override { core::PlayerPrefs::Use(nullptr); }
};
}  // namespace

TEST_F(RemoteConfigTest, FirstRunWithoutNetworkUsesTheFirstRunValues) {
    int events = 0;
    rc->LoadEvent.Add([&] { ++events; });
    rc->ReadLocalRemoteSettings();
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(rc->isXPEnabled());
    EXPECT_EQ(rc->GetDefaultBackground(), 17);
    EXPECT_EQ(rc->GetDefaultBack(), 3);
    EXPECT_EQ(rc->GetDefaultDeck(), 3);
    EXPECT_EQ(rc->_freeBackgrounds, "1,2,25");
    EXPECT_EQ(rc->_freeBacks, "1,2");
    EXPECT_EQ(rc->_freeDecks, "1,2");
    EXPECT_TRUE(rc->GetAnalyticsEnabled());
    EXPECT_TRUE(rc->GetCustomEventEnabled());
    EXPECT_TRUE(rc->GetDevToDevEnable());
    EXPECT_EQ(rc->GetAverageXPPerGameValue(), 98);
    EXPECT_EQ(rc->_coinsPerGame11, 100);
}

TEST_F(RemoteConfigTest, AnAnswerRewritesTheLocalCopyAndLackingKeysBecomeEmpty) {
    RemoteConfigResponse answer;
    answer.origin = RemoteConfigResponse::Remote;
    answer.values = {{"_isXPEnabled", true},
                     {"_backgroundIndex", 4},
                     {"_freeBackgrounds", "3,4"},
                     {"_adv_easy", {{"points", 5}}}};
    int events = 0;
    rc->LoadEvent.Add([&] { ++events; });
    rc->ApplyRemoteSettings(answer);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(rc->isXPEnabled());
    EXPECT_EQ(store.GetInt("_DefaultBackgroundIndex"), 4);
    EXPECT_EQ(store.GetString("_freeDecks", "unset"), "");
    EXPECT_EQ(rc->_promoMessageJson, "{}");  // a lacking JSON value reads "{}"
    EXPECT_EQ(rc->GetAdvDifficultSettings(AdventureDifficult::Easy), "{\"points\":5}");
    EXPECT_FALSE(store.HasKey("_adv_easy"));  // presets have no local copy
    EXPECT_FALSE(rc->GetAnalyticsEnabled());

    // The next start reads the empty list, not the first-run "1,2".
    engine::View other{"other"};
    auto* next = other.AddComponent<RemoteConfigManager>();
    next->ReadLocalRemoteSettings();
    EXPECT_EQ(next->_freeDecks, "");
    EXPECT_EQ(next->_freeBackgrounds, "3,4");
    EXPECT_TRUE(next->isXPEnabled());
    EXPECT_EQ(next->GetAdvDifficultSettings(AdventureDifficult::Easy), "");
}

TEST_F(RemoteConfigTest, DefaultOriginReadsTheLocalCopyAgain) {
    store.SetInt("_DefaultDeckIndex", 9);
    rc->ApplyRemoteSettings({RemoteConfigResponse::Default, {{"_deckIndex", 1}}});
    EXPECT_EQ(rc->GetDefaultDeck(), 9);
}

TEST_F(RemoteConfigTest, PerRuleLookupsCompareTheTextExactly) {
    rc->ReadLocalRemoteSettings();
    rc->_experiencePerGame = 1;
    rc->_coinsAdventureEnd = 77;
    EXPECT_EQ(rc->GetExperiencePerGame("0"), 100);
    EXPECT_EQ(rc->GetExperiencePerGame("1"), 115);
    EXPECT_EQ(rc->GetExperiencePerGame("00"), 1);
    EXPECT_EQ(rc->GetCoinsPerGame("end"), 77);
    EXPECT_EQ(rc->GetCoinsPerGame("01"), 30);
    EXPECT_EQ(rc->GetCoinsPerGame("1"), 10);
    EXPECT_EQ(rc->GetManualAdsFrequency(), 50);
    rc->_ManualAdsFrequence = 0;
    EXPECT_EQ(rc->GetManualAdsFrequency(), 10);
}

TEST_F(RemoteConfigTest, FreeContentLists) {
    struct Case {
        const char* list;
        int index;
        bool free;
    };
    const Case cases[] = {{"1,2", 2, true}, {"1, 2", 2, true}, {"1,2", 3, false}, {"", 0, false},
                          {",,5", 5, true}, {"x,7", 7, true},  {"7x", 7, false}};
    for (const Case& c : cases) {
        rc->_freeBacks = c.list;
        EXPECT_EQ(rc->IsFreeContent(static_cast<int>(ContentType::BACK), c.index), c.free) << c.list;
    }
    EXPECT_FALSE(rc->IsFreeContent(3, 1));
}

TEST_F(RemoteConfigTest, AnIntegerOutsideTheRangeOfItsValueIsRefusedWithAWarning) {
    struct Case {
        const char* what;
        nlohmann::json answer;  // the service's "_averageXPperGame"; null: lacking
        int after;
        bool warned;
    };
    const Case cases[] = {
        {"in range", 120, 120, false},
        {"the largest", 2147483647, 2147483647, false},
        {"the smallest", -2147483647 - 1, -2147483647 - 1, false},
        {"a whole number written with a fraction", 12.0, 12, false},
        {"lacking", nullptr, 0, false},
        {"past the range as a fraction", 1e10, 98, true},
        {"past the range as a whole number", 3000000000u, 98, true},
        {"the largest unsigned 64-bit number", 18446744073709551615u, 98, true},
        {"below the range", -3000000000ll, 98, true},
        {"not a whole number", 12.5, 98, true},
        {"a text", "12", 98, true},
    };
    for (const Case& c : cases) {
        rc->_averageXPperGame = 98;
        RemoteConfigResponse answer;
        answer.origin = RemoteConfigResponse::Remote;
        if (!c.answer.is_null()) answer.values["_averageXPperGame"] = c.answer;
        engine::Log::ClearRecent();
        rc->ApplyRemoteSettings(answer);
        EXPECT_EQ(rc->_averageXPperGame, c.after) << c.what;
        EXPECT_EQ(store.GetInt("_averageXPperGame"), c.after) << c.what;
        const auto& log = engine::Log::Recent();
        const bool warned = std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("[ApplyRemoteSettings] warning: _averageXPperGame", 0) == 0;
        });
        EXPECT_EQ(warned, c.warned) << c.what;
    }
}

TEST_F(RemoteConfigTest, AStoredIntegerOutsideTheRangeOfItsValueIsRefusedWithAWarning) {
    struct Case {
        const char* what;
        std::function<void(core::PreferenceStore&)> store;
        int after;
        bool warned;
    };
    const Case cases[] = {
        {"an integer", [](auto& s) { s.SetInt("_DefaultDeckIndex", 7); }, 7, false},
        {"a whole float", [](auto& s) { s.SetFloat("_DefaultDeckIndex", 12.0f); }, 12, false},
        {"absent", [](auto& s) { s.DeleteKey("_DefaultDeckIndex"); }, 3, false},
        {"a float past the range", [](auto& s) { s.SetFloat("_DefaultDeckIndex", 1e10f); }, 3, true},
        {"a float below the range", [](auto& s) { s.SetFloat("_DefaultDeckIndex", -3e9f); }, 3, true},
        {"not a whole number", [](auto& s) { s.SetFloat("_DefaultDeckIndex", 2.5f); }, 3, true},
        {"a text", [](auto& s) { s.SetString("_DefaultDeckIndex", "7"); }, 3, true},
    };
    for (const Case& c : cases) {
        engine::View fresh{"fresh"};
        auto* local = fresh.AddComponent<RemoteConfigManager>();
        c.store(store);
        engine::Log::ClearRecent();
        local->ReadLocalRemoteSettings();
        EXPECT_EQ(local->GetDefaultDeck(), c.after) << c.what;
        const auto& log = engine::Log::Recent();
        const bool warned = std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("[ReadLocalRemoteSettings] warning: _DefaultDeckIndex", 0) == 0;
        });
        EXPECT_EQ(warned, c.warned) << c.what;
    }
}
