// The adventure board: a point's game on the regular table, kept apart from the
// regular saved game, with its result sent to the adventure.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "adventure/AdventureBoardMenu.h"
#include "adventure/AdventureBoardSPDR.h"
#include "adventure/AdventureModeManager.h"
#include "app/SceneFrame.h"
#include "core/EventManager.h"
#include "core/FadeAnimator.h"
#include "core/GameManager.h"
#include "core/Prefs.h"
#include "deals/Deal.h"
#include "engine/Log.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "progress/Player.h"
#include "spider/Card.h"
#include "spider/Pile.h"
#include "support/GameFixture.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"

using Kestrune::AdventureBoardMenu;
using Kestrune::AdventureBoardSPDR;
using Spider::AdventureResult;
using Spider::BoardSPDR;
using Spider::Deal;

namespace {

// The store of a run, telling each write to a listener as it happens.
class WatchedStore : public core::MemoryPreferenceStore {
public:
    std::function<void(const std::string& key)> onWrite;
    void SetInt(const std::string& key, int value) override {
        MemoryPreferenceStore::SetInt(key, value);
        if (onWrite) onWrite(key);
    }
    void SetString(const std::string& key, const std::string& value) override {
        MemoryPreferenceStore::SetString(key, value);
        if (onWrite) onWrite(key);
    }
};

// What a player sees of a table, and the move log behind its undo.
struct Table {
    std::vector<std::string> columns, stock, drops;
    std::string log, dealId;
    int points = 0, moves = 0;
    bool operator==(const Table&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Table& t) {
        out << "deal " << t.dealId << ", " << t.points << " points, " << t.moves << " moves, log " << t.log
            << ", columns";
        for (const auto& c : t.columns) out << " " << c;
        return out;
    }
};

std::vector<std::string> Codes(const std::vector<Spider::PileSPDR*>& piles) {
    std::vector<std::string> out;
    for (const auto* p : piles) out.push_back(Deal::CardsToStringWithFlip(p->cards));
    return out;
}
std::vector<std::string> Codes(const std::vector<Spider::Pile*>& piles) {
    std::vector<std::string> out;
    for (const auto* p : piles) out.push_back(Deal::CardsToStringWithFlip(p->cards));
    return out;
}

Table Snapshot(const BoardSPDR* b) {
    return Table{Codes(b->colomns),
                 Codes(b->foundations),
                 Codes(b->drops),
                 b->Model().LogText(),
                 b->deal.id,
                 b->Views().indicators->points->getIntValue(),
                 b->Views().indicators->moves->getIntValue()};
}

// A full king-to-ace run of a suit, face up.
std::string RunOf(char suit, const char* ranks = "KQJT98765432A") {
    std::string s;
    for (const char* r = ranks; *r; ++r) s += std::string(1, *r) + suit + "1";
    return s;
}

class AdventureBoardTest : public ::testing::Test {
protected:
    static constexpr double kPause = 0.3;
    static constexpr double kRunLeaves = kPause + 3.0 / 60;

    WatchedStore store;
    std::string savedVersion;
    std::unique_ptr<testsupport::GameRun> run;
    BoardSPDR* board = nullptr;  // the table of the current scene

    void SetUp() override {
        savedVersion = core::AppSettings::Current().version;
        core::AppSettings::Current().version = "5.10";
        core::PlayerPrefs::Use(&store);
        // Four suits on the regular table, which deals at random; no animation,
        // quick pauses, the first run's help already seen.
        store.SetInt("_Rule", 2);
        store.SetInt("_Difficulty", 2);
        store.SetInt("_AutoMove", 1);
        store.SetInt("_AutoHint", 0);
        store.SetInt("_Animatioin", 0);
        store.SetInt("_AnimationSpeed", 2);
        store.SetInt("_Orientation", 1);
        store.SetInt("_isXPEnabled", 1);
        store.SetInt("isFirstRun", 0);
        store.SetInt("isFirstRun5.10", 0);
        run = std::make_unique<testsupport::GameRun>();
        // The map is not what these tests are about: a plain scene stands in for it,
        // so that no mission of the map takes the results or the point's deal.
        run->runtime->scenes().Register("Adventure", [](engine::Scene& scene) {
            app::BuildSceneFrame(scene, engine::Color::Black(), [](engine::View*) {});
        });
        auto r = run->Cmd("start");
        ASSERT_TRUE(r["ok"]) << r.dump();
        ASSERT_EQ(r["scene"], "Board");
        board = Current();
    }
    void TearDown() override {
        store.onWrite = nullptr;
        run.reset();
        core::PlayerPrefs::Use(nullptr);
        core::AppSettings::Current().version = savedVersion;
    }

    nlohmann::json Cmd(const std::string& line) { return run->Cmd(line); }
    void Wait(double seconds) { Cmd("wait " + std::to_string(seconds)); }
    std::string Scene() const { return run->runtime->scenes().CurrentName(); }
    Spider::AdventureModeManager* Adventure() const { return run->gm()->adventureModeManager; }
    AdventureBoardSPDR* Point() const { return dynamic_cast<AdventureBoardSPDR*>(board); }

    BoardSPDR* Current() {
        BoardSPDR* b = run->gm()->board;
        if (b) b->pauseTime = static_cast<float>(kPause);
        return b;
    }

    // Hands a point's game to the adventure board as the map does, and opens it.
    AdventureBoardSPDR* PlayPoint(const std::string& ruleCode, const std::string& dealID = "") {
        Adventure()->playing = Spider::AdventurePointGame{"815", ruleCode, dealID};
        Adventure()->pendingResult = AdventureResult::None;  // the map has taken the last result
        auto r = Cmd("scene AdventureBoard");
        EXPECT_TRUE(r["ok"]) << r.dump();
        board = Current();
        EXPECT_NE(Point(), nullptr) << "no adventure board in " << Scene();
        return Point();
    }
    BoardSPDR* OpenRegularBoard() {
        EXPECT_TRUE(Cmd("scene Board")["ok"]);
        board = Current();
        return board;
    }

    // Makes a legal move of the table, or deals a row when there is none.
    void Move() {
        for (auto* from : board->colomns)
            for (auto* card : from->cards)
                for (auto* to : board->colomns)
                    if (board->CanPlayerMove(card, to)) {
                        ASSERT_TRUE(board->PlayerMove(card, to));
                        return;
                    }
        ASSERT_TRUE(board->dealEnabled());
        board->DealFoundation();
    }

    // Lays a position on a fresh pack, as a saved game's codes are read.
    void Lay(const std::vector<std::string>& columns, const std::vector<std::string>& drops = {}) {
        board->StopAllCoroutines();
        board->ClearVariables();
        board->CreateDeck();
        for (size_t i = 0; i < columns.size(); ++i)
            board->LoadPileWithFlipReplaceSuits(board->colomns[i], columns[i]);
        for (size_t i = 0; i < drops.size(); ++i)
            board->LoadPileWithFlipReplaceSuits(board->drops[i], drops[i]);
        board->Views().indicators->ResetAll();
    }
    // Wins the game on the table with its last move: the ace completes the eighth run.
    void Win() {
        std::vector<std::string> drops;
        for (char s : {'S', 'S', 'H', 'H', 'D', 'D', 'C'}) drops.push_back(RunOf(s));
        Lay({RunOf('C', "KQJT98765432"), "AC1"}, drops);
        ASSERT_TRUE(board->PlayerMove(board->colomns[1]->cards[0], board->colomns[0]));
        Wait(kRunLeaves);
        ASSERT_TRUE(board->WIN());
    }
    // The back key, then the time the change of scene takes.
    void Back() {
        ASSERT_TRUE(Cmd("key Escape")["ok"]);
        Wait(0.6);
    }
    void GiveUp() {
        ASSERT_TRUE(Cmd("menu")["ok"]);
        ASSERT_TRUE(Cmd("button btnQuit")["ok"]);
        Wait(0.6);
    }
};

}  // namespace

TEST_F(AdventureBoardTest, APointsRuleCodeChoosesTheRuleAndTheDealWhichIsAttachedToThePoint) {
    struct Case {
        const char* code;
        const char* rule;
        int difficulty;
    };
    const Case cases[] = {{"00", "0", 0},
                          {"01", "1", 0},
                          {"02", "2", 0},
                          {"10", "0", 1},
                          {"11", "1", 1},
                          // a code of no known form is played as the commonest one
                          {"7x", "0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        AdventureBoardSPDR* b = PlayPoint(c.code);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->rule, c.rule);
        EXPECT_EQ(b->dfclt, c.difficulty);
        size_t columns = 0, stock = 0;
        for (auto* p : b->colomns) columns += p->cards.size();
        for (auto* p : b->foundations) stock += p->cards.size();
        EXPECT_EQ(columns, 54u);
        EXPECT_EQ(stock, 50u);
        // A proven deal of the shipped table for difficulty 0.
        if (c.difficulty == 0) EXPECT_FALSE(b->deal.isRandom);
        // The deal is the point's: attached through the adventure, record and id alike.
        const Deal attached = Deal::FromJson(store.GetString("_adventureDeal"));
        EXPECT_EQ(attached.id, b->deal.id);
        EXPECT_EQ(attached.Rules, c.rule);
        EXPECT_EQ(attached.StartColomns, b->deal.StartColomns);
        EXPECT_EQ(store.GetString("_adventureDealID"), b->deal.id);
        EXPECT_EQ(Adventure()->playing->dealID, b->deal.id);
        EXPECT_EQ(store.GetInt("_Rule"), 2) << "the rule setting is the regular table's";
    }
}

TEST_F(AdventureBoardTest, ARegularGameInProgressIsIntactAfterAnAdventureGame) {
    Move();
    Move();
    const Table regular = Snapshot(board);
    const std::string regularId = store.GetString("_currentDealID_2");
    ASSERT_EQ(regularId, regular.dealId);

    // Each way an adventure game of the same rule variant ends or is left.
    struct Case {
        const char* name;
        std::function<void()> play;
    };
    const Case cases[] = {
        {"left by the back key",
         [&] {
             Move();
             Move();
             Back();
         }},
        {"won", [&] { Win(); }},
        {"given up",
         [&] {
             Move();
             GiveUp();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(PlayPoint("02"), nullptr);
        ASSERT_NE(board->deal.id, regular.dealId);
        c.play();
        EXPECT_EQ(store.GetString("_currentDealID_2"), regularId);
        OpenRegularBoard();
        EXPECT_EQ(Snapshot(board), regular);
        EXPECT_TRUE(board->undoEnabled());
    }
}

TEST_F(AdventureBoardTest, APointPlaysItsOwnDealAndResumesExactlyWhereItWasLeft) {
    // Played, left, and the regular table of the same rule played since.
    auto leaveAPoint = [&](Table& left, Deal& attached) {
        PlayPoint("02");
        attached = Deal::FromJson(store.GetString("_adventureDeal"));
        Move();
        Move();
        Move();
        left = Snapshot(board);
        Back();
        ASSERT_EQ(Scene(), AdventureBoardSPDR::MapScene());
        OpenRegularBoard();
        Move();
    };
    struct Case {
        const char* name;
        std::function<void(const Deal& attached)> before;  // what happened to the point's deal meanwhile
        bool sameDeal;                                     // the point plays the deal it carries
        bool resumed;                                      // where it was left; otherwise from its start
        bool otherDeal;                                    // the point carries a deal other than the one kept
    };
    const Case cases[] = {
        {"kept by the table", [](const Deal&) {}, true, true, false},
        {"attached but never laid out", [&](const Deal&) { store.SetString("_currentDealID_Adventure", ""); },
         true, false, false},
        {"the table's save damaged",
         [&](const Deal&) { store.SetString("_currentDeal_Adventure", "{\"id\":"); }, false, false, false},
        {"another point's deal kept", [](const Deal&) {}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table left;
        Deal attached;
        leaveAPoint(left, attached);
        if (HasFatalFailure()) return;
        c.before(attached);
        PlayPoint("02", c.otherDeal ? "1234567" : attached.id);
        EXPECT_EQ(board->deal.id == attached.id, c.sameDeal);
        if (c.resumed) {
            EXPECT_EQ(Snapshot(board), left);
            EXPECT_TRUE(board->undoEnabled());
        } else if (c.sameDeal) {
            EXPECT_EQ(Codes(board->colomns), attached.StartColomns);
            EXPECT_EQ(Codes(board->foundations), attached.StartFoundations);
            EXPECT_TRUE(board->Model().log.empty());
            EXPECT_EQ(board->Views().indicators->moves->getIntValue(), 0);
        } else {
            // A new deal, attached to the point in the place of the one that could not be played.
            EXPECT_EQ(store.GetString("_adventureDealID"), board->deal.id);
            EXPECT_EQ(Adventure()->playing->dealID, board->deal.id);
        }
    }
}

TEST_F(AdventureBoardTest, AWonPointGivesNoExperienceButCountsForItsRule) {
    struct Case {
        const char* name;
        bool adventure;
        int experience;
    };
    const Case cases[] = {{"regular board", false, 120}, {"adventure board", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.adventure) PlayPoint("02");
        const int xp = run->gm()->player->XP();
        const int played = store.GetInt("_StatisticsGamesPlayed2"),
                  won = store.GetInt("_StatisticsGamesWon2");
        Win();
        EXPECT_EQ(run->gm()->player->XP() - xp, c.experience);
        EXPECT_EQ(store.GetInt("_StatisticsGamesPlayed2"), played + 1);
        EXPECT_EQ(store.GetInt("_StatisticsGamesWon2"), won + 1);
        EXPECT_EQ(store.GetInt("_StatisticsCurrentWinningStreak2"), won + 1);
        // The victory panel promises only what the game gives.
        ASSERT_TRUE(board->Views().dialog->victoryShown());
        EXPECT_EQ(board->Views().dialog->vict_coins->activeSelf(), c.experience > 0);
    }
}

TEST_F(AdventureBoardTest, EndingAPointsGameClearsItsDealAndTellsTheAdventure) {
    Move();
    const std::string regularId = store.GetString("_currentDealID_2");
    ASSERT_FALSE(regularId.empty());
    struct Case {
        const char* name;
        std::function<void()> end;
        AdventureResult result;
    };
    const Case cases[] = {
        {"won, then the victory panel's button",
         [&] {
             Win();
             EXPECT_EQ(Adventure()->pendingResult, AdventureResult::Won);
             ASSERT_TRUE(Cmd("button vict_btnOK")["ok"]);
             Wait(1);
         },
         AdventureResult::Won},
        {"given up from the menu",
         [&] {
             ASSERT_TRUE(Cmd("menu")["ok"]);
             ASSERT_TRUE(Cmd("button btnQuit")["ok"]);
             // The point is lost at once; the menu stays a moment before it closes.
             EXPECT_EQ(Adventure()->pendingResult, AdventureResult::Lost);
             EXPECT_TRUE(board->Views().boardMenu->IsOpen());
             Wait(AdventureBoardMenu::kCloseDelay + 0.05);
             EXPECT_FALSE(board->Views().boardMenu->IsOpen());
             Wait(0.6);
         },
         AdventureResult::Lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayPoint("02");
        Move();
        ASSERT_FALSE(store.GetString("_adventureDeal").empty());
        c.end();
        EXPECT_EQ(Adventure()->pendingResult, c.result);
        EXPECT_EQ(store.GetString("_adventureDeal"), "");
        EXPECT_EQ(store.GetString("_adventureDealID"), "");
        EXPECT_EQ(store.GetString("_currentDealID_2"), regularId);
        // Back on the map, not on a new game of either table.
        EXPECT_EQ(Scene(), AdventureBoardSPDR::MapScene());
    }
    // A table opened again before the map took the result sends the player to the map.
    Adventure()->pendingResult = AdventureResult::Won;
    Cmd("scene AdventureBoard");
    Wait(0.6);
    EXPECT_EQ(Scene(), AdventureBoardSPDR::MapScene());
}

TEST_F(AdventureBoardTest, TheAutomaticHintNeverShowsOnTheAdventureBoard) {
    store.SetInt("_AutoHint", 1);
    struct Case {
        const char* name;
        bool adventure;
    };
    for (const Case& c : {Case{"regular board", false}, Case{"adventure board", true}}) {
        SCOPED_TRACE(c.name);
        if (c.adventure)
            PlayPoint("02");
        else
            OpenRegularBoard();
        Lay({"9S1", "8S1", "KH1"});
        board->ResetAutoHintCounter();
        // However the setting is read again: when the settings close too.
        run->gm()->eventManager->settingsClosed.Invoke();
        Wait(10.5);
        EXPECT_EQ(board->TintedCards().empty(), c.adventure) << "tinted " << board->TintedCards().size();
    }
}

TEST_F(AdventureBoardTest, TheMenuHasNoNewGameAndItsSaveEntrySavesAndStays) {
    PlayPoint("02");
    auto* menu = board->Views().boardMenu;
    ASSERT_TRUE(Cmd("menu")["ok"]);
    std::vector<std::string> shown;
    for (auto* b :
         {menu->startnewgame, menu->redeal, menu->settings, menu->statistics, menu->showhelp, menu->exit})
        if (b->activeSelf()) shown.push_back(b->name);
    std::vector<std::string> expected{"btnRestartThis", "btnSettings"};
    if (run->runtime->scenes().Has("Statistics")) expected.push_back("btnStatistics");
    expected.insert(expected.end(), {"btnShowHelp", "btnQuit"});
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(menu->settings->Caption()->text, Spider::Phrase("AdventureBoard_SaveGame"));
    EXPECT_EQ(menu->exit->Caption()->text, Spider::Phrase("AdventureBoard_GiveUp"));
    // The panel holds its entries with even margins: no empty room where the new game was.
    Cmd("frames 1");
    const engine::Rect panel = menu->menuPanel->WorldRect();
    const engine::Rect first = menu->redeal->WorldRect(), last = menu->exit->WorldRect();
    EXPECT_TRUE(panel.Contains(first.min) && panel.Contains(last.max));
    const float before = std::min(first.min.y, last.min.y) - panel.min.y;
    const float after = panel.max.y - std::max(first.max.y, last.max.y);
    EXPECT_NEAR(before, after, 1.0f);

    // The save entry: the time played so far is saved, the table stays.
    Cmd("button BoardMenuShade");
    Wait(2);
    ASSERT_LT(core::Prefs::GetInt("_timeAdventure"), 2);
    const int regularTime = core::Prefs::GetInt("_time2");
    Cmd("menu");
    ASSERT_TRUE(Cmd("button btnSettings")["ok"]);
    EXPECT_GE(core::Prefs::GetInt("_timeAdventure"), 2);
    EXPECT_EQ(core::Prefs::GetInt("_time2"), regularTime);
    Wait(AdventureBoardMenu::kCloseDelay + 0.05);
    EXPECT_FALSE(menu->IsOpen());
    Wait(0.5);
    EXPECT_EQ(Scene(), "AdventureBoard");
    EXPECT_EQ(Adventure()->pendingResult, AdventureResult::None);

    // Nor does the new-game key start another game.
    const std::string deal = board->deal.id;
    Cmd("key N");
    Wait(0.5);
    EXPECT_EQ(board->deal.id, deal);
    EXPECT_FALSE(board->Views().dialog->current.has_value());
}

TEST_F(AdventureBoardTest, TheScreensTheMenuOpensComeBackToThePointsGame) {
    if (!run->runtime->scenes().Has("Statistics")) GTEST_SKIP() << "the game has no statistics screen";
    PlayPoint("02");
    Move();
    const Table left = Snapshot(board);
    Cmd("menu");
    ASSERT_TRUE(Cmd("button btnStatistics")["ok"]);
    Wait(0.6);
    ASSERT_EQ(Scene(), "Statistics");
    Back();
    ASSERT_EQ(Scene(), "AdventureBoard");
    board = Current();
    EXPECT_EQ(Snapshot(board), left);
}

TEST_F(AdventureBoardTest, TheBackKeySavesTheGameBeforeTheSceneChanges) {
    PlayPoint("02");
    Wait(2);
    // Each save of the time as it happens, and whether the screen was by then
    // fading out for the change of scene.
    std::vector<std::pair<int, bool>> saves;
    store.onWrite = [&](const std::string& key) {
        if (key != core::Prefs::Key("_timeAdventure")) return;
        const auto* shade = run->gm()->GetCurAnimation();
        saves.emplace_back(store.GetInt(key), shade && shade->lastTrigger() == "ToBlack");
    };
    const int seconds = board->Views().indicators->timer->secondsP;
    ASSERT_GE(seconds, 2);
    ASSERT_TRUE(Cmd("key Escape")["ok"]);
    ASSERT_FALSE(saves.empty()) << "the back key saved nothing";
    EXPECT_GE(saves.front().first, seconds);
    EXPECT_FALSE(saves.front().second) << "the scene began to change before the game was saved";
    Wait(0.6);
    EXPECT_EQ(Scene(), AdventureBoardSPDR::MapScene());
    // Left, not lost: the point's game is still there to resume.
    EXPECT_EQ(Adventure()->pendingResult, AdventureResult::None);
    EXPECT_FALSE(store.GetString("_adventureDeal").empty());
}
