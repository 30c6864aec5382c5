// The settings screen opened from the table's menu: rows that switch or cycle
// in place, the list page, the section buttons, the reset of all settings, and
// what a changed setting does to the game left on the table.
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "progress/StatisticsManager.h"
#include "services/AnalyticsManager.h"
#include "settings/SettingsManagerSPDR.h"
#include "support/BoardFixture.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"
#include "ui/SettingsOptionPanel.h"
#include "ui/SettingsPanel.h"
#include "ui/SettingsRuleControl.h"

using namespace testsupport;
using core::PlayerPrefs;

namespace {

class SettingsScreenTest : public BoardTest {
protected:
    void OpenSettings() {
        ASSERT_TRUE(Cmd("menu")["ok"]);
        ASSERT_TRUE(Cmd("button btnSettings")["ok"]);
        Wait(0.5);
        ASSERT_EQ(State()["scene"], "Settings");
        ASSERT_NE(Panel(), nullptr);
    }
    Spider::SettingsPanel* Panel() const {
        auto* m = run->gm()->settingsManager;
        return m ? dynamic_cast<Spider::SettingsPanel*>(m->panel) : nullptr;
    }
    std::string RowText(const std::string& key) const {
        auto* row = Panel()->Row(key);
        return row && row->text ? row->text->text : "(no row)";
    }
    // Brings a section into view and presses a row of it.
    void Press(const std::string& section, const std::string& row) {
        ASSERT_TRUE(Cmd("button " + section)["ok"]);
        Wait(0.5);
        auto r = Cmd("button " + row);
        ASSERT_TRUE(r["ok"]) << r.dump();
    }
    // On the list page: chooses a value and leaves the page.
    void Choose(const std::string& choice) {
        Wait(0.5);
        ASSERT_TRUE(Panel()->optionPanel->view()->ActiveInHierarchy()) << "the list page is not shown";
        auto r = Cmd("button " + choice);
        ASSERT_TRUE(r["ok"]) << r.dump();
        ASSERT_TRUE(Cmd("button btnExit")["ok"]);
        Wait(1);
        ASSERT_EQ(State()["scene"], "Settings");
    }
    void BackToBoard() {
        ASSERT_TRUE(Cmd("key Escape")["ok"]);
        Wait(1);
        ASSERT_EQ(State()["scene"], "Board");
        board = run->gm()->board;
        ASSERT_NE(board, nullptr);
    }
    static void SetDealIds(const std::string& id) {
        for (const char* r : {"0", "1", "2"}) PlayerPrefs::SetString(std::string("_currentDealID_") + r, id);
    }
    static bool DealIdsEmpty() {
        for (const char* r : {"0", "1", "2"})
            if (!PlayerPrefs::GetString(std::string("_currentDealID_") + r).empty()) return false;
        return true;
    }
};

// A choice without a list of its own cycles in place; a setting the saved
// games depend on forgets the current deal of every rule at once.
TEST_F(SettingsScreenTest, AChoiceCyclesInPlaceAndASaveSettingForgetsTheDeals) {
    struct Case {
        const char* section;
        const char* key;
        int from, to;
        bool clearsDeals;
    };
    const Case cases[] = {
        {"_SettingsGame", "_MainSuit", 3, 0, true},  // the last of four wraps to the first
        {"_SettingsGame", "_SecondSuit", 1, 2, true},
        {"_SettingsBoard", "_AnimationSpeed", 2, 0, false},
        {"_SettingsBoard", "_CardSpots", 0, 1, false},
    };
    OpenSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        PlayerPrefs::SetInt(c.key, c.from);
        SetDealIds("kept");
        Press(c.section, c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.to);
        EXPECT_EQ(DealIdsEmpty(), c.clearsDeals);
        EXPECT_NE(
            RowText(c.key).find(run->gm()->localizationManager->GetPhrase(c.key + std::to_string(c.to))),
            std::string::npos)
            << RowText(c.key);
    }
}

TEST_F(SettingsScreenTest, OpeningTheDifficultyListForgetsTheDealsEvenWhenTheSameValueIsChosen) {
    OpenSettings();
    SetDealIds("kept");
    Press("_SettingsGame", "_Difficulty");
    EXPECT_TRUE(DealIdsEmpty());  // opening the list is enough
    Choose("_Difficulty2");       // the value it had
    EXPECT_EQ(PlayerPrefs::GetInt("_Difficulty"), 2);
    EXPECT_TRUE(DealIdsEmpty());

    // Another choice is stored and shown on the rebuilt screen.
    Press("_SettingsGame", "_Difficulty");
    Choose("_Difficulty1");
    EXPECT_EQ(PlayerPrefs::GetInt("_Difficulty"), 1);
    EXPECT_NE(RowText("_Difficulty").find(run->gm()->localizationManager->GetPhrase("_Difficulty1")),
              std::string::npos);
}

// A deal of the day kept on a table is not given up by a change that deals
// anew without a question; No keeps the deal and the setting, Yes goes on as
// any such change does.
TEST_F(SettingsScreenTest, ASettingThatDealsAnewAsksBeforeItGivesUpTheDealOfTheDay) {
    struct Case {
        const char* section;
        const char* key;
        bool list;  // the choice opens its list page
    };
    const Case cases[] = {{"_SettingsGame", "_Rule", true}, {"_SettingsGame", "_MainSuit", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        OpenSettings();
        SetDealIds("kept");
        PlayerPrefs::SetString("_DailyDealPlaying1", "2026-12-23|kept");
        const int before = PlayerPrefs::GetInt(c.key);
        Press(c.section, c.key);
        Spider::DialogControl* dialog = Panel()->dialog;
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsOpen()) << "a question first";
        EXPECT_EQ(dialog->header->text, run->gm()->localizationManager->GetPhrase("DailyDeal_MenuButton"));
        EXPECT_EQ(dialog->text->text, run->gm()->localizationManager->GetPhrase("Settings_GiveUpDailyDeal"));
        EXPECT_FALSE(DealIdsEmpty());
        // No: nothing changes.
        ASSERT_TRUE(Cmd("button btnCancel")["ok"]);
        Wait(0.5);
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_FALSE(DealIdsEmpty());
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), before);
        EXPECT_FALSE(Panel()->optionPanel->view()->ActiveInHierarchy());
        // Yes: the change goes on and the saved games are discarded, as ever.
        Press(c.section, c.key);
        ASSERT_TRUE(Cmd("button btnOK")["ok"]);
        Wait(0.5);
        EXPECT_TRUE(DealIdsEmpty());
        if (c.list)
            EXPECT_TRUE(Panel()->optionPanel->view()->ActiveInHierarchy()) << "the list page opens";
        else
            EXPECT_NE(PlayerPrefs::GetInt(c.key), before);
        PlayerPrefs::SetString("_DailyDealPlaying1", "");
        ASSERT_TRUE(Cmd("scene Board")["ok"]);
        board = run->gm()->board;
    }
    // No deal of the day on the table (only an old mark of one): no question.
    OpenSettings();
    SetDealIds("other");
    PlayerPrefs::SetString("_DailyDealPlaying1", "2026-12-23|kept");
    Press("_SettingsGame", "_MainSuit");
    EXPECT_FALSE(Panel()->dialog->IsOpen());
    EXPECT_TRUE(DealIdsEmpty());
}

TEST_F(SettingsScreenTest, TheResetOfAllSettingsHidesThePointsAndZeroesTheStatistics) {
    PlayerPrefs::SetInt("_IsPointsEnablied", 1);
    PlayerPrefs::SetInt("_AnimationSpeed", 2);
    auto* stats = run->gm()->statisticsManager;
    stats->AddGamePlayed("1");
    ASSERT_GT(stats->GetStatisticInt("_StatisticsGamesPlayed", "1", 0), 0);
    OpenSettings();
    auto* first = Panel();
    ASSERT_TRUE(Cmd("button btnResetSettings")["ok"]);
    Wait(0.5);
    // Answered no, nothing changes.
    ASSERT_TRUE(Cmd("button btnCancel")["ok"]);
    Wait(0.5);
    EXPECT_EQ(PlayerPrefs::GetInt("_IsPointsEnablied"), 1);
    EXPECT_EQ(Panel(), first);

    ASSERT_TRUE(Cmd("key End")["ok"]);
    ASSERT_GT(Panel()->ContentY(), 0);
    ASSERT_TRUE(Cmd("button btnResetSettings")["ok"]);
    Wait(0.5);
    ASSERT_TRUE(Cmd("button btnOK")["ok"]);
    Wait(1);
    ASSERT_EQ(State()["scene"], "Settings");
    // The screen was built anew: at the top, with nothing reset by it yet.
    EXPECT_FLOAT_EQ(Panel()->ContentY(), 0);
    EXPECT_FALSE(Panel()->wasResetSettings);
    EXPECT_EQ(PlayerPrefs::GetInt("_IsPointsEnablied"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("_AnimationSpeed"), 1);
    EXPECT_EQ(stats->GetStatisticInt("_StatisticsGamesPlayed", "1", 0), 0);
    EXPECT_NE(RowText("_IsPointsEnablied").find(Spider::RuleControl_Boolean::kOffMark), std::string::npos);
    EXPECT_TRUE(DealIdsEmpty());
}

// The game left on the table ends when a rule or a suit changes: not won, not
// counted, and the next table deals for the new setting.
TEST_F(SettingsScreenTest, AChangedRuleOrSuitEndsTheGameAndTheNextTableDealsForIt) {
    Wait(1);
    ASSERT_EQ(board->rule, "2");
    auto* stats = run->gm()->statisticsManager;
    const int played = stats->GetStatisticInt("_StatisticsGamesPlayed", "2", 0);
    PlayerPrefs::SetInt("_StatisticsCurrentWinningStreak2", 3);
    OpenSettings();
    Press("_SettingsGame", "_Rule");
    Choose("_Rule0");
    Press("_SettingsGame", "_MainSuit");  // spades to hearts
    ASSERT_EQ(PlayerPrefs::GetInt("_MainSuit"), 0);
    BackToBoard();
    Wait(1);
    EXPECT_EQ(board->rule, "0");
    EXPECT_EQ(PlayerPrefs::GetInt("_StatisticsCurrentWinningStreak2"), 0);
    EXPECT_EQ(stats->GetStatisticInt("_StatisticsGamesPlayed", "2", 0), played);
    EXPECT_EQ(PlayerPrefs::GetString("_currentDealID_2"), "");
    // Every card of the new deal is a heart.
    int cards = 0;
    for (const std::string& pile : {Col(0), Col(5), Stk(0), Stk(4)})
        for (size_t i = 1; i < pile.size(); i += 3, ++cards) EXPECT_EQ(pile[i], 'H') << pile;
    EXPECT_GT(cards, 0);
}

TEST_F(SettingsScreenTest, ACounterSwitchEndsTheGameSoTheTableDealsANewOne) {
    Wait(1);
    ASSERT_TRUE(Cmd("deal")["ok"]);
    Wait(1);
    const std::string deal = board->deal.id;
    const std::string columns = State()["columns"].dump();
    OpenSettings();
    Press("_SettingsBoard", "_IsTimerEnablied");
    EXPECT_EQ(PlayerPrefs::GetInt("_IsTimerEnablied"), 0);
    EXPECT_FALSE(DealIdsEmpty());  // a switch discards nothing by itself...
    BackToBoard();                 // ...the screen ends the game as it closes
    Wait(1);
    EXPECT_NE(State()["columns"].dump(), columns);
    EXPECT_TRUE(board->Model().log.empty());
}

TEST_F(SettingsScreenTest, BackFromTheSettingsResumesTheSameGame) {
    Wait(1);
    ASSERT_TRUE(Cmd("deal")["ok"]);
    Wait(1);
    const nlohmann::json before = State();
    OpenSettings();
    Press("_SettingsBoard", "_AnimationSpeed");  // a setting the game does not depend on
    BackToBoard();
    Wait(1);
    const nlohmann::json after = State();
    EXPECT_EQ(after["dealId"], before["dealId"]);
    EXPECT_EQ(after["columns"], before["columns"]);
    EXPECT_EQ(after["stock"], before["stock"]);
    EXPECT_EQ(after["log"], before["log"]);
}

TEST_F(SettingsScreenTest, SectionButtonsJumpAndTheMarkerFollowsTheScrolling) {
    OpenSettings();
    auto* p = Panel();
    // Landscape: the game button comes first and takes the common section.
    ASSERT_EQ(p->SectionButtons().front(), p->btnGameSettings);
    EXPECT_EQ(p->btnGameSettings->name, "_SettingsCommon");
    EXPECT_EQ(p->MarkedButton(), p->btnGameSettings);

    ASSERT_TRUE(Cmd("button _SettingsBoard")["ok"]);
    Wait(1);
    EXPECT_FALSE(p->inScroll);
    EXPECT_FLOAT_EQ(p->ContentY(), p->SettingsHeadersPositions.at("_SettingsBoard"));
    EXPECT_EQ(p->MarkedButton()->name, "_SettingsBoard");

    // Scrolling by the keys: the end marks the game section, the top the common one.
    ASSERT_TRUE(Cmd("key End")["ok"]);
    EXPECT_LT(p->NormalizedY(), 0.002f);
    EXPECT_EQ(p->MarkedButton()->name, "_SettingsGame");
    ASSERT_TRUE(Cmd("key Home")["ok"]);
    EXPECT_FLOAT_EQ(p->ContentY(), 0);
    EXPECT_EQ(p->MarkedButton()->name, "_SettingsCommon");
}

TEST_F(SettingsScreenTest, TheHandReloadsTheScreenAndTheSoundRedrawsAtOnce) {
    OpenSettings();
    auto* first = Panel();
    Press("_SettingsCommon", "_Sound");
    EXPECT_EQ(PlayerPrefs::GetInt("_Sound"), 0);
    EXPECT_EQ(Panel(), first);
    EXPECT_NE(RowText("_Sound").find(Spider::RuleControl_Boolean::kOffMark), std::string::npos);
    EXPECT_EQ(engine::Runtime::Instance()->audio().MasterVolume(), 0.0f);

    first->SettingsHeadersPositions["this screen"] = 0;  // gone once the screen is built anew
    Press("_SettingsCommon", "_LeftHand");
    EXPECT_TRUE(run->gm()->isLeftHand);
    Wait(1);
    ASSERT_EQ(State()["scene"], "Settings");
    EXPECT_EQ(Panel()->SettingsHeadersPositions.count("this screen"), 0u);
    EXPECT_NE(RowText("_LeftHand").find(Spider::RuleControl_Boolean::kOnMark), std::string::npos);
}

// A language picked on the language page is spoken at once: the page's own
// title is in it before the player leaves, and the settings after.
TEST_F(SettingsScreenTest, APickedLanguageIsSpokenAtOnceByItsOwnPage) {
    OpenSettings();
    Press("_SettingsCommon", "_Language");
    Wait(0.5);
    auto* page = Panel()->optionPanel;
    ASSERT_TRUE(page->view()->ActiveInHierarchy());
    const std::string english = run->gm()->localizationManager->GetPhrase("_Language");
    EXPECT_EQ(page->title->text, "<b>" + english + "</b>");
    ASSERT_TRUE(Cmd("button _Language1")["ok"]);  // Russian
    Wait(0.5);
    const std::string russian = run->gm()->localizationManager->GetPhrase("_Language");
    EXPECT_NE(russian, english);
    EXPECT_EQ(page->title->text, "<b>" + russian + "</b>");
    EXPECT_EQ(store.GetInt("_Language", -1), 1);
    ASSERT_TRUE(Cmd("button btnExit")["ok"]);
    Wait(1);
    EXPECT_EQ(RowText("_Language").find(russian), 0u) << RowText("_Language");
    EXPECT_EQ(store.GetInt("_Language", -1), 1);
}

TEST_F(SettingsScreenTest, TheAnalyticsAnswerIsASwitchOfItsOwnThatTheResetLeavesAlone) {
    ASSERT_FALSE(PlayerPrefs::HasKey("_AnalyticsConsent")) << "the player's answer has no first-run value";
    OpenSettings();
    EXPECT_EQ(RowText("_AnalyticsConsent").rfind(Spider::Phrase("_AnalyticsConsent") + ": ", 0), 0u)
        << RowText("_AnalyticsConsent");
    EXPECT_NE(RowText("_AnalyticsConsent").find(Spider::RuleControl_Boolean::kOffMark), std::string::npos)
        << "not asked yet reads as no";
    Press("_SettingsCommon", "_AnalyticsConsent");
    EXPECT_EQ(PlayerPrefs::GetInt("_AnalyticsConsent", -1), 1);
    EXPECT_NE(RowText("_AnalyticsConsent").find(Spider::RuleControl_Boolean::kOnMark), std::string::npos);

    ASSERT_TRUE(Cmd("key End")["ok"]);
    ASSERT_TRUE(Cmd("button btnResetSettings")["ok"]);
    Wait(0.5);
    ASSERT_TRUE(Cmd("button btnOK")["ok"]);
    Wait(1);
    EXPECT_EQ(PlayerPrefs::GetInt("_AnalyticsConsent", -1), 1) << "a reset does not answer for the player";

    // Switched to no, the events kept so far go.
    auto* analytics = run->gm()->analyticsManager;
    ASSERT_GT(analytics->Queue()->Size(), 0u);
    Press("_SettingsCommon", "_AnalyticsConsent");
    EXPECT_EQ(PlayerPrefs::GetInt("_AnalyticsConsent", -1), 0);
    Wait(0.1);
    EXPECT_EQ(analytics->Queue()->Size(), 0u);
}

TEST_F(SettingsScreenTest, ChoosingPortraitTurnsTheScreenAndTheSameValueOnlyReloads) {
    OpenSettings();
    Press("_SettingsCommon", "_Orientation");
    Choose("_Orientation1");  // as it is
    EXPECT_FALSE(run->gm()->isPortrait);

    Press("_SettingsCommon", "_Orientation");
    Choose("_Orientation0");
    EXPECT_EQ(PlayerPrefs::GetInt("_Orientation"), 0);
    EXPECT_TRUE(run->gm()->isPortrait);
    // Portrait: the common button comes first.
    EXPECT_EQ(Panel()->SectionButtons().front(), Panel()->btnCommonSettings);
    EXPECT_EQ(Panel()->btnCommonSettings->name, "_SettingsCommon");
    BackToBoard();
    EXPECT_TRUE(run->gm()->isPortrait);
}

}  // namespace
