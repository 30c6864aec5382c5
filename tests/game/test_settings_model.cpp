#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/Parameters.h"
#include "core/PlayerPrefs.h"
#include "core/SqlitePreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "engine/headless/HeadlessBackend.h"
#include "game/GameManagerSPDR.h"
#include "services/RemoteConfigManager.h"
#include "settings/ColorControl.h"
#include "settings/ColorManager.h"
#include "settings/SettingsManagerSPDR.h"

using namespace Spider;
namespace fs = std::filesystem;

namespace {

// A memory store that counts what a file store would have to write: every write
// outside a batch and every outermost commit.
class CountingStore : public core::MemoryPreferenceStore {
public:
    int commits = 0;

    void SetInt(const std::string& key, int value) override {
        MemoryPreferenceStore::SetInt(key, value);
        Count();
    }
    void SetFloat(const std::string& key, float value) override {
        MemoryPreferenceStore::SetFloat(key, value);
        Count();
    }
    void SetString(const std::string& key, const std::string& value) override {
        MemoryPreferenceStore::SetString(key, value);
        Count();
    }
    void DeleteKey(const std::string& key) override {
        MemoryPreferenceStore::DeleteKey(key);
        Count();
    }
    void BeginBatch() override {
        MemoryPreferenceStore::BeginBatch();
        ++depth_;
    }
    void CommitBatch() override {
        MemoryPreferenceStore::CommitBatch();
        --depth_;
        Count();
    }
    void RollbackBatch() override {
        MemoryPreferenceStore::RollbackBatch();
        if (depth_ > 0) --depth_;
    }

private:
    void Count() {
        if (depth_ == 0) ++commits;
    }
    int depth_ = 0;
};

// A game manager with the remote configuration and the loading bar, as the
// settings see them at start-up.
class SettingsModel : public ::testing::Test {
protected:
    CountingStore store;
    Spider::GameManagerSPDR manager;
    RemoteConfigManager remote;
    core::GameLoader loader;
    SettingsManagerSPDR settings;
    int barSteps = 0;
    int backgroundChanges = 0;

    void SetUp() override {
        core::PlayerPrefs::Use(&store);
        core::GameManager::instance = &manager;
        manager.remoteConfig = &remote;
        manager.loader = &loader;
        loader.incrementSliderEvent.Add([this] { ++barSteps; });
        manager.eventManager->backgroundChange.Add([this] { ++backgroundChanges; });
        remote._backgroundIndex = 11;
        remote._backIndex = 4;
        remote._deckIndex = 6;
        settings.defaultBackgroundIndex = 21;
        settings.defaultDeckIndex = 2;
    }
    void TearDown() override {
        core::GameManager::instance = nullptr;
        core::PlayerPrefs::Use(nullptr);
    }

    void ExpectValues(const std::map<std::string, int>& expected) {
        for (const auto& [key, value] : expected) {
            EXPECT_TRUE(store.HasKey(key)) << key;
            EXPECT_EQ(store.GetInt(key, -100), value) << key;
        }
    }
};

// First-run values of the settings that do not depend on the device or the configuration.
const std::map<std::string, int> kFirstRun = {
    {"_Sound", 1},
    {"_Orientation", 1},
    {"_LeftHand", 0},
    {"_PowerSavings", 0},
    {"_CardSpots", 2},
    {"_AutoMove", 1},
    {"_AutoHint", 1},
    {"_WinnableMark", 0},
    {"_FinishButton", 1},
    {"_Projection", 1},
    {"_AnimationSpeed", 1},
    {"_Animatioin", 1},
    {"_ReduceMotion", 0},
    {"_ShowIndicators", 1},
    {"_IsTimerEnablied", 1},
    {"_IsPointsEnablied", 1},
    {"_IsMovesEnabled", 1},
    {"_IsExpEnabled", 1},
    {"_Rule", 0},
    {"_Difficulty", 0},
    {"_MainSuit", 3},
    {"_SecondSuit", 0},
    {"_SuitSorting", 1},
    {"_RankSorting", 0},
    {"_TrumpSorting", 2},
    // Choice counts of the settings with choices.
    {"_OrientationN", 3},
    {"_CardSpotsN", 3},
    {"_AnimationSpeedN", 3},
    {"_AnimatioinN", 5},
    {"_RuleN", 3},
    {"_DifficultyN", 3},
    {"_MainSuitN", 4},
    {"_SecondSuitN", 4},
    {"_RankSortingN", 3},
    {"_TrumpSortingN", 3},
    {"_LanguageN", 6},
};

}  // namespace

TEST_F(SettingsModel, FirstRunWritesEveryDefaultWithTheManagersPictures) {
    settings.Initialize();
    ExpectValues(kFirstRun);
    EXPECT_FALSE(store.HasKey("_AnalyticsConsent")) << "the player's answer, never a default";
    // Before the configuration service answers, the pictures are the manager's own defaults.
    ExpectValues({{"_Background", 21}, {"_Back", 2}, {"_Deck", 2}});
    EXPECT_TRUE(store.HasKey("_Language"));
    EXPECT_EQ(barSteps, 1);
}

TEST_F(SettingsModel, EveryStartUpWritesItsDefaultsAsOneCommit) {
    settings.Initialize();
    EXPECT_EQ(store.commits, 1);
    // The next start finds every value stored; the choice counts are written again,
    // still as one commit.
    store.commits = 0;
    settings.Initialize();
    EXPECT_LE(store.commits, 1);
    // So does the configuration's answer.
    store.DeleteKey("_Back");
    store.commits = 0;
    remote.LoadEvent.Invoke();
    EXPECT_EQ(store.commits, 1);
    ExpectValues({{"_Back", 4}});
}

TEST_F(SettingsModel, AStartUpOnTheFileWritesOnceAndThenNothing) {
    const char* tmp = std::getenv("SPIDER_TEST_TMP");
    const fs::path dir = fs::path(tmp && *tmp ? tmp : fs::temp_directory_path().string()) /
                         ("settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        core::SqlitePreferenceStore file((dir / "prefs.db").string(),
                                         {.mode = core::SqlitePreferenceStore::Mode::Cached});
        core::PlayerPrefs::Use(&file);
        settings.Initialize();
        EXPECT_EQ(file.Counts().transactions, 1);
        EXPECT_GE(file.Counts().values, static_cast<long long>(kFirstRun.size()));
        // A second start changes nothing, so nothing reaches the disk.
        settings.Initialize();
        EXPECT_EQ(file.Counts().transactions, 1);
        core::PlayerPrefs::Use(&store);
    }
    fs::remove_all(dir);
}

TEST_F(SettingsModel, LanguageFollowsTheSystemOnFirstRunAndOnReset) {
    engine::HeadlessBackend backend;
    engine::Runtime runtime(backend);
    const std::pair<const char*, int> cases[] = {{"de", 2}, {"es", 4}, {"it", 5}, {"ru", 1}, {"pt", 0}};
    for (const auto& [code, number] : cases) {
        backend.platform().forcedLanguage = code;
        store.DeleteKey("_Language");
        settings.CheckDefaultSettings();
        EXPECT_EQ(store.GetInt("_Language", -1), number) << code;
        store.SetInt("_Language", 3);
        settings.SetToDefaultSettings();
        EXPECT_EQ(store.GetInt("_Language", -1), number) << code;
    }
}

TEST_F(SettingsModel, StoredValuesSurviveStartUp) {
    const std::map<std::string, int> stored = {
        {"_Orientation", 2}, {"_IsPointsEnablied", 0}, {"_Background", 9}, {"_Rule", 2}, {"_Language", 3}};
    for (const auto& [key, value] : stored) store.SetInt(key, value);
    settings.Initialize();
    ExpectValues(stored);
    ExpectValues({{"_OrientationN", 3}, {"_RuleN", 3}});
}

TEST_F(SettingsModel, ConfigurationAnswerGivesDefaultsForAbsentPicturesOnly) {
    settings.Initialize();
    store.DeleteKey("_Back");
    store.DeleteKey("_Deck");
    remote.LoadEvent.Invoke();
    EXPECT_EQ(settings.defaultBackgroundIndex, 11);
    // The first-run deck follows the configuration's card back.
    EXPECT_EQ(settings.defaultDeckIndex, 4);
    ExpectValues({{"_Background", 21}, {"_Back", 4}, {"_Deck", 4}});

    // A second start-up listens once, not twice.
    settings.Initialize();
    remote._backIndex = 8;
    store.DeleteKey("_Back");
    store.SetInt("_Sound", 0);
    remote.LoadEvent.Invoke();
    ExpectValues({{"_Back", 8}, {"_Sound", 0}});
    EXPECT_EQ(remote.LoadEvent.Count(), 1u);
}

TEST_F(SettingsModel, ResetWritesTheResetValuesAndTheConfigurationsPictures) {
    settings.Initialize();
    for (const auto& [key, value] : kFirstRun)
        if (key.back() != 'N') store.SetInt(key, 7);
    store.SetInt("_IsExpEnabled", 0);
    backgroundChanges = 0;

    settings.SetToDefaultSettings();
    std::map<std::string, int> reset = kFirstRun;
    reset["_IsPointsEnablied"] = 0;  // points are hidden after a reset
    reset["_IsExpEnabled"] = 0;      // kept when it is stored
    ExpectValues(reset);
    ExpectValues({{"_Background", 11}, {"_Back", 4}, {"_Deck", 6}});
    EXPECT_EQ(backgroundChanges, 1);

    store.DeleteKey("_IsExpEnabled");
    settings.SetToDefaultSettings();
    ExpectValues({{"_IsExpEnabled", 1}});
}

TEST_F(SettingsModel, ListShowsThreeSectionsInDisplayOrder) {
    const std::vector<Option> list = settings.Get();
    std::vector<std::string> keys, saveEffected, extended, headers;
    for (const Option& o : list) {
        keys.push_back(o.key);
        if (o.isSaveEffected) saveEffected.push_back(o.key);
        if (o.isExtended) extended.push_back(o.key);
        if (o.type == OptionType::Header) headers.push_back(o.key);
        EXPECT_FALSE(o.linkedOptionsAndValues.has_value()) << o.key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"_SettingsCommon",
                                              "_Language",
                                              "_Sound",
                                              "_Orientation",
                                              "_LeftHand",
                                              "_PowerSavings",
                                              "_AnalyticsConsent",
                                              "_SettingsBoard",
                                              "_Background",
                                              "_Back",
                                              "_Deck",
                                              "_CardSpots",
                                              "_AutoMove",
                                              "_AutoHint",
                                              "_WinnableMark",
                                              "_FinishButton",
                                              "_Projection",
                                              "_AnimationSpeed",
                                              "_Animatioin",
                                              "_ReduceMotion",
                                              "_ShowIndicators",
                                              "_IsTimerEnablied",
                                              "_IsPointsEnablied",
                                              "_IsMovesEnabled",
                                              "_IsExpEnabled",
                                              "_SettingsGame",
                                              "_Rule",
                                              "_Difficulty",
                                              "_MainSuit",
                                              "_SecondSuit"}));
    EXPECT_EQ(headers, (std::vector<std::string>{"_SettingsCommon", "_SettingsBoard", "_SettingsGame"}));
    EXPECT_EQ(saveEffected,
              (std::vector<std::string>{"_IsTimerEnablied", "_IsPointsEnablied", "_IsMovesEnabled", "_Rule",
                                        "_Difficulty", "_MainSuit", "_SecondSuit"}));
    EXPECT_EQ(extended,
              (std::vector<std::string>{"_Language", "_Orientation", "_Animatioin", "_Rule", "_Difficulty"}));
    EXPECT_EQ(settings.options.size(), list.size());

    const Option back = settings.GetOptionByKey("_Back");
    EXPECT_EQ(back.type, OptionType::Gallery);
    EXPECT_EQ(settings.GetOptionByKey("_AnimationSpeed").type, OptionType::Options);
    EXPECT_EQ(settings.GetOptionByKey("_Sound").type, OptionType::Boolean);
    EXPECT_EQ(settings.GetOptionByKey("_AnalyticsConsent").type, OptionType::Boolean);
    const Option none = settings.GetOptionByKey("_NoSuchSetting");
    EXPECT_EQ(none.key, "");
    EXPECT_EQ(none.type, OptionType::Header);
}

TEST_F(SettingsModel, ColoursWrapTextsAndFollowTheBackground) {
    ColorManager colors;
    colors.Initialize();
    EXPECT_EQ(barSteps, 1);
    colors.trueColor = {0.2f, 0.8f, 0, 1};
    colors.falseColor = {1, 0.0627f, 0.6706f, 1};
    EXPECT_EQ(colors.GetTrueTextWrap("On"), "<color=#33CC00>On</color>");
    EXPECT_EQ(colors.GetFalseTextWrap("Off"), "<color=#FF10AB>Off</color>");
    manager.isDark = true;
    EXPECT_EQ(colors.GetOptionColor(), colors.colorText_Dark);
    manager.isDark = false;
    EXPECT_EQ(colors.GetOptionColor(), colors.colorText_Light);

    // A text that keeps its colour in step with the scheme, with the game's text colours.
    core::Parameters parameters;
    parameters.darkSchemeText = {0.9f, 0.9f, 0.8f, 1};
    parameters.lightSchemeText = {0.1f, 0.2f, 0.3f, 1};
    manager.parameters = &parameters;
    engine::TextView label;
    auto* control = label.AddComponent<ColorControl>();
    control->isDefaultTextColor = true;
    control->Start();
    EXPECT_EQ(label.color, parameters.lightSchemeText);
    manager.isDark = true;
    manager.eventManager->ColorSchemeChangeAnnounce();
    EXPECT_EQ(label.color, parameters.darkSchemeText);

    // On a picture, with colours of its own.
    engine::ImageView picture;
    auto* tint = picture.AddComponent<ColorControl>();
    tint->darkScheme = {0, 0, 1, 1};
    tint->Start();
    EXPECT_EQ(picture.color, (engine::Color{0, 0, 1, 1}));
}
