// The statistics screen (a page per rule, its markers, the coloured values and
// the reset that asks first) and the profile window in the board's profile panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/CrossSceneParameters.h"
#include "core/GameLoader.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "progress/Player.h"
#include "progress/ProfileWindowControl.h"
#include "progress/StatisticsChart.h"
#include "progress/StatisticsManager.h"
#include "progress/StatisticsPanel.h"
#include "progress/StatsControl.h"
#include "services/RemoteConfigManager.h"
#include "settings/ColorManager.h"
#include "spider/BoardMenu.h"
#include "support/BoardFixture.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"

using namespace testsupport;

namespace {

// Works on the built screen: figures are seeded in the store, the scene is opened, and the texts
// of its rows are read back with their colour wrapping. Expected words come from the running
// localization manager, except where a test spells them out.
class StatisticsScreenTest : public BoardTest {
protected:
    // The base settings go first, so that both switches set here hold even if the base writes the
    // same keys. The timer must be on, or the pages have no time rows and the tests reading them
    // would find nothing.
    void Settings() override {
        BoardTest::Settings();
        store.SetInt("_IsTimerEnablied", 1);
        store.SetInt("_isXPEnabled", 1);  // the local copy of the experience switch
    }

    // Reads the language loaded at the moment of the call. After a language change it has to be
    // called again, or the test compares with the old words.
    std::string Phrase(const std::string& key) const {
        return run->gm()->localizationManager->GetPhrase(key);
    }
    // The wrapping is part of the expected string, so one comparison checks both the text and its
    // colour.
    std::string On(const std::string& s) const {
        return Spider::ColorManager::Wrap(run->gm()->colorManager->trueColor, s);
    }
    std::string Off() const { return Spider::ColorManager::Wrap(run->gm()->colorManager->falseColor, "0"); }

    // Opens the statistics from the board, as the player does.
    Spider::StatisticsPanel* Open() {
        // EXPECT and not ASSERT, as ASSERT returns without a value and this helper has a pointer
        // to return. If the scene does not open, Panel() below may give null, which is why some
        // callers assert on the result.
        EXPECT_TRUE(Cmd("scene Statistics")["ok"]);
        // Set after the jump, since the command is no press of a board button. The tests of the
        // way back expect to end on the board.
        run->gm()->loader->SceneParameters().PreviousScene = "Board";
        return Panel();
    }
    // Looks the panel up afresh in the scene now loaded and gives null when it is not there. After
    // another Open or Start take the pointer again; the old one belonged to the earlier scene.
    Spider::StatisticsPanel* Panel() const {
        engine::View* v = run->runtime->SceneRoot()->Find("StatisticsPanel");
        return v ? v->GetComponent<Spider::StatisticsPanel>() : nullptr;
    }
    // The rows of a page, top to bottom: caption and value (the heading has no value).
    static std::vector<std::pair<std::string, std::string>> Rows(const Spider::StatisticsPanel* p, int page) {
        // Children without a StatsControl, such as a chart's view, are skipped and do not count as
        // rows. A StatsControl that is no StatsControl_Char, like the heading, gets an empty
        // value. A page number out of range throws from at().
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& child : p->pages.at(static_cast<size_t>(page))->children()) {
            auto* row = child->GetComponent<Spider::StatsControl>();
            if (!row) continue;
            auto* chars = dynamic_cast<Spider::StatsControl_Char*>(row);
            rows.emplace_back(row->caption->text, chars ? chars->value->text : "");
        }
        return rows;
    }
    // Compares the whole caption: three spaces, the phrase, then the separator of the language in
    // force. The first match wins. A missing row is reported as a failure and gives an empty
    // string, so the test goes on to its other checks.
    std::string Value(const Spider::StatisticsPanel* p, int page, const std::string& key) const {
        for (const auto& [caption, value] : Rows(p, page))
            if (caption == "   " + Phrase(key) + Spider::TextForms::LabelSeparator()) return value;
        ADD_FAILURE() << "no row " << key << " on page " << page;
        return {};
    }
    // The rule's number is the end of the key: "_StatisticsGamesWon" with rule 1 is stored as
    // "_StatisticsGamesWon1". This goes past the statistics manager straight to the store, so call
    // it before opening the screen.
    void SetStat(const std::string& key, int rule, int v) { store.SetInt(key + std::to_string(rule), v); }
    // The command's result is not looked at; the caller checks what the key did, even where that
    // is nothing, as with Left on the first page.
    void Key(const std::string& name) { Cmd("key " + name); }
};

// ---------------------------------------------------------------- the values

TEST_F(StatisticsScreenTest, GamesWonShowTheirShareRoundedHalvesToEven) {
    struct Case {
        int played, won;
        const char* shown;  // nullptr: the off-coloured 0
    };
    // 1 of 8 is 12.5 and 3 of 8 is 37.5, and both go to the even neighbour: 12 and 38. Rounding
    // halves up would give 13, rounding them down 37, so it takes the pair to tell the three ways
    // apart. No win shows a bare 0 without a share, and that covers 0 of 0, where there is nothing
    // to divide by.
    const Case cases[] = {
        {3, 2, "2 (67%)"}, {1, 0, nullptr}, {8, 1, "1 (12%)"},  {8, 3, "3 (38%)"},
        {2, 1, "1 (50%)"}, {0, 0, nullptr}, {4, 4, "4 (100%)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.played) + " played, " + std::to_string(c.won) + " won");
        SetStat("_StatisticsGamesPlayed", 1, c.played);
        SetStat("_StatisticsGamesWon", 1, c.won);
        // Opened anew for each case, after the figures are stored, so that the rows are built from
        // them.
        auto* p = Open();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Value(p, 1, "_StatisticsGamesWon"), c.shown ? On(c.shown) : Off());
    }
}

TEST_F(StatisticsScreenTest, TheLabelsAndTheShareTakeTheFormsOfThePlayersLanguage) {
    SetStat("_StatisticsGamesPlayed", 1, 3);
    SetStat("_StatisticsGamesWon", 1, 2);
    struct Case {
        int language;
        const char *caption, *shown;
    };
    const Case cases[] = {
        {3, "   Parties gagnées\u00a0: ", "2 (67\u00a0%)"},
        {2, "   Gewonnene Spiele: ", "2 (67\u00a0%)"},
        {5, "   Partite vinte: ", "2 (67%)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        store.SetInt("_Language", c.language);
        // Load follows the store, as it takes the language from there. The screen is opened after
        // that, so its rows are built in the new language from the start.
        run->gm()->localizationManager->Load();
        auto* p = Open();
        ASSERT_NE(p, nullptr);
        const auto rows = Rows(p, 1);
        // Searched by the caption spelled out above and not through Value(), which would build the
        // caption with the very separator under test.
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == c.caption; });
        // Has to stop the test here: the next line reads through the iterator, which points at no
        // row when the search failed.
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->second, On(c.shown));
    }
}

TEST_F(StatisticsScreenTest, TimesShowMinutesAndSecondsAndNothingYetShowsARedZero) {
    // One win is what makes the stored 0 a real best time. The 0 for the least moves stands for no
    // result yet and gets the off colour. The average of 725 seconds is 12 * 60 + 5, shown as
    // 12:05 with the seconds filled to two digits.
    SetStat("_StatisticsGamesPlayed", 0, 2);
    SetStat("_StatisticsGamesWon", 0, 1);
    SetStat("_StatisticsBestTime", 0, 0);
    SetStat("_StatisticsAverageTime", 0, 725);
    SetStat("_StatisticsLeastMoves", 0, 0);
    SetStat("_StatisticsBestPoints", 0, 812);
    auto* p = Open();
    EXPECT_EQ(Value(p, 0, "_StatisticsBestTime"), On("0:00"));  // a game won: its time, even 0:00
    EXPECT_EQ(Value(p, 0, "_StatisticsAverageTime"), On("12:05"));
    EXPECT_EQ(Value(p, 0, "_StatisticsLeastMoves"), Off());
    EXPECT_EQ(Value(p, 0, "_StatisticsBestPoints"), On("812"));
    // Each page opens on its rule's heading.
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(Rows(p, page).front().first,
                  "<b>" + Phrase("_StatisticsRule" + std::to_string(page)) + "</b>");
}

TEST_F(StatisticsScreenTest, ARuleNeverWonShowsTheDashForItsTimesInEveryLanguage) {
    // Games played and lost, none won: no time is known, whatever was stored.
    SetStat("_StatisticsGamesPlayed", 1, 3);
    // The best time is not stored at all and the average is stored as 0. Both must give the dash,
    // so it is the number of wins that decides and not the stored time.
    SetStat("_StatisticsGamesWon", 1, 0);
    SetStat("_StatisticsAverageTime", 1, 0);
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        store.SetInt("_Language", language);
        run->gm()->localizationManager->Load();
        const std::string dash = Phrase("Format_NoValue");
        // Pins the phrase itself. Without this line a language lacking the phrase could still
        // pass, as the rows are compared with whatever Phrase() returned.
        EXPECT_EQ(dash, "\u2014");
        auto* p = Open();
        ASSERT_NE(p, nullptr);
        // The dash takes the off colour too, but it is not Off(), which wraps a 0.
        const std::string none = Spider::ColorManager::Wrap(run->gm()->colorManager->falseColor, dash);
        EXPECT_EQ(Value(p, 1, "_StatisticsBestTime"), none);
        EXPECT_EQ(Value(p, 1, "_StatisticsAverageTime"), none);
    }
}

TEST_F(StatisticsScreenTest, WithTheTimerOffThePagesHaveNoTimeRows) {
    // The heading, nine values and the games shown.
    auto* p = Open();
    // 1 heading + 9 values + 1 row for the games shown = 11. The best and the average time are
    // among the nine, so 9 rows remain when the timer is off.
    EXPECT_EQ(Rows(p, 0).size(), 11u);
    EXPECT_EQ(Rows(p, 0).back().first, "   " + Phrase("_StatisticsGamesShown") + ": ");
    store.SetInt("_IsTimerEnablied", 0);
    p = Open();
    const auto rows = Rows(p, 0);
    EXPECT_EQ(rows.size(), 9u);
    for (const auto& [caption, value] : rows) {
        // Searches within the caption, which also holds the leading spaces and the separator; a
        // plain comparison would not match and the check would pass for nothing.
        EXPECT_EQ(caption.find(Phrase("_StatisticsBestTime")), std::string::npos);
        EXPECT_EQ(caption.find(Phrase("_StatisticsAverageTime")), std::string::npos);
    }
}

TEST_F(StatisticsScreenTest, TheRowsFollowALanguageChange) {
    auto* p = Open();
    store.SetInt("_Language", static_cast<int>(Spider::Language::German));
    run->gm()->localizationManager->Load();
    // The announcement comes after Load, so that the listeners find the new phrases. The panel is
    // not opened again: p is the one built before the change, and its rows must change in place.
    run->gm()->eventManager->LanguageChangeAnnounce();
    EXPECT_EQ(Rows(p, 2).at(1).first, "   Gespielte Spiele: ") << "the German of games played";
    EXPECT_EQ(Rows(p, 2).front().first, "<b>" + Phrase("_StatisticsRule2") + "</b>");
}

// ---------------------------------------------------------------- paging

TEST_F(StatisticsScreenTest, TheScreenOpensOnThePageOfTheRuleInPlayAndTurnsByMarkerKeyAndSwipe) {
    auto* p = Open();  // the table plays four suits
    ASSERT_EQ(p->PageCount(), 3);
    // The page's index is the rule's number, 0 to 2, and not the number of suits: four suits are
    // rule 2, the last page.
    EXPECT_EQ(p->curentPageNo, 2);
    // Collects every active page instead of checking the current one, so a page left visible
    // behind it fails the test as well.
    auto shown = [&] {
        std::vector<int> active;
        for (int i = 0; i < p->PageCount(); ++i)
            if (p->pages[static_cast<size_t>(i)]->activeSelf()) active.push_back(i);
        return active;
    };
    EXPECT_EQ(shown(), std::vector<int>{2});
    // The markers count the suits in play.
    std::vector<std::string> captions;
    for (int i = 0; i < 3; ++i)
        for (const auto& c : p->markersRoot->children().at(static_cast<size_t>(i))->children())
            if (auto* t = dynamic_cast<engine::TextView*>(c.get())) captions.push_back(t->text);
    EXPECT_EQ(captions, (std::vector<std::string>{"1", "2", "4"}));

    // From here on the steps build on each other: the marker leads to page 0, Right to 1, the
    // first Left back to 0, and the second Left has to stay there.
    ASSERT_TRUE(Cmd("button Marker0")["ok"]);
    EXPECT_EQ(p->curentPageNo, 0);
    EXPECT_EQ(shown(), std::vector<int>{0});
    Key("Right");
    EXPECT_EQ(p->curentPageNo, 1);
    Key("Left");
    Key("Left");  // no page before the first
    EXPECT_EQ(p->curentPageNo, 0);
    Wait(0.5);  // the page has slid into its place

    // A swipe turns the page only when it goes far enough; past the last page it springs back.
    struct Swipe {
        float dx;
        int page;
    };
    // Each swipe starts from the page the last one left, so the order matters. From page 0: -60 is
    // too short, -400 turns to 1 and again to 2, the next -400 finds no page after the last, 300
    // goes back to 1, and 40 is too short again.
    const Swipe swipes[] = {{-60, 0}, {-400, 1}, {-400, 2}, {-400, 2}, {300, 1}, {40, 1}};
    for (const Swipe& s : swipes) {
        p->BeginSwipe();
        p->Swipe(s.dx);
        p->EndSwipe();
        // Read before the wait: the page number changes as the swipe ends, while the page itself
        // needs time to slide into place.
        EXPECT_EQ(p->curentPageNo, s.page) << "after a swipe of " << s.dx;
        Wait(0.5);
        EXPECT_EQ(p->currentPage->rect.anchoredPosition.x, 0) << "the page settles in its place";
        EXPECT_EQ(shown(), std::vector<int>{s.page});
    }
}

TEST_F(StatisticsScreenTest, TheWayBackLeadsToTheBoardByButtonAndByKey) {
    for (const char* way : {"button btnExit", "key Escape"}) {
        SCOPED_TRACE(way);
        Open();
        // Both ways are passed as whole commands, so one body serves the button and the key. The
        // wait after it gives the change of scene time to finish.
        ASSERT_TRUE(Cmd(way)["ok"]);
        Wait(0.6);
        EXPECT_EQ(State()["scene"], "Board");
    }
}

// ---------------------------------------------------------------- reset

TEST_F(StatisticsScreenTest, AResetAsksFirstAndZeroesOnlyThePageShown) {
    // The three rules get the same figures, so a reset that hits the wrong rule, or more than one,
    // shows up in the checks at the end.
    for (int rule = 0; rule < 3; ++rule) {
        SetStat("_StatisticsGamesPlayed", rule, 5);
        SetStat("_StatisticsGamesWon", rule, 2);
        SetStat("_StatisticsTotalMoves", rule, 300);
    }
    auto* p = Open();
    // Leaves page 2, where the screen opened, for page 1. With the two apart, the test can tell a
    // reset of the page shown from a reset of the rule in play.
    ASSERT_TRUE(Cmd("button Marker1")["ok"]);

    // No keeps everything, and the screen opens again on the rule in play.
    ASSERT_TRUE(Cmd("button btnReset")["ok"]);
    Wait(0.5);
    ASSERT_TRUE(p->dialog->IsOpen());
    // Guards the next line, which reads the text through this pointer.
    ASSERT_TRUE(p->dialog->current);
    EXPECT_EQ(p->dialog->current->text, Phrase("Dialog_ResetConfirmation"));
    ASSERT_TRUE(Cmd("button btnCancel")["ok"]);
    Wait(0.5);
    EXPECT_FALSE(p->dialog->IsOpen());
    EXPECT_EQ(store.GetInt("_StatisticsGamesPlayed1"), 5);
    EXPECT_EQ(p->curentPageNo, 2);

    // The back key while it asks only closes the question.
    ASSERT_TRUE(Cmd("button Marker1")["ok"]);
    ASSERT_TRUE(Cmd("button btnReset")["ok"]);
    Wait(0.5);
    ASSERT_TRUE(p->dialog->IsOpen());
    Key("Escape");
    Wait(0.5);
    EXPECT_FALSE(p->dialog->IsOpen());
    // Without a question open the same key leads to the board, so the scene is checked as well as
    // the dialog.
    EXPECT_EQ(State()["scene"], "Statistics");
    EXPECT_EQ(store.GetInt("_StatisticsGamesPlayed1"), 5);

    // Yes zeroes the two-suit page, its totals too, and nothing else.
    ASSERT_TRUE(Cmd("button Marker1")["ok"]);
    ASSERT_TRUE(Cmd("button btnReset")["ok"]);
    Wait(0.5);
    ASSERT_TRUE(Cmd("button btnOK")["ok"]);
    Wait(0.5);
    EXPECT_EQ(store.GetInt("_StatisticsGamesPlayed1"), 0);
    EXPECT_EQ(store.GetInt("_StatisticsGamesWon1"), 0);
    EXPECT_EQ(store.GetInt("_StatisticsTotalMoves1"), 0);
    // The total of moves is checked beside the games played, as it is stored under a key of its
    // own and could be lost separately.
    for (int rule : {0, 2}) {
        EXPECT_EQ(store.GetInt("_StatisticsGamesPlayed" + std::to_string(rule)), 5);
        EXPECT_EQ(store.GetInt("_StatisticsTotalMoves" + std::to_string(rule)), 300);
    }
    EXPECT_EQ(p->curentPageNo, 2);
    // p is still the panel opened at the start, so the reset must refresh the rows on screen and
    // not just the store.
    EXPECT_EQ(Value(p, 1, "_StatisticsGamesPlayed"), Off());
    EXPECT_EQ(Value(p, 2, "_StatisticsGamesPlayed"), On("5"));
}

// ---------------------------------------------------------------- the charts

namespace {

// Every view of the subtree, the subtree's root first.
void Each(engine::View* v, const std::function<void(engine::View*)>& f) {
    f(v);
    for (const auto& c : v->children()) Each(c.get(), f);
}

}  // namespace

TEST_F(StatisticsScreenTest, EachPageChartsItsRulesHistoryBesideThePlainSummaryInBothShapes) {
    using Spider::GameRecord;
    using Spider::GameResult;
    auto* stats = run->gm()->statisticsManager;
    // The first number is the time in seconds: the wins took 300 and 900, which gives the 5:00 and
    // 15:00 below and, halfway between them, the median of 10:00. The shown game's 500 is left out
    // of those times, but it counts as played: 2 won of 4 is 50%.
    stats->RecordGame("2", GameRecord{GameResult::Won, 300, 150, 700});
    stats->RecordGame("2", GameRecord{GameResult::Lost, 50, 12, 488});
    stats->RecordGame("2", GameRecord{GameResult::Shown, 500, 160, 600});
    stats->RecordGame("2", GameRecord{GameResult::Won, 900, 210, 640});
    for (const int orientation : {1, 0}) {
        SCOPED_TRACE(orientation == 1 ? "landscape" : "portrait");
        store.SetInt("_Orientation", orientation);
        // Starts the game again so that the stored orientation takes effect. The history is
        // recorded once, before the loop, and has to outlast both starts. Pointers into the
        // earlier run are not to be used after this, so the panel and its chart are fetched again.
        Start();
        auto* p = Open();
        ASSERT_EQ(p->charts().size(), 3u);
        const Spider::StatisticsChart* chart = p->charts()[2];
        EXPECT_TRUE(p->charts()[0]->values().recent.empty());
        EXPECT_EQ(p->charts()[0]->summary()[0], Phrase("StatisticsChart_NoGames"));
        // The plain text beside the bars says what they show.
        EXPECT_EQ(chart->summary()[0], "Recent games (4): won 2, lost 1, shown 1");
        EXPECT_EQ(chart->summary()[1], "Win rate: 50% (games played: 4)");
        EXPECT_EQ(chart->summary()[2], "Winning times: fastest 5:00, median 10:00, slowest 15:00");

        engine::View* root = chart->view();
        // Finds a bar by its number among the views and gives null if there is none. That is how
        // bar(4) shows that four games have four bars and no more.
        auto bar = [&](int i) {
            return dynamic_cast<engine::ImageView*>(root->FindChild("RecentBar" + std::to_string(i)));
        };
        const GameResult results[] = {GameResult::Won, GameResult::Lost, GameResult::Shown, GameResult::Won};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(bar(i), nullptr) << i;
            const engine::Color c = results[i] == GameResult::Won    ? chart->wonColor
                                    : results[i] == GameResult::Lost ? chart->lostColor
                                                                     : chart->shownColor;
            EXPECT_EQ(bar(i)->color, c) << i;
        }
        EXPECT_EQ(bar(4), nullptr);
        // As tall as the game took: the longest, 15:00, is the top of the scale.
        EXPECT_NEAR(bar(0)->rect.sizeDelta.y * 3, bar(3)->rect.sizeDelta.y, 0.5f);
        EXPECT_NEAR(bar(2)->rect.sizeDelta.y * 9, bar(3)->rect.sizeDelta.y * 5, 0.5f);
        int segments = 0, timeBars = 0;
        for (const auto& c : root->children()) {
            // rfind with position 0 matches at the start of the name only, and the comparison adds
            // 1 or 0 to the count.
            segments += c->name.rfind("RateSegment", 0) == 0;
            timeBars += c->name.rfind("TimesBar", 0) == 0;
        }
        // The history holds all three results: won, lost and shown.
        EXPECT_EQ(segments, 3);
        EXPECT_EQ(timeBars, 2);

        // Everything lies on the sheet, and no chart over a row.
        const engine::Rect page = p->pagesRoot->WorldRect();
        Each(root, [&](engine::View* v) {
            const engine::Rect r = v->WorldRect();
            if (v->rect.rotation != 0) return;  // a segment's box is not where it is drawn
            EXPECT_TRUE(page.Contains(r.min) && page.Contains(r.max)) << v->name;
        });
        // Only rows with a value are held against the chart; the heading has no StatsControl_Char
        // and is passed over, as is the chart's own view.
        for (const auto& row : p->pages[2]->children())
            if (row.get() != root && row->GetComponent<Spider::StatsControl_Char>())
                EXPECT_FALSE(row->WorldRect().Overlaps(root->WorldRect())) << row->name;
    }

    // The texts follow the language.
    store.SetInt("_Language", static_cast<int>(Spider::Language::German));
    run->gm()->localizationManager->Load();
    run->gm()->eventManager->LanguageChangeAnnounce();
    // Panel() is asked again because p ended with the loop. The scene is still the one opened in
    // the last round, so the chart's text must have changed in place.
    EXPECT_EQ(Panel()->charts()[2]->summary()[0], "Letzte Spiele (4): gewonnen 2, verloren 1, vorgeführt 1");
}

TEST_F(StatisticsScreenTest, ADamagedHistoryLeavesItsPageWithoutChartsAndEverythingElseShown) {
    SetStat("_StatisticsGamesPlayed", 1, 9);
    // The entry begins like a record and then breaks off into words, so the history cannot be
    // read. The counter stored above is under another key and must still be shown as 9.
    store.SetString("_StatisticsHistory1", "1;W,40,this is not a game");
    // A sound history for another rule, to show that the damage stays on its own page.
    run->gm()->statisticsManager->RecordGame("0", Spider::GameRecord{Spider::GameResult::Won, 200, 100, 700});
    // Cleared right before opening, so a warning found below comes from opening the screen and not
    // from the setup.
    engine::Log::ClearRecent();
    auto* p = Open();
    EXPECT_EQ(p->charts()[1]->summary()[0], Phrase("StatisticsChart_NoGames"));
    EXPECT_EQ(Value(p, 1, "_StatisticsGamesPlayed"), On("9"));
    EXPECT_EQ(p->charts()[0]->values().games, 1);
    bool warned = false;
    for (const std::string& line : engine::Log::Recent())
        warned = warned || line.find("[StatisticsHistory]") != std::string::npos;
    EXPECT_TRUE(warned);
    // The unreadable history is removed from the store once it has been met.
    EXPECT_FALSE(store.HasKey("_StatisticsHistory1"));
}

// ---------------------------------------------------------------- the profile window

class ProfileWindowTest : public StatisticsScreenTest {
protected:
    Spider::ProfileWindowControl* Window() const {
        return board->view()->GetComponent<Spider::ProfileWindowControl>();
    }
    // The default of -100 lies outside the values expected here (-4 and -10), so a key that was
    // not written fails the comparison instead of passing by chance.
    float Stored(const char* key) { return store.GetFloat(key, -100); }
    // Lays a table one move short of a win: seven full runs are already away, and the clubs from
    // king to two wait for their ace. Dragging the ace over completes the eighth run. An ASSERT
    // that fails in here ends this helper but not the test that called it.
    void Win() {
        std::vector<std::string> drops;
        for (char s : {'S', 'S', 'H', 'H', 'D', 'D', 'C'}) drops.push_back(Run(s));
        Lay({Run('C', "KQJT98765432"), "AC1"}, {}, drops);
        ASSERT_TRUE(Cmd("drag C1 0 C0")["ok"]);
        // The win is read after the finished run has had time to leave the table.
        Wait(kRunLeaves);
        ASSERT_TRUE(State()["win"]);
        ASSERT_TRUE(Cmd("button vict_btnOK")["ok"]);
        Wait(0.5);
    }
    void OpenProfile() {
        ASSERT_TRUE(Cmd("button btnProfile")["ok"]);
        ASSERT_TRUE(board->Views().profileMenu->IsOpen());
    }
};

TEST_F(ProfileWindowTest, AfterAWonGameTheWindowShowsTheExperienceAndTheWayToTheNextLevel) {
    auto* w = Window();
    ASSERT_NE(w, nullptr);
    OpenProfile();
    EXPECT_EQ(w->playerLevelText->text, Phrase("_Level") + ": 1");
    EXPECT_EQ(w->playerExpText->text, Phrase("_Exp") + ": 0");
    // The bar counts up from minus the number of games needed to 0. With 5 games to go both its
    // lower end and its value are -5, which is an empty bar.
    EXPECT_EQ(w->progressBar->minValue, -5);
    EXPECT_EQ(w->progressBar->value(), -5);
    ASSERT_TRUE(Cmd("button continueGame")["ok"]);
    EXPECT_FALSE(board->Views().profileMenu->IsOpen());

    // Four suits earn 120: a fifth of the first level's way (120 / 98 = 1 of 5 games).
    Win();
    OpenProfile();
    EXPECT_EQ(w->playerLevelText->text, Phrase("_Level") + ": 1");
    EXPECT_EQ(w->playerExpText->text, Phrase("_Exp") + ": 120");
    EXPECT_EQ(Stored("CurProgressValue"), -4);
    EXPECT_EQ(w->progressBar->minValue, -5);
    EXPECT_EQ(w->progressBar->value(), -4);
    // One of five steps: (-4 + 5) / 5 = 0.2.
    EXPECT_FLOAT_EQ(w->progressBar->NormalizedValue(), 0.2f);
    ASSERT_TRUE(Cmd("button btnProfileBack")["ok"]);

    // The win that reaches 490 raises the level; the bar starts the new level empty.
    run->gm()->player->SetXP(400);
    Win();  // 520: 520 / 98 = 5, level 2 needs 15
    OpenProfile();
    EXPECT_EQ(w->playerLevelText->text, Phrase("_Level") + ": 2");
    EXPECT_EQ(w->playerExpText->text, Phrase("_Exp") + ": 520");
    // Level 2 needs 15 and 5 are reached, so 15 - 5 = 10 are left. Lower end and value both become
    // -10, and the bar is empty again.
    EXPECT_EQ(Stored("MinProgressValue"), -10);
    EXPECT_EQ(Stored("CurProgressValue"), -10);
    EXPECT_EQ(w->progressBar->minValue, -10);
    EXPECT_EQ(w->progressBar->NormalizedValue(), 0);
    // The same figures in the next run of the game.
    Start();
    OpenProfile();
    // Window() is asked again, as w belongs to the run before Start.
    EXPECT_EQ(Window()->playerLevelText->text, Phrase("_Level") + ": 2");
    EXPECT_EQ(Window()->progressBar->minValue, -10);
}

TEST_F(ProfileWindowTest, TheLevelPanelFollowsTheRemoteExperienceSwitch) {
    auto* remote = run->gm()->remoteConfig;
    remote->_isXpEnabled = false;
    // The event is what tells the panel; setting the field alone announces nothing. The local copy
    // of the switch is on in this fixture, so the remote value has to win over it.
    remote->LoadEvent.Invoke();
    OpenProfile();
    EXPECT_FALSE(Window()->XPpanel->activeSelf());
    // The height without the level panel, kept to compare with. The second event arrives while the
    // window is open, so it has to grow without being opened again.
    const float shortWindow = board->Views().profileMenu->menuPanel->rect.sizeDelta.y;
    remote->_isXpEnabled = true;
    remote->LoadEvent.Invoke();
    EXPECT_TRUE(Window()->XPpanel->ActiveInHierarchy());
    EXPECT_GT(board->Views().profileMenu->menuPanel->rect.sizeDelta.y, shortWindow)
        << "the window grows to hold it";
}

// The link buttons lead to the build's links, and a link that is not set is
// not offered; the leaderboard has none yet.
TEST_F(ProfileWindowTest, OnlyTheLinksThatAreSetAreOffered) {
    // A copy, because Current() is shared by the whole test program. It is put back on the last
    // line, and the loop has no ASSERT of its own that would return before that; keep it so.
    const core::AppSettings saved = core::AppSettings::Current();
    for (const bool set : {true, false}) {
        SCOPED_TRACE(set ? "links set" : "no link set");
        core::AppSettings& links = core::AppSettings::Current();
        links.reviewLink = set ? "https://store.test/spider" : "";
        links.socialLink = set ? "https://social.test/spider" : "";
        links.privacyLink = set ? "https://spider.test/privacy" : "";
        // Comes after the links are set, so that the window is built with them.
        Start();
        auto* w = Window();
        OpenProfile();
        EXPECT_FALSE(w->leaderboard->activeSelf());
        EXPECT_TRUE(w->bugReport->activeSelf());
        EXPECT_TRUE(w->sound->activeSelf());
        // The order matters: the buttons are pressed in this order, and the opened addresses are
        // compared with a list in the same order.
        const std::pair<const char*, engine::ButtonView*> buttons[] = {
            {"rate", w->rate}, {"facebook", w->facebook}, {"privacyLink", w->privacyLink}};
        for (const auto& [name, button] : buttons) {
            EXPECT_EQ(button->activeSelf(), set) << name;
            // A button that is not offered must refuse the command too, so the result is expected
            // to equal set in both rounds.
            EXPECT_EQ(Cmd(std::string("button ") + name)["ok"], set) << name;
        }
        const std::vector<std::string> opened = run->backend.platform().openedUrls;
        const std::vector<std::string> expected =
            set ? std::vector<std::string>{links.reviewLink, links.socialLink, links.privacyLink}
                : std::vector<std::string>{};
        // Compares the whole list, so an extra address fails as well. In the second round it must
        // be empty although the three buttons were tried.
        EXPECT_EQ(opened, expected);
    }
    core::AppSettings::Current() = saved;
}

TEST_F(ProfileWindowTest, TheButtonsDoWhatTheySayAndOnlyScreensThatExistAreOffered) {
    auto* w = Window();
    OpenProfile();
    EXPECT_TRUE(w->statistics->activeSelf());
    EXPECT_FALSE(w->achievements->activeSelf());
    EXPECT_TRUE(w->bugReport->activeSelf());
    // Tied to the scenes that are registered, so the check holds with or without a settings
    // screen.
    EXPECT_EQ(w->settings->activeSelf(), run->runtime->scenes().Has("Settings"));
    EXPECT_TRUE(w->adventure->activeSelf());

    // The sound switches and its sign follows.
    const bool sound = store.GetInt("_Sound", 1) != 0;
    ASSERT_TRUE(Cmd("button sound")["ok"]);
    EXPECT_EQ(store.GetInt("_Sound", 1) != 0, !sound);
    EXPECT_EQ(w->soundOffSprite->activeSelf(), sound);
    ASSERT_TRUE(Cmd("button sound")["ok"]);
    EXPECT_EQ(w->soundOnSprite->activeSelf(), sound);

    // The table guide closes the window and explains the table.
    ASSERT_TRUE(Cmd("button help")["ok"]);
    EXPECT_FALSE(board->Views().profileMenu->IsOpen());
    EXPECT_TRUE(board->Views().help->IsShown());
    // The guide is closed before going on, so that it does not lie over the table in the steps
    // that follow.
    board->Views().help->ClosePanel();

    // Restart the deal lays the same start again.
    ASSERT_TRUE(Cmd("deal")["ok"]);
    const std::string deal = board->deal.id;
    OpenProfile();
    ASSERT_TRUE(Cmd("button redeal")["ok"]);
    Wait(1);
    EXPECT_FALSE(board->Views().profileMenu->IsOpen());
    EXPECT_EQ(board->deal.id, deal);
    EXPECT_EQ(State()["stock"][4].get<std::string>().size(), 30u) << "no row dealt";

    // The statistics, and back to the same game.
    const auto before = State()["columns"];
    OpenProfile();
    ASSERT_TRUE(Cmd("button statistics")["ok"]);
    Wait(0.6);
    EXPECT_EQ(State()["scene"], "Statistics");
    Key("Escape");
    Wait(0.6);
    EXPECT_EQ(State()["scene"], "Board");
    EXPECT_EQ(State()["columns"], before);
}

}  // namespace
