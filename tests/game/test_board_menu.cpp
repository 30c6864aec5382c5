// The controls over the table: the board menu, the help, the profile panel,
// the back key and the desktop keys.
#include <gtest/gtest.h>

#include "core/CrossSceneParameters.h"
#include "core/GameLoader.h"
#include "progress/StatisticsManager.h"
#include "spider/BoardMenu.h"
#include "support/BoardFixture.h"
#include "text/LocalizationManager.h"

using namespace testsupport;

namespace {

class MenuTest : public BoardTest {
protected:
    Spider::BoardMenuSPDR* Menu() const { return board->Views().boardMenu; }
    int Played() const {
        return run->gm()->statisticsManager->GetStatisticInt("_StatisticsGamesPlayed", board->rule, 0);
    }
    // The captions of the menu's entries a player can see, top to bottom.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (auto* b : {Menu()->startnewgame, Menu()->redeal, Menu()->settings, Menu()->statistics,
                        Menu()->showhelp, Menu()->exit})
            if (b && b->activeSelf()) names.push_back(b->name);
        return names;
    }
    nlohmann::json Key(const std::string& name) { return Cmd("key " + name); }
};

TEST_F(MenuTest, TheMenuOffersOnlyTheScreensThatExistAndClosesOnTheShade) {
    EXPECT_FALSE(Menu()->IsOpen());
    ASSERT_TRUE(Cmd("menu")["ok"]);
    EXPECT_TRUE(Menu()->IsOpen());
    // The screens a menu entry leads to are offered once the game has them.
    std::vector<std::string> expected{"btnStartNew", "btnRestartThis"};
    for (const char* scene : {"Settings", "Statistics"})
        if (run->runtime->scenes().Has(scene)) expected.push_back(std::string("btn") + scene);
    expected.insert(expected.end(), {"btnShowHelp", "btnQuit"});
    EXPECT_EQ(Entries(), expected);
    // A press beside the menu closes it and does nothing else.
    const std::string before = Col(0);
    ASSERT_TRUE(Cmd("button BoardMenuShade")["ok"]);
    EXPECT_FALSE(Menu()->IsOpen());
    EXPECT_EQ(Col(0), before);
}

TEST_F(MenuTest, TheOpenMenuLiesWhollyOnTheScreen) {
    ASSERT_TRUE(Cmd("menu")["ok"]);
    Cmd("frames 1");
    const engine::Rect screen = run->runtime->SceneRoot()->WorldRect();
    const engine::Rect menu = Menu()->menuPanel->WorldRect();
    EXPECT_TRUE(screen.Contains(menu.min) && screen.Contains(menu.max));
    // Every entry can be pressed where it is seen.
    for (const char* entry : {"btnStartNew", "btnRestartThis", "btnShowHelp", "btnQuit"}) {
        const engine::View* b = nullptr;
        for (auto* v : {Menu()->startnewgame, Menu()->redeal, Menu()->showhelp, Menu()->exit})
            if (v->name == entry) b = v;
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(screen.Contains(b->WorldRect().min) && screen.Contains(b->WorldRect().max)) << entry;
    }
}

TEST_F(MenuTest, RestartLaysTheSameDealAgainAndANewGameCountsALoss) {
    Lay({"8H17S16S1", "KD1", "8S1", ""}, {"9C0"});
    board->StartNewGame();  // a real deal to restart
    Wait(1);
    const std::string deal = board->deal.id, start = Col(0) + Col(5) + Stk(0);
    ASSERT_TRUE(Cmd("deal")["ok"]);
    ASSERT_NE(Col(0) + Col(5) + Stk(0), start);

    Cmd("menu");
    ASSERT_TRUE(Cmd("button btnRestartThis")["ok"]);
    Wait(1);
    EXPECT_EQ(board->deal.id, deal);
    EXPECT_EQ(Col(0) + Col(5) + Stk(0), start);
    EXPECT_TRUE(board->Model().log.empty());
    EXPECT_EQ(Moves(), 0);
    EXPECT_FALSE(Menu()->IsOpen());

    const int played = Played();
    Cmd("menu");
    ASSERT_TRUE(Cmd("button btnStartNew")["ok"]);
    Wait(1);
    EXPECT_EQ(Played(), played + 1);  // the game left behind counts as played and lost
    EXPECT_NE(board->deal.id, deal);
}

TEST_F(MenuTest, QuitSavesAndTheBoardResumesTheSameGame) {
    Wait(1);
    ASSERT_TRUE(Cmd("deal")["ok"]);
    const nlohmann::json before = State();
    Cmd("menu");
    ASSERT_TRUE(Cmd("button btnQuit")["ok"]);
    Wait(0.5);
    EXPECT_EQ(State()["scene"], "MainMenu");
    ASSERT_TRUE(Cmd("scene Board")["ok"]);
    board = run->gm()->board;
    const nlohmann::json after = State();
    EXPECT_EQ(after["columns"], before["columns"]);
    EXPECT_EQ(after["log"], before["log"]);
}

TEST_F(MenuTest, TheBackKeyClosesWhatLiesOverTheTableBeforeItLeaves) {
    run->gm()->loader->SceneParameters().PreviousScene = "MainMenu";
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<bool()> isOpen;
    };
    const Case cases[] = {
        {"menu", [&] { Cmd("menu"); }, [&] { return Menu()->IsOpen(); }},
        {"help", [&] { board->Views().help->Show(); }, [&] { return board->Views().help->IsShown(); }},
        {"profile", [&] { Cmd("button btnProfile"); }, [&] { return board->Views().profileMenu->IsOpen(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        ASSERT_TRUE(c.isOpen());
        ASSERT_TRUE(Key("Escape")["ok"]);
        EXPECT_FALSE(c.isOpen());
        EXPECT_EQ(State()["scene"], "Board");
    }
    Key("Escape");
    Wait(0.5);
    EXPECT_EQ(State()["scene"], "MainMenu");
}

TEST_F(MenuTest, TheKeysPlayTheTableOnlyWhileNothingLiesOverIt) {
    const std::string kRow = "2D03D04D05D06D07D08D09D0TD0JD0";
    Lay({"8H17S16S1", "KD1", "8S1", ""}, {kRow});
    Wait(0.5);
    Key("H");
    EXPECT_FALSE(State()["tinted"].empty());
    Key("D");
    EXPECT_EQ(Stk(0), "");
    EXPECT_EQ(board->Model().log.size(), 1u);
    Key("Ctrl+Z");
    EXPECT_EQ(Stk(0), kRow);
    Key("Space");
    EXPECT_EQ(Stk(0), "");
    Key("Backspace");
    EXPECT_EQ(Stk(0), kRow);
    // With the menu open the keys are not the table's.
    Cmd("menu");
    Key("D");
    EXPECT_EQ(Stk(0), kRow);
    EXPECT_TRUE(Menu()->IsOpen());
}

TEST_F(MenuTest, TheColumnKeysPickARunAndTheColumnItGoesTo) {
    Lay({"8H17S16S1", "KD1", "8S1", "", "9C19H1"});
    Wait(0.5);
    Key("1");  // the run 7S 6S of the first column is picked
    EXPECT_EQ(board->KeyColumn(), 0);
    EXPECT_EQ(State()["tinted"], nlohmann::json::array({"C0:1", "C0:2"}));
    Key("5");  // nothing of it fits onto the 9 of hearts: it stays
    EXPECT_EQ(Col(0), "8H17S16S1");
    EXPECT_EQ(board->KeyColumn(), -1);
    Key("1");
    Key("3");  // onto the 8 of spades
    EXPECT_EQ(Col(2), "8S17S16S1");
    EXPECT_EQ(Col(0), "8H1");
    EXPECT_EQ(Moves(), 1);
    Key("3");
    Key("3");  // the same key again moves the run where a tap sends it: the empty column
    EXPECT_EQ(Col(2), "");
    int found = 0;  // the run lies whole at the end of another column
    const nlohmann::json columns = State()["columns"];
    for (const auto& c : columns) {
        const std::string col = c;
        found += col.size() >= 9 && col.compare(col.size() - 9, 9, "8S17S16S1") == 0;
    }
    EXPECT_EQ(found, 1) << columns;
    // Escape lets a picked column go without leaving the table.
    Key("1");
    Key("Escape");
    EXPECT_EQ(board->KeyColumn(), -1);
    EXPECT_TRUE(State()["tinted"].empty());
    EXPECT_EQ(State()["scene"], "Board");
    Key("3");  // an empty column has no run to pick
    EXPECT_EQ(board->KeyColumn(), -1);
}

TEST_F(MenuTest, TheNewGameKeyAsksFirst) {
    Wait(1);
    const std::string deal = board->deal.id;
    const int played = Played();
    Key("N");
    ASSERT_FALSE(State()["dialog"].is_null());
    Key("D");  // the question lies over the table
    EXPECT_EQ(board->Model().log.size(), 0u);
    ASSERT_TRUE(Cmd("button btnCancel")["ok"]);
    Wait(0.5);
    EXPECT_TRUE(State()["dialog"].is_null());
    EXPECT_EQ(board->deal.id, deal);
    Key("N");
    ASSERT_TRUE(Cmd("button btnOK")["ok"]);
    Wait(1);
    EXPECT_NE(board->deal.id, deal);
    EXPECT_EQ(Played(), played + 1);
}

TEST_F(MenuTest, TheProfilePanelHoldsTheTimeAndTheAutomaticHint) {
    store.SetInt("_AutoHint", 1);
    Wait(1);
    ASSERT_TRUE(Cmd("button btnProfile")["ok"]);
    EXPECT_TRUE(board->AutoHintStopped());
    const int seconds = State()["seconds"];
    Wait(12);  // longer than the automatic hint waits
    EXPECT_EQ(State()["seconds"], seconds);
    EXPECT_TRUE(State()["tinted"].empty());
    EXPECT_NE(board->Views().profileMenu->level->text.find("1"), std::string::npos);
    ASSERT_TRUE(Cmd("button btnProfileBack")["ok"]);
    EXPECT_FALSE(board->AutoHintStopped());
    Wait(2);
    EXPECT_GT(State()["seconds"].get<int>(), seconds);
}

TEST_F(MenuTest, TheGuideNamesTheShowMeHowKeyAndMarksTheDealButtonInPortrait) {
    // The key list names W in every language.
    for (int language = 0; language < 6; ++language) {
        store.SetInt("_Language", language);
        run->gm()->localizationManager->Load();
        board->Views().help->Show();
        const std::string& keys = board->Views().help->keys->text;
        EXPECT_TRUE(keys.find("W: ") != std::string::npos || keys.find("W\u00a0: ") != std::string::npos)
            << "language " << language << ": " << keys;
        board->Views().help->ClosePanel();
    }
    // Landscape has no line about the deal button, and no frame.
    board->Views().help->Show();
    EXPECT_FALSE(board->Views().help->dealPostponedCards->activeSelf());
    EXPECT_TRUE(!board->Views().help->dealPostponedCardsBorder ||
                !board->Views().help->dealPostponedCardsBorder->activeSelf());
    board->Views().help->ClosePanel();
    // In portrait the line "Tap here" has a frame round the deal button.
    run->backend.SetWindowSize({720, 1280});
    Cmd("frames 10");
    ASSERT_TRUE(run->gm()->isPortrait);
    ASSERT_TRUE(Cmd("scene Board")["ok"]);
    engine::View* helpView = run->runtime->SceneRoot()->Find("BoardHelp");
    ASSERT_NE(helpView, nullptr);
    auto* help = helpView->GetComponent<Spider::BoardHelp>();
    ASSERT_NE(help, nullptr);
    help->Show();
    Cmd("frames 2");
    EXPECT_TRUE(help->dealPostponedCards->activeSelf());
    ASSERT_NE(help->dealPostponedCardsBorder, nullptr);
    ASSERT_TRUE(help->dealPostponedCardsBorder->activeSelf());
    ASSERT_NE(help->dealButton, nullptr);
    const engine::Rect frame = help->dealPostponedCardsBorder->WorldRect();
    const engine::Rect deal = help->dealButton->WorldRect();
    EXPECT_TRUE(frame.Contains(deal.min) && frame.Contains(deal.max))
        << "the frame [" << frame.min.x << "," << frame.min.y << " - " << frame.max.x << "," << frame.max.y
        << "] holds the deal button [" << deal.min.x << "," << deal.min.y << " - " << deal.max.x << ","
        << deal.max.y << "]";
    EXPECT_LT(frame.Width(), deal.Width() + 40) << "and lies close round it";
}

}  // namespace
