// The adventure screen as the player meets it, through the automation
// interface: the first visit, a restored mission and its continue dialog, the
// back key, the results of a point's game reported by the board (at once, or
// kept while the map is closed), the end of a mission won or lost, and damaged
// stored records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/Adventure2SettingsPanel.h"
#include "adventure/AdventureModeManager.h"
#include "adventure/Adventures2Control.h"
#include "adventure/Adventures2Key.h"
#include "app/SceneFrame.h"
#include "core/GameLoader.h"
#include "core/PlayerPrefs.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsQueue.h"
#include "services/ErrorsHandlerManager.h"
#include "spider/BoardSPDR.h"
#include "support/GameFixture.h"
#include "text/LocalizationManager.h"

using namespace Spider;
using testsupport::GameRun;
using Keys = Spider::Adventures2Key::Prefs;

namespace {

// A store that notes, for every write of the map's points, whether a change
// of scene was already under way.
class WatchedStore : public core::MemoryPreferenceStore {
public:
    std::vector<bool> pointsWrittenDuringSceneChange;
    void SetString(const std::string& key, const std::string& value) override {
        if (key == Keys::points) {
            auto* gm = core::GameManager::instance;
            auto* rt = engine::Runtime::Instance();
            pointsWrittenDuringSceneChange.push_back(gm && gm->loader && rt &&
                                                     rt->scheduler().CountFor(gm->loader) > 0);
        }
        core::MemoryPreferenceStore::SetString(key, value);
    }
};

// One playable point between the finish and the base: a mission decided by one game.
const char* kOnePointPreset =
    R"({"rowCount":3,"colCount":1,"pointGenerationChance":0,"chance00":100,"firstActiveRow":2,"minPointsInRow":1})";

class AdventureTest : public ::testing::Test {
protected:
    WatchedStore store;
    std::string savedVersion;
    std::unique_ptr<GameRun> run;

    void SetUp() override {
        savedVersion = core::AppSettings::Current().version;
        core::AppSettings::Current().version = "5.10";
        core::PlayerPrefs::Use(&store);
        // The board's first-run help is not what these tests are about.
        core::PlayerPrefs::SetInt("isFirstRun", 1);
        core::PlayerPrefs::SetInt("isFirstRun5.10", 1);
    }
    void TearDown() override {
        run.reset();
        core::PlayerPrefs::Use(nullptr);
        core::AppSettings::Current().version = savedVersion;
    }
    void Start(bool realBoard = false) {
        run = std::make_unique<GameRun>();
        // A plain stand-in for the adventure board's scene: the map is gone while it shows.
        if (!realBoard)
            run->runtime->scenes().Register("AdventureBoard", [](engine::Scene& scene) {
                app::BuildSceneFrame(scene, engine::Color::Black(), [](engine::View*) {});
            });
        ASSERT_TRUE(run->Cmd("start")["ok"]);
    }
    void Ok(const std::string& line) {
        const auto r = run->Cmd(line);
        ASSERT_TRUE(r["ok"]) << line << ": " << r.dump();
    }
    void OpenMap() { Ok("scene Adventure"); }
    Adventures2Control* Adv() const {
        return dynamic_cast<Adventures2Control*>(run->gm()->adventureModeManager->adventures2);
    }
    GridMapControl& Map() const { return *Adv()->minigGridMap; }
    DialogAdventure& Dialog() const { return *Adv()->dialog; }
    static std::string CellName(const PointControl* p) {
        return "cell_" + std::to_string(p->_row) + std::to_string(p->_col);
    }
    // The first playable point of the map, bottom row first.
    PointControl* Playable() const {
        for (int r = Map()._rowCount - 1; r >= 0; --r)
            for (PointControl* p : Map().GetRowPoints(r))
                if (p->isEnableForMining() && !p->_isBase && !p->_isFin) return p;
        return nullptr;
    }
    void ExpectDialog(const char* headerKey, const char* textKey, std::vector<BtnType> buttons) {
        ASSERT_TRUE(Dialog().IsOpen());
        EXPECT_EQ(Dialog().headerText, Phrase(headerKey));
        EXPECT_EQ(Dialog().descriptionText, Phrase(textKey));
        EXPECT_EQ(Dialog().buttons, buttons);
        // The buttons are on the screen, under their names.
        for (BtnType b : buttons)
            EXPECT_NE(Dialog().btnsRoot->FindChild(std::string("btn_") + BtnTypeName(b)), nullptr);
    }
    // The analytics events queued so far, by action, with their parameters.
    std::vector<std::pair<std::string, std::string>> Events() const {
        std::vector<std::pair<std::string, std::string>> all;
        for (const auto& item : run->gm()->analyticsManager->Queue()->Front(1000)) {
            AnalyticsRecord r;
            if (AnalyticsRecord::FromText(item.text, r)) all.emplace_back(r.action, r.name);
        }
        return all;
    }
    int Count(const std::string& action) const {
        int n = 0;
        for (const auto& e : Events()) n += e.first == action;
        return n;
    }
    // Plays a point from its dialog, as the player does, up to the board's scene.
    void PlayFromTheMap(PointControl* p) {
        Ok("button " + CellName(p));
        ExpectDialog(Adventures2Key::_Adventure_MineInfo_Header, Adventures2Key::_Adventure_DoYouWanaMine,
                     {BtnType::PLAY, BtnType::CANCEL});
        Ok("button btn_PLAY");
        Ok("frames 40");
        ASSERT_EQ(run->Cmd("state")["scene"], "AdventureBoard");
        ASSERT_EQ(run->gm()->adventureModeManager->Map(), nullptr);
    }
};

}  // namespace

TEST_F(AdventureTest, TheFirstVisitMakesANormalMapShowsTheHelpOnceAndALaterVisitFindsItAgain) {
    Start();
    OpenMap();
    ASSERT_NE(Adv(), nullptr);
    EXPECT_EQ(Adv()->dfclt, AdventureDifficult::Normal);
    EXPECT_EQ(Map()._rowCount, 7);
    EXPECT_EQ(core::PlayerPrefs::GetInt(Keys::savedAdventure), 1);
    EXPECT_EQ(core::PlayerPrefs::GetString(Keys::mapSize), "7/5");
    const std::string points = core::PlayerPrefs::GetString(Keys::points);
    const std::string ways = core::PlayerPrefs::GetString(Keys::ways);
    EXPECT_EQ(points, Map().PointsString());
    EXPECT_TRUE(Adv()->help->IsShown());
    EXPECT_EQ(Adv()->help->txtMainRule->text, Phrase(Adventures2Key::_Adventure_HelpPanel_mainRule));
    Ok("button btnHelpBack");
    EXPECT_FALSE(Adv()->help->IsShown());

    // Out by the back key (to the table) and in again: the same map, no help,
    // and no dialog, since no point was touched.
    Ok("key Escape");
    Ok("frames 30");
    EXPECT_EQ(run->Cmd("state")["scene"], "Board");
    OpenMap();
    EXPECT_FALSE(Adv()->help->IsShown());
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_EQ(Map().PointsString(), points);
    EXPECT_EQ(Map().WaysString(), ways);

    // The menu's help shows it again; its exit leads to the main menu.
    Ok("button btnMapMenu");
    Ok("button BoardMenu_Help");
    EXPECT_TRUE(Adv()->help->IsShown());
    Ok("key Escape");  // the back key lets the help go first
    EXPECT_FALSE(Adv()->help->IsShown());
    EXPECT_EQ(run->Cmd("state")["scene"], "Adventure");
    Ok("button btnMapMenu");
    Ok("button BoardMenu_Quit");
    Ok("frames 40");
    EXPECT_EQ(run->Cmd("state")["scene"], "MainMenu");
}

TEST_F(AdventureTest, TheBackKeySavesTheMapBeforeTheSceneChanges) {
    Start();
    OpenMap();
    Ok("button btnHelpBack");
    PointControl* p = Playable();
    ASSERT_NE(p, nullptr);
    const std::string cell = std::to_string(p->_row) + "/" + std::to_string(p->_col);
    Ok("button " + CellName(p));  // the touched point becomes current; nothing is saved yet
    Ok("button btn_CANCEL");
    Ok("frames 20");
    EXPECT_EQ(core::PlayerPrefs::GetString(Keys::currPoint, ""), "");
    store.pointsWrittenDuringSceneChange.clear();
    Ok("key Escape");
    ASSERT_FALSE(store.pointsWrittenDuringSceneChange.empty());
    for (bool during : store.pointsWrittenDuringSceneChange) EXPECT_FALSE(during);
    EXPECT_EQ(core::PlayerPrefs::GetString(Keys::currPoint), cell);
    Ok("frames 30");
    EXPECT_EQ(run->Cmd("state")["scene"], "Board");
    // The exit button goes the same way.
    OpenMap();
    Ok("button btn_NO");  // the continue dialog of the touched point: it is lost
    Ok("button btn_OK");
    store.pointsWrittenDuringSceneChange.clear();
    Ok("button btnBack");
    ASSERT_FALSE(store.pointsWrittenDuringSceneChange.empty());
    for (bool during : store.pointsWrittenDuringSceneChange) EXPECT_FALSE(during);
}

TEST_F(AdventureTest, ARestoredMissionOffersToContinueItsPointAndNoBlocksIt) {
    Start();
    OpenMap();
    Ok("button btnHelpBack");
    PointControl* p = Playable();
    const int row = p->_row, col = p->_col;
    Ok("button " + CellName(p));
    Ok("button btn_CANCEL");
    Ok("key Escape");
    Ok("frames 30");
    OpenMap();
    ExpectDialog(Adventures2Key::_Adventure_MineInfo_Header, Adventures2Key::_Adventure_DoYouWannaContinue,
                 {BtnType::CONTINUE, BtnType::NO});
    // The board would be handed the point's game.
    ASSERT_TRUE(run->gm()->adventureModeManager->playing);
    EXPECT_EQ(run->gm()->adventureModeManager->playing->mineId,
              std::to_string(Map().GetPoint(row, col)->mineControl.id));
    Ok("button btn_NO");
    EXPECT_TRUE(Map().GetPoint(row, col)->isBlockage);
    // Points remain, so the mission goes on, and the loss is stored.
    ExpectDialog(Adventures2Key::_Adventure_MineFailMessageHeader,
                 Adventures2Key::_Adventure_MineFailMessageText, {BtnType::OK});
    EXPECT_NE(core::PlayerPrefs::GetString(Keys::points)
                  .find(std::to_string(row) + "/" + std::to_string(col) + "/False"),
              std::string::npos);
    // A blocked point touched again says so.
    Ok("button btn_OK");
    Ok("button " + CellName(Map().GetPoint(row, col)));
    ExpectDialog(Adventures2Key::_Adventure_BlockageMessageHeader,
                 Adventures2Key::_Adventure_BlockageMessageText, {BtnType::OK});
}

TEST_F(AdventureTest, PlayingAPointHandsItsGameToTheBoardAndAWinOfTheFirstRowEndsTheMission) {
    core::PlayerPrefs::SetString("_settings_Normal", kOnePointPreset);
    Start();
    std::vector<std::string> scenesAsked;
    run->gm()->sceneLoadReported.Add([&](const std::string& s) { scenesAsked.push_back(s); });
    OpenMap();
    Ok("button btnHelpBack");
    ASSERT_EQ(Map()._rowCount, 3);
    PointControl* p = Map().GetPoint(1, 0);
    ASSERT_TRUE(p->isEnableForMining());
    const std::string id = std::to_string(p->mineControl.id);
    PlayFromTheMap(p);
    const auto& playing = run->gm()->adventureModeManager->playing;
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->mineId, id);
    EXPECT_EQ(playing->ruleCode, "00");
    EXPECT_EQ(scenesAsked.back(), "AdventureBoard");
    EXPECT_EQ(core::PlayerPrefs::GetString(Keys::currPoint), "1/0");

    // The board reports the win and opens the map again.
    run->gm()->adventureModeManager->SetWinRewords();
    OpenMap();
    EXPECT_TRUE(Map().GetPoint(1, 0)->isDone);
    EXPECT_EQ(core::PlayerPrefs::GetInt(Keys::savedAdventure), 0);
    EXPECT_EQ(core::PlayerPrefs::GetString(Keys::points), "");
    EXPECT_TRUE(Adv()->isMissionEnd);
    ExpectDialog(Adventures2Key::_Adventure_WinMessageHeader, Adventures2Key::_Adventure_WinMessageText,
                 {BtnType::NO, BtnType::YES});
    // YES: a new mission, saved.
    Ok("button btn_YES");
    Ok("frames 30");
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_EQ(core::PlayerPrefs::GetInt(Keys::savedAdventure), 1);
    EXPECT_TRUE(Map().GetPoint(1, 0)->isEnableForMining());
    EXPECT_FALSE(Adv()->isMissionEnd);
    // The new map is on the screen: its point answers a touch.
    Ok("button cell_10");
    ExpectDialog(Adventures2Key::_Adventure_MineInfo_Header, Adventures2Key::_Adventure_DoYouWanaMine,
                 {BtnType::PLAY, BtnType::CANCEL});
    Ok("button btn_CANCEL");
    // NO of a won mission leaves for the main menu without a saved mission.
    Adv()->EndGame(true);
    Ok("button btn_NO");
    Ok("frames 40");
    EXPECT_EQ(run->Cmd("state")["scene"], "MainMenu");
    EXPECT_EQ(core::PlayerPrefs::GetInt(Keys::savedAdventure), 0);
}

TEST_F(AdventureTest, ALossReportedWhileTheMapIsClosedShowsItsOwnDialogNotContinue) {
    core::PlayerPrefs::SetString("_settings_Normal", kOnePointPreset);
    Start();
    OpenMap();
    Ok("button btnHelpBack");
    PlayFromTheMap(Map().GetPoint(1, 0));
    run->gm()->adventureModeManager->MineFail();
    EXPECT_EQ(run->gm()->adventureModeManager->pendingResult, AdventureResult::Lost);

    OpenMap();
    // The last playable point is lost: the mission is lost.
    EXPECT_TRUE(Map().GetPoint(1, 0)->isBlockage);
    ExpectDialog(Adventures2Key::_Adventure_LoseMessageHeader, Adventures2Key::_Adventure_LoseMessageText,
                 {BtnType::NO, BtnType::YES});
    EXPECT_EQ(run->gm()->adventureModeManager->pendingResult, AdventureResult::None);
    EXPECT_EQ(Count("adventure_EndMission"), 1);
    // NO ends the mission once more and leaves no saved mission.
    Ok("button btn_NO");
    EXPECT_EQ(Count("adventure_EndMission"), 2);
    EXPECT_EQ(Count("adventure_StartNewMission"), 1);
    int lostPoints = 0;
    for (const auto& [action, params] : Events())
        if (action == "adventure_PointIsDone") {
            ++lostPoints;
            EXPECT_NE(params.find("\"adventure_PointRow\":\"1\""), std::string::npos) << params;
            EXPECT_NE(params.find("\"adventure_MineResult\":\"False\""), std::string::npos) << params;
        }
    EXPECT_EQ(lostPoints, 1);
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_EQ(core::PlayerPrefs::GetInt(Keys::savedAdventure), 0);
    EXPECT_EQ(core::PlayerPrefs::GetString(Keys::points), "");
    // After the end, the menu's exit saves nothing.
    Ok("button btnMapMenu");
    Ok("button BoardMenu_Quit");
    Ok("frames 40");
    EXPECT_EQ(core::PlayerPrefs::GetInt(Keys::savedAdventure), 0);
}

TEST_F(AdventureTest, AResultLeftByARunThatEndedBeforeTheMapOpenedIsShownOnTheNextRun) {
    // Four rows: the point of row 2 is won, the mission goes on.
    core::PlayerPrefs::SetString(
        "_settings_Normal",
        R"({"rowCount":4,"colCount":1,"pointGenerationChance":0,"chance01":100,"firstActiveRow":2,"minPointsInRow":1})");
    Start();
    OpenMap();
    Ok("button btnHelpBack");
    PlayFromTheMap(Map().GetPoint(2, 0));
    Deal deal;
    deal.id = "deal-1";
    deal.Rules = "1";
    run->gm()->adventureModeManager->SaveCurrentDeal(deal);
    run->gm()->adventureModeManager->SetWinRewords();
    run.reset();  // the game ends before the map opens again

    Start();
    EXPECT_EQ(run->gm()->adventureModeManager->pendingResult, AdventureResult::None);
    OpenMap();
    EXPECT_TRUE(Map().GetPoint(2, 0)->isDone);
    EXPECT_TRUE(Map().GetPoint(1, 0)->isEnableForMining());
    ExpectDialog(Adventures2Key::_Adventure_MineDoneMessageHeader,
                 Adventures2Key::_Adventure_MineIsDoneMessageText, {BtnType::OK});
    // The deal the board attached in this run was lost with it; the result is not.
    EXPECT_NE(core::PlayerPrefs::GetString(Keys::points).find("2/0/True"), std::string::npos);
    EXPECT_FALSE(core::PlayerPrefs::HasKey(Keys::pendingResult));
}

TEST_F(AdventureTest, ADealAttachedWhileTheMapIsClosedReachesThePoint) {
    Start();
    OpenMap();
    Ok("button btnHelpBack");
    PointControl* p = Playable();
    const int row = p->_row, col = p->_col;
    PlayFromTheMap(p);
    Deal deal;
    deal.id = "deal-77";
    deal.Rules = "0";
    run->gm()->adventureModeManager->SaveCurrentDeal(deal);
    EXPECT_EQ(run->gm()->adventureModeManager->playing->dealID, "deal-77");
    OpenMap();
    EXPECT_EQ(Map().GetPoint(row, col)->mineControl.dealID, "deal-77");
    EXPECT_EQ(core::PlayerPrefs::GetString(Keys::adventureDealID), "deal-77");
    // No result came: the player is asked to continue.
    ExpectDialog(Adventures2Key::_Adventure_MineInfo_Header, Adventures2Key::_Adventure_DoYouWannaContinue,
                 {BtnType::CONTINUE, BtnType::NO});
    // A report while the map is open reaches it at once.
    run->gm()->adventureModeManager->MineFail();
    EXPECT_TRUE(Map().GetPoint(row, col)->isBlockage);
    EXPECT_EQ(run->gm()->adventureModeManager->pendingResult, AdventureResult::None);
    EXPECT_NE(Dialog().headerText, Phrase(Adventures2Key::_Adventure_MineInfo_Header));
}

TEST_F(AdventureTest, ADamagedStoredMapOrPresetIsGivenUpWithAWarningAndTheGameGoesOn) {
    struct Damage {
        const char* what;
        const char* key;
        const char* text;
    };
    const Damage damages[] = {
        {"points", Keys::points, "0/0/False/0/1/5/00///True|"},
        {"ways", Keys::ways, "0?/|"},
        {"current point", Keys::currPoint, "8/8"},
        {"map size", Keys::mapSize, "40/2"},
        {"preset", "_settings_Normal", "{\"rowCount\":"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        store.pointsWrittenDuringSceneChange.clear();
        Start();
        OpenMap();
        const std::string points = core::PlayerPrefs::GetString(Keys::points);
        run.reset();
        core::PlayerPrefs::SetString(d.key, d.text);
        Start();
        const int reported = run->gm()->errors->reported;
        OpenMap();
        EXPECT_GT(run->gm()->errors->reported, reported);
        EXPECT_FALSE(run->gm()->errors->inProcess);  // a warning: no error dialog
        EXPECT_EQ(run->Cmd("state")["scene"], "Adventure");
        // A whole map of the default record, stored in place of the damaged one.
        EXPECT_EQ(Map()._rowCount, 7);
        EXPECT_EQ(Map()._colCount, 5);
        EXPECT_EQ(core::PlayerPrefs::GetString(Keys::points), Map().PointsString());
        if (std::string(d.key) != "_settings_Normal")
            EXPECT_NE(core::PlayerPrefs::GetString(Keys::points), points);
        run.reset();
        core::PlayerPrefs::DeleteKey("_settings_Normal");
    }
}

TEST_F(AdventureTest, RemotePresetsAreStoredAsTheyCameAndTakeEffectWithTheNextMission) {
    Start();
    OpenMap();
    Ok("button btnHelpBack");
    auto* remote = run->gm()->remoteConfig;
    remote->_adv_easy = "{}";
    remote->_adv_normal = R"({"rowCount":4,"colCount":3,"minPointsInRow":1})";
    remote->_adv_hard = "";
    remote->_adv_isEnabled = true;
    remote->LoadEvent.Invoke();
    EXPECT_EQ(core::PlayerPrefs::GetString("_settings_Easy"), "{}");
    EXPECT_EQ(core::PlayerPrefs::GetString("_settings_Normal"), remote->_adv_normal);
    EXPECT_EQ(core::PlayerPrefs::GetString("_settings_Hard", "?"), "");
    EXPECT_TRUE(Adv()->AdventureIsEnabled());
    // The map on the screen keeps its size; the next mission takes the new one.
    EXPECT_EQ(Map()._rowCount, 7);
    Ok("button btnMapMenu");
    Ok("button _StartNew");
    Ok("frames 30");
    EXPECT_EQ(Map()._rowCount, 7) << "the presets are read when the adventure initializes";
    Adv()->EndGame(true);
    Ok("button btn_YES");
    Ok("frames 30");
    EXPECT_EQ(Map()._rowCount, 4);
    EXPECT_EQ(Map()._colCount, 3);
    EXPECT_EQ(core::PlayerPrefs::GetString(Keys::mapSize), "4/3");
}

TEST_F(AdventureTest, AnotherVersionOfTheGameStartsTheAdventureAfresh) {
    struct Case {
        const char* version;
        const char* stored;  // "_currAppVersion" before, nullptr for none
        bool keepsTheMission;
        const char* storedAfter;  // nullptr: still absent
    };
    const Case cases[] = {
        {"5.01", nullptr, true, nullptr},  // the version the key's default names
        {"5.10", nullptr, false, "5.10"},
        {"5.10", "5.10", true, "5.10"},
        {"5.11", "5.10", false, "5.11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " over " + (c.stored ? c.stored : "nothing"));
        // A saved mission from before.
        core::PlayerPrefs::SetInt(Keys::savedAdventure, 1);
        core::PlayerPrefs::SetString(Keys::points, "saved");
        if (c.stored)
            core::PlayerPrefs::SetString(Keys::currAppVersion, c.stored);
        else
            core::PlayerPrefs::DeleteKey(Keys::currAppVersion);
        core::AppSettings::Current().version = c.version;
        Adventures2Control adventure;  // no views: the version check alone
        adventure.Initialize();
        EXPECT_EQ(core::PlayerPrefs::GetInt(Keys::savedAdventure) == 1, c.keepsTheMission);
        EXPECT_EQ(core::PlayerPrefs::GetString(Keys::points) == "saved", c.keepsTheMission);
        if (c.storedAfter)
            EXPECT_EQ(core::PlayerPrefs::GetString(Keys::currAppVersion), c.storedAfter);
        else
            EXPECT_FALSE(core::PlayerPrefs::HasKey(Keys::currAppVersion));
    }
}

TEST_F(AdventureTest, ATurnOfTheScreenBuildsTheMapAgainFromWhatWasSaved) {
    Start();
    OpenMap();
    Ok("button btnHelpBack");
    PointControl* p = Playable();
    const std::string cell = CellName(p);
    Ok("button " + cell);
    Ok("button btn_CANCEL");
    const std::string points = Map().PointsString(), ways = Map().WaysString();
    // The window turns from landscape to portrait.
    run->backend.SetWindowSize({1280, 720});
    Ok("frames 5");
    ASSERT_FALSE(run->gm()->isPortrait);
    const bool portrait = false;
    run->backend.SetWindowSize({720, 1280});
    Ok("frames 10");
    ASSERT_EQ(run->Cmd("state")["scene"], "Adventure");
    EXPECT_TRUE(Adv()->isLoaded);
    EXPECT_EQ(Adv()->builtPortrait, !portrait);
    EXPECT_NE(Map()._mapRoot->name.find(portrait ? "Landscape" : "Portraite"), std::string::npos);
    EXPECT_EQ(Map().PointsString(), points);
    EXPECT_EQ(Map().WaysString(), ways);
    // The touched point was saved on the way, so it is offered to continue.
    ExpectDialog(Adventures2Key::_Adventure_MineInfo_Header, Adventures2Key::_Adventure_DoYouWannaContinue,
                 {BtnType::CONTINUE, BtnType::NO});
}

TEST_F(AdventureTest, APointGivenUpOnTheAdventureBoardIsLostOnTheMap) {
    core::PlayerPrefs::SetString("_settings_Normal", kOnePointPreset);
    core::PlayerPrefs::SetInt("_Animatioin", 0);
    Start(/*realBoard=*/true);
    OpenMap();
    Ok("button btnHelpBack");
    PlayFromTheMap(Map().GetPoint(1, 0));
    // The board plays the point's game: its deal is attached to the point.
    ASSERT_NE(run->gm()->board, nullptr);
    const std::string dealId = run->gm()->board->deal.id;
    EXPECT_FALSE(dealId.empty());
    EXPECT_EQ(core::PlayerPrefs::GetString(Keys::adventureDealID), dealId);
    // Given up from the board's menu, the point is lost and the board goes back to the map.
    Ok("menu");
    Ok("button btnQuit");
    Ok("wait 1.5");
    ASSERT_EQ(run->Cmd("state")["scene"], "Adventure");
    EXPECT_TRUE(Map().GetPoint(1, 0)->isBlockage);
    EXPECT_EQ(Map().GetPoint(1, 0)->mineControl.dealID, dealId);
    ExpectDialog(Adventures2Key::_Adventure_LoseMessageHeader, Adventures2Key::_Adventure_LoseMessageText,
                 {BtnType::NO, BtnType::YES});
}

TEST_F(AdventureTest, ATestBuildOpensTheTuningPanelFromTheMapAndAPlayersBuildHasNone) {
    for (bool testBuild : {false, true}) {
        SCOPED_TRACE(testBuild ? "test build" : "player's build");
        Start();
        run->gm()->isTest = testBuild;
        OpenMap();
        if (Adv()->help->IsShown()) Ok("button btnHelpBack");  // the first visit only
        const auto open = run->Cmd("button btnTuning");
        EXPECT_EQ(open["ok"], testBuild) << open.dump();
        if (testBuild) {
            ASSERT_NE(Adv()->tuning, nullptr);
            EXPECT_TRUE(Adv()->tuning->view()->ActiveInHierarchy());
            EXPECT_EQ(Adv()->tuning->inputs[0]->text(), "7");
            Adv()->tuning->inputs[0]->SetText("8");
            Ok("button btnSave");
            EXPECT_EQ(core::PlayerPrefs::GetInt("_rowCount"), 8);
            Ok("key Escape");  // the back key closes the panel first
            EXPECT_FALSE(Adv()->tuning->view()->ActiveInHierarchy());
            EXPECT_EQ(run->Cmd("state")["scene"], "Adventure");
        }
        run.reset();
    }
}

TEST_F(AdventureTest, TheMapFitsTheScreenInBothShapesAndALargerMapScrolls) {
    struct Case {
        engine::Vec2 window;
        const char* preset;  // nullptr: the default record
        bool fits;
    };
    const Case cases[] = {
        {{1280, 720}, nullptr, true},
        {{720, 1280}, nullptr, true},
        {{1280, 720},
         R"({"rowCount":10,"colCount":10,"minPointsInRow":2,"pointGenerationChance":99})",
         false},
        {{720, 1280},
         R"({"rowCount":10,"colCount":10,"minPointsInRow":2,"pointGenerationChance":99})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.window.x)) + "x" + std::to_string(int(c.window.y)) +
                     (c.preset ? " large" : " default"));
        core::PlayerPrefs::SetInt("_Orientation", c.window.y > c.window.x ? 0 : 1);
        if (c.preset)
            core::PlayerPrefs::SetString("_settings_Normal", c.preset);
        else
            core::PlayerPrefs::DeleteKey("_settings_Normal");
        core::PlayerPrefs::SetInt(Keys::savedAdventure, 0);
        Start();
        run->backend.SetWindowSize(c.window);
        Ok("frames 3");
        OpenMap();
        if (Adv()->help->IsShown()) Ok("button btnHelpBack");
        Ok("frames 3");
        const engine::Rect screen = Adv()->view()->WorldRect();
        const engine::Rect bar = Adv()->view()->FindChild("TopBar")->WorldRect();
        const engine::Rect map = Map().view()->WorldRect();
        std::vector<engine::Rect> cells;
        for (int r = 0; r < Map()._rowCount; ++r)
            for (PointControl* p : Map().GetRowPoints(r)) {
                const engine::Rect cell = p->views.cell->WorldRect();
                EXPECT_TRUE(map.Contains(cell.min) && map.Contains(cell.max))
                    << CellName(p) << " lies off the map";
                if (c.fits) {
                    EXPECT_TRUE(screen.Contains(cell.min) && screen.Contains(cell.max))
                        << CellName(p) << " is off-screen";
                    EXPECT_LT(cell.max.y, bar.min.y) << CellName(p) << " is under the bar";
                }
                for (const engine::Rect& other : cells) EXPECT_FALSE(cell.Overlaps(other)) << CellName(p);
                cells.push_back(cell);
            }
        EXPECT_EQ(cells.empty(), false);
        auto* scroll = dynamic_cast<engine::ScrollView*>(Adv()->view()->FindChild("MapScroll"));
        ASSERT_NE(scroll, nullptr);
        if (c.fits) {
            EXPECT_LE(map.Width(), screen.Width() + 0.5f);
            EXPECT_LE(map.Height(), screen.Height() + 0.5f);
        } else {
            // Larger than the screen: a drag moves the map.
            EXPECT_GT(map.Width() * map.Height(), screen.Width() * screen.Height());
            const engine::Vec2 before = Map().view()->rect.anchoredPosition;
            engine::PointerEventData drag;
            drag.delta = {-200, 200};
            scroll->OnDrag(drag);
            EXPECT_NE(Map().view()->rect.anchoredPosition, before);
        }
        run.reset();
    }
}

TEST_F(AdventureTest, APresetTheMapCannotBeMadeInGivesWayToTheDefaultRecord) {
    struct Case {
        const char* preset;
        const char* field;  // named in the warning
    };
    const Case cases[] = {
        {R"({"rowCount":6})", "colCount"},
        {R"({"rowCount":12,"colCount":5,"minPointsInRow":1})", "rowCount"},
        {R"({"rowCount":1,"colCount":5,"minPointsInRow":1})", "rowCount"},
        // A map of the default size, but weights, rows or draws that mean nothing:
        // the arithmetic of the rule draw and of the playable rows would overflow,
        // and endless draws of points would freeze the game.
        {R"({"rowCount":7,"colCount":5,"chance11":-2147483648,"minPointsInRow":1})", "chance11"},
        {R"({"rowCount":7,"colCount":5,"firstActiveRow":-2147483648,"minPointsInRow":1})", "firstActiveRow"},
        {R"({"rowCount":7,"colCount":5,"minPointsInRow":2147483647})", "minPointsInRow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        core::PlayerPrefs::SetString("_settings_Normal", c.preset);
        core::PlayerPrefs::SetInt(Keys::savedAdventure, 0);
        Start();
        const int reported = run->gm()->errors->reported;
        OpenMap();
        EXPECT_GT(run->gm()->errors->reported, reported);
        EXPECT_FALSE(run->gm()->errors->inProcess);
        const std::string lastError = core::PlayerPrefs::GetString(ErrorKey::LastError);
        EXPECT_NE(lastError.find(c.field), std::string::npos) << lastError;
        EXPECT_EQ(Adv()->settings.GetSettings(), SettingItem{}) << "the default record is in use";
        EXPECT_EQ(Map()._rowCount, 7);
        EXPECT_EQ(Map()._colCount, 5);
        EXPECT_EQ(core::PlayerPrefs::GetString(Keys::mapSize), "7/5");
        run.reset();
    }
}

TEST_F(AdventureTest, ARemotePresetOutsideItsRangesGivesWayToTheDefaultRecord) {
    Start();
    OpenMap();
    Ok("button btnHelpBack");
    auto* remote = run->gm()->remoteConfig;
    remote->_adv_normal = R"({"rowCount":7,"colCount":5,"chance11":-2147483648,"minPointsInRow":1})";
    remote->LoadEvent.Invoke();
    Adv()->EndGame(true);
    const int reported = run->gm()->errors->reported;
    Ok("button btn_YES");
    Ok("frames 30");
    EXPECT_GT(run->gm()->errors->reported, reported);
    EXPECT_EQ(Adv()->settings.GetSettings(), SettingItem{}) << "the default record is in use";
    EXPECT_EQ(core::PlayerPrefs::GetString(Keys::mapSize), "7/5");
}
